// A dockable, resizable side panel of a main window. It docks at any edge,
// shares its edge with other bars, floats, and keeps one size for each of
// its three placements (docked at the top or bottom, at the left or right,
// floating), never below that placement's minimum. Closing a bar hides it;
// its toggleViewAction() shows it again.
//
//   auto* bar = new WvControlBarG(frame);
//   bar->Create("DataSet", frame, 1, ID_VIEW_DATASET);
//   bar->setWidget(tree);
//   frame->addDockWidget(Qt::LeftDockWidgetArea, bar);
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QDockWidget>

class QMainWindow;

// Style bits. The four edge bits say on which side a docked bar is sized;
// they follow the placement and are never stored by SetSCBStyle.
constexpr DWORD SCBS_EDGELEFT = 0x01;
constexpr DWORD SCBS_EDGERIGHT = 0x02;
constexpr DWORD SCBS_EDGETOP = 0x04;
constexpr DWORD SCBS_EDGEBOTTOM = 0x08;
constexpr DWORD SCBS_EDGEALL = 0x0F;
constexpr DWORD SCBS_SHOWEDGES = 0x10;
constexpr DWORD SCBS_SIZECHILD = 0x20;

// Where a bar is: the id of the dock bar holding it.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 59419;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 59420;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 59421;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 59422;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 59423;

class WvControlBar : public QDockWidget {
    Q_OBJECT

public:
    explicit WvControlBar(QWidget* parent = nullptr);
    ~WvControlBar() override;

    // Gives the bar its title, frame flag and id (its object name becomes
    // "idw_<id>" unless it has one). The frame flag matters to the gripper
    // bars only: 0 leaves them without gripper and close button. FALSE
    // when the bar was created before.
    virtual BOOL Create(const CString& title, QMainWindow* parent, int frameFlag, UINT id);
    // The same, with every placement's size set to defaultSize and every
    // minimum to 10 x 10.
    virtual BOOL Create(const CString& title, QMainWindow* parent, CSize defaultSize, int frameFlag,
                        UINT id);

    // Sets the minimum of all three placements.
    void SetMinSize(CSize size);
    CSize GetMinSize() const { return m_szMinHorz; }
    // The stored bits and the edge facing the frame's centre.
    DWORD GetSCBStyle() const;
    void SetSCBStyle(DWORD style);

    BOOL IsFloating() const;
    BOOL IsHorzDocked() const;
    BOOL IsVertDocked() const;
    // AFX_IDW_DOCKBAR_*; 0 while the bar is in no frame.
    UINT GetDockBarID() const;
    UINT GetBarID() const { return m_nID; }
    int GetFrameFlag() const { return m_nFrameFlag; }

    // The size kept for each placement.
    CSize GetHorzSize() const { return m_szHorz; }
    CSize GetVertSize() const { return m_szVert; }
    CSize GetFloatSize() const { return m_szFloat; }

    // The six sizes in the application's profile, section
    // "<profile>-SCBar-<id>"; a loaded size below its minimum comes back as
    // the minimum.
    virtual void LoadState(const CString& profileName);
    virtual void SaveState(const CString& profileName);
    // LoadState or SaveState of every bar of the frame.
    static void GlobalLoadState(QMainWindow* frame, const CString& profileName);
    static void GlobalSaveState(QMainWindow* frame, const CString& profileName);

    // Brings state that follows the user (hover, focus) up to date; the
    // plain bar has none.
    virtual void OnUpdateCmdUI() {}

protected:
    // Called after every change of placement (docked at another edge,
    // floating, docked again).
    virtual void OnPlacementChanged() {}
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyPlacement();
    CSize& SizeOfPlacement();
    const CSize& MinOfPlacement() const;

    DWORD m_dwSCBStyle = 0;
    CSize m_szHorz{240, 500};
    CSize m_szVert{240, 500};
    CSize m_szFloat{240, 260};
    CSize m_szMinHorz{100, 100};
    CSize m_szMinVert{100, 100};
    CSize m_szMinFloat{100, 100};
    int m_nFrameFlag = 0;
    UINT m_nID = 0;
    bool m_bCreated = false;
    // Set while the bar applies a placement's size, so the passing sizes of
    // the layout are not taken for the user's.
    bool m_bPlacing = false;
};
