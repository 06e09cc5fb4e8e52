// The status bar of the workbench and the compositing tools: a row of
// panes, each an id with a width, a style and a text (Qt's status bar has
// no indexed panes, so the bar keeps them itself), that can be inserted
// and removed at run time while the other panes keep their ids, styles,
// widths and texts; and controls hosted in panes, kept fitted to their
// pane: a zoom combo, the logo pane, or any widget.
#pragma once

#include "platform/afx.h"

#include <QFont>
#include <QPointer>
#include <QStatusBar>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class WvZoomCombo;

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x0800;  // takes the width the others leave

// Window styles of WvStatusBarLogPane::Create.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;

// A control hosted in a pane.
class CStatusBarInfo {
public:
    QPointer<QWidget> m_pControl;
    int m_nPaneID = 0;
    BOOL m_bAutoDelete = TRUE;  // the bar deletes the control with its pane or itself
};

// A snapshot of one pane.
class WvStatusBarPane {
public:
    UINT m_nID = 0;
    int m_cxText = 0;  // width in pixels
    UINT m_nStyle = SBPS_NORMAL;
    CString m_strText;
};

// One fixed text drawn engraved: a light copy one pixel down and right,
// the shadow colour on top.
class WvStatusBarLogPane : public QWidget {
    Q_OBJECT

public:
    explicit WvStatusBarLogPane(QWidget* parent = nullptr);
    ~WvStatusBarLogPane() override;

    // Makes the pane a child of parent named by id ("idc_<id>") with text
    // as its logo; style WS_VISIBLE shows it.
    virtual BOOL Create(CString text, DWORD style, QWidget* parent, UINT id);
    void SetLogoText(CString text);
    void SetLogoFont(CString face, int height, int weight, BYTE italic, BYTE underline);

    CString GetLogoText() const { return m_strLogoText; }
    const QFont& GetLogoFont() const { return m_fontLogo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CString m_strLogoText;
    QFont m_fontLogo;
};

class WvStatusBarEx : public QStatusBar {
    Q_OBJECT

public:
    // The bar's borders around panes in pixels: horizontal, vertical, and
    // the spacing between two panes.
    static constexpr int kBorderH = 0;
    static constexpr int kBorderV = 2;
    static constexpr int kSpacing = 2;
    // Width of a pane made by SetIndicators.
    static constexpr int kDefaultWidth = 80;

    explicit WvStatusBarEx(QWidget* parent = nullptr);
    ~WvStatusBarEx() override;

    // The panes anew: one per id, empty, kDefaultWidth wide, style normal;
    // the first one stretches.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // The index of the pane with id; -1 when none.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    // The pane's rectangle in the bar's coordinates; empty for a bad index.
    QRect GetItemRect(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    CString GetPaneText(int index) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    void GetBorders(int& horizontal, int& vertical, int& spacing) const;

    // A new empty pane with id at index (clamped: below 0 the front, past
    // the end before the last pane, the count appends), 50 pixels wide;
    // FALSE and no change when id is already a pane.
    BOOL AddIndicator(int index, UINT id);
    // FALSE for index outside 0 .. count - 1.
    BOOL GetStatusPane(int index, WvStatusBarPane& pane) const;
    // Keeps the pane's id and style.
    void SetPaneWidth(int index, int width);
    // Widens a pane that cuts its text to the text's width; never narrows
    // it, so a read-out does not make the panes beside it jump.
    void FitPaneToText(int index);
    // Hosts control in the pane with id; FALSE when that pane does not
    // exist or already hosts a control. The control becomes the bar's child.
    BOOL AddControl(QWidget* control, int id, BOOL autoDelete);
    // The record of the control hosted in pane id; null when none.
    CStatusBarInfo* GetPanControl(int id);
    // Removes the pane and its control.
    void RemovePane(int id);
    // Fits every hosted control to its pane: 2 pixels up, narrowed by the
    // horizontal border plus the spacing on each side.
    void ReSize();

    // A pane hosting a new zoom combo telling owner; rect empty means
    // (0, 0, 100, 300): the pane is the rectangle's width, the list drops
    // its height.
    WvZoomCombo* AddComboBoxPane(QWidget* owner, int index, UINT id, CRect rect);
    // A pane hosting a new logo pane; width 0 means 120.
    WvStatusBarLogPane* AddLogPane(int index, UINT id, CString text, int width);

protected:
    void RemoveIndicator(UINT id);
    void RemoveControl(int id);
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        QLabel* label;
    };
    void Rebuild(const std::vector<WvStatusBarPane>& panes);
    std::vector<WvStatusBarPane> Snapshot() const;
    void Repaint();
    // Deletes an owned control, or hands a caller's back out of the bar.
    static void Release(const CStatusBarInfo& info);

    QWidget* m_pHost;  // holds the pane labels in a row
    QHBoxLayout* m_pRow;
    std::vector<Pane> m_panes;
    std::vector<std::unique_ptr<CStatusBarInfo>> m_arrControl;
    bool m_bFitting = false;
};
