// The main frame the stand-alone tools share: one image view in the centre,
// side panes in docking bars, a toolbar and menus from one command table,
// and a status bar of three panes whose pane 1 holds the zoom combo. The
// view and the panes talk to the frame through status texts
// (OnSetStatusText) and zoom requests (OnZoomActiveView); the process-wide
// colour tables are read by LoadColorTable and released with the frame.
#pragma once

#include "WvCommonCtrl/WvCommandTable.h"

#include "platform/afx.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class WvStatusBarEx;
class WvToolImageView;
class WvUITALVOption;
class WvViewBar;
class WvZoomCombo;

// What the frame asks of its image view.
class WvToolView {
public:
    virtual ~WvToolView() = default;
    virtual QWidget* GetViewWidget() = 0;
    // zoom in percent; synchronise: the navigation panel follows.
    virtual void SetZoom(float zoom, BOOL synchronise) = 0;
};

class WvToolMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 600;
    static constexpr int kMinHeight = 500;
    // Id of the status pane holding the zoom combo.
    static constexpr UINT kZoomComboId = 102;
    static constexpr const char* kColorTableFile = "TALV_color.ini";

    explicit WvToolMainFrame(QWidget* parent = nullptr);
    ~WvToolMainFrame() override;

    // WM_SET_STATUS_TEXT: the text into pane (0 to 2); any other pane
    // changes nothing.
    void OnSetStatusText(int pane, const QString& text);
    // WM_ZOOM_ACTIVE_VIEW: the active view zooms, the navigation follows,
    // when there is one and it is enabled.
    void OnZoomActiveView(int zoom);
    // Reads the colour tables from the interactive configuration folder; an
    // unreadable file is logged and shown once as a warning. Always 1: the
    // tool goes on with the built-in tables.
    int LoadColorTable();

    WvUITALVOption* GetOption() const { return m_pOption.get(); }
    WvStatusBarEx* GetStatusBarEx() const { return m_pStatusBar; }
    WvZoomCombo* GetZoomCombo() const { return m_pZoomCombo; }
    WvCommandTable* Commands() const { return m_pCommands.get(); }
    CString GetStatusText(int pane) const;
    // The bars of AddAreaPanes; null before it.
    WvViewBar* GetBandBar() const { return m_pBandBar; }
    WvViewBar* GetAreaBar() const { return m_pAreaBar; }
    WvViewBar* GetFileBar() const { return m_pFileBar; }

    // The view set by SetImageView unless a frame says otherwise.
    virtual WvToolView* GetActiveToolView() const;

protected:
    // A bar titled title hosting view, created with its initial size and
    // docked at area; every edge allowed.
    WvViewBar* AddViewBar(QWidget* view, const CString& title, CSize size, Qt::DockWidgetArea area, UINT id);
    // The panes of a tool over area files: "Band Select" at the left,
    // "Area Information" and "File Description" side by side at the bottom,
    // each with its first size and id.
    struct Pane {
        QWidget* view;
        CSize size;
        UINT id;
    };
    void AddAreaPanes(const Pane& band, const Pane& area, const Pane& file);
    // Docks bar beside docked, on the edge docked is on: side by side along
    // that edge, bar after docked.
    void DockControlBarNextTo(WvViewBar* bar, WvViewBar* docked);
    // The table's menus and toolbar; refreshed before menus show and after
    // every command.
    void SetCommands(std::vector<WvCommand> rows);
    // A "View" row showing the bar when hidden and hiding it when shown,
    // checked while it is visible.
    static WvCommand BarCommand(const char* id, const QString& text, const QString& menu, WvViewBar* bar);
    // A row in menu (empty: in none) at toolbar slot (-1: on none).
    static WvCommand Row(const char* id, const QString& text, const QString& menu, std::function<void()> handler,
                         std::function<bool()> enabled = {}, int toolbar = -1);

    // Where a frame puts the zoom rows.
    struct ZoomRows {
        QString menu;
        std::function<bool()> enabled;
        // Toolbar slot of "Zoom In", the other four after it; -1: none.
        int firstSlot = -1;
        // "Selection" and "View Scroll" (in no menu) at this slot and the
        // next; -1: no such rows.
        int modeSlot = -1;
        // Each row, the mouse modes too, with its status-bar prompt.
        bool tips = false;
    };
    // "Zoom In", "Zoom Out", "Zoom Fit", "Zoom 100" and "Zoom In Range"
    // over view, then the mouse-mode rows when asked for.
    static std::vector<WvCommand> ZoomCommands(WvToolImageView* view, const ZoomRows& where);

    // view in the centre; its status texts go into the status bar and the
    // zoom combo shows its zoom.
    void SetImageView(WvToolImageView* view);
    // The navigation panel in a bar at area (id), docked beside beside,
    // showing view and moving it; the bar.
    WvViewBar* AddNavigationBar(Qt::DockWidgetArea area, UINT id, WvViewBar* beside);
    // The commands, refreshed whenever the view's state changes, "Ready"
    // and the first size: the last step of a frame's constructor.
    void FinishFrame(std::vector<WvCommand> rows);
    // The help pages of the interactive configuration.
    void OnHelpContents();

private:
    std::unique_ptr<WvUITALVOption> m_pOption;
    WvStatusBarEx* m_pStatusBar;
    WvZoomCombo* m_pZoomCombo;
    std::unique_ptr<WvCommandTable> m_pCommands;
    WvToolImageView* m_pImageView = nullptr;
    WvViewBar* m_pBandBar = nullptr;
    WvViewBar* m_pAreaBar = nullptr;
    WvViewBar* m_pFileBar = nullptr;
};
