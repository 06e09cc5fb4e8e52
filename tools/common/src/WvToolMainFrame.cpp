/*
 * Builds the main window that tools share: a status bar with a zoom combo, docked panes, and menus
 * and a toolbar made from command rows. SetImageView has to run before AddNavigationBar and
 * FinishFrame, since both use m_pImageView. Zoom requests go from the combo through
 * GetActiveToolView to the view, and the view's status text comes back through OnSetStatusText.
 * FinishFrame belongs at the end, when the bars and the view that the rows point to exist.
 */
#include "WvToolCommon/WvToolMainFrame.h"

#include "WvToolCommon/WvToolImageView.h"
#include "WvToolCommon/WvToolLog.h"

#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvQtBridge.h"

#include <QMenuBar>
#include <QToolBar>

#include <filesystem>

namespace {
constexpr UINT kStatusBarId = 0xE801;
constexpr UINT kToolBarId = 0xE800;
constexpr int kReadOutPane = 2;
constexpr int kReadOutWidth = 320;
}  // namespace

WvToolMainFrame::WvToolMainFrame(QWidget* parent)
    : QMainWindow(parent), m_pOption(std::make_unique<WvUITALVOption>()), m_pStatusBar(new WvStatusBarEx(this))
{
    setMinimumSize(kMinWidth, kMinHeight);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    m_pStatusBar->setObjectName(QString("idw_%1").arg(kStatusBarId));
    setStatusBar(m_pStatusBar);
    const UINT indicators[] = {0, 1};
    m_pStatusBar->SetIndicators(indicators, 2);
    // The two indicators and the combo make three panes, so pane 2, the read-out, can be given its
    // width only after the combo has been added.
    m_pZoomCombo = m_pStatusBar->AddComboBoxPane(this, 1, kZoomComboId, CRect(0, 0, 110, 500));
    m_pStatusBar->SetPaneWidth(kReadOutPane, kReadOutWidth);
    connect(m_pZoomCombo, &WvZoomCombo::ZoomActiveView, this, &WvToolMainFrame::OnZoomActiveView);
}

// The colour table is reached through static calls and is no member of the frame, so it has to be
// released here by hand.
WvToolMainFrame::~WvToolMainFrame() { WvDlgColorTable::DestroyColorTable(); }

void WvToolMainFrame::OnSetStatusText(int pane, const QString& text)
{
    // Texts for panes that do not exist are dropped: with three panes, -1 and 3 change nothing.
    if (pane < 0 || pane >= m_pStatusBar->GetCount())
        return;
    m_pStatusBar->SetPaneText(pane, text.toUtf8().constData(), TRUE);
    // The read-out's unit is the end of its text: the pane keeps it whole.
    if (pane == kReadOutPane)
        m_pStatusBar->FitPaneToText(pane);
}

CString WvToolMainFrame::GetStatusText(int pane) const { return m_pStatusBar->GetPaneText(pane); }

void WvToolMainFrame::OnZoomActiveView(int zoom)
{
    // The view is looked up at each request, so a derived frame can answer with another one by
    // overriding GetActiveToolView. A disabled view keeps its zoom.
    WvToolView* view = GetActiveToolView();
    if (view != nullptr && view->GetViewWidget()->isEnabled())
        view->SetZoom(static_cast<float>(zoom), true);
}

// The result is 1 with or without a readable file, so the warning is the only sign of trouble a
// caller or user gets.
int WvToolMainFrame::LoadColorTable()
{
    CString path;
    path.Format("%s/%s", m_pOption->GetInterConfigPath().GetString(), kColorTableFile);
    // The list falls back to its built-in tables, and makes the file when
    // it can, even when the file cannot be read: then there is no file.
    if (!WvDlgColorTable::CreateColorTable(path) || !std::filesystem::is_regular_file(path.str()))
        LogMessage("Warning, can not read color table (file=%s)", path.GetString());
    return 1;
}

WvViewBar* WvToolMainFrame::AddViewBar(QWidget* view, const CString& title, CSize size, Qt::DockWidgetArea area,
                                       UINT id)
{
    // The frame is the bar's Qt parent and deletes it; callers may keep the returned pointer but
    // do not own it.
    auto* bar = new WvViewBar(this);
    bar->Create(size, this, view, title, 1, id);
    bar->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(area, bar);
    return bar;
}

void WvToolMainFrame::AddAreaPanes(const Pane& band, const Pane& area, const Pane& file)
{
    m_pBandBar = AddViewBar(band.view, "Band Select", band.size, Qt::LeftDockWidgetArea, band.id);
    m_pAreaBar = AddViewBar(area.view, "Area Information", area.size, Qt::BottomDockWidgetArea, area.id);
    m_pFileBar = AddViewBar(file.view, "File Description", file.size, Qt::BottomDockWidgetArea, file.id);
    // Both bottom bars must be docked by now; this puts the file description to the right of the
    // area information.
    DockControlBarNextTo(m_pFileBar, m_pAreaBar);
}

// Docking into the docked bar's rectangle moved to the right puts the new
// bar after it along the same edge: a horizontal split of that edge's
// area, whichever edge it is.
void WvToolMainFrame::DockControlBarNextTo(WvViewBar* bar, WvViewBar* docked)
{
    const Qt::DockWidgetArea area = dockWidgetArea(docked);
    // The docked bar decides the edge: a bar on another edge is moved over first, so the split
    // stays within one area.
    if (dockWidgetArea(bar) != area)
        addDockWidget(area, bar);
    splitDockWidget(docked, bar, Qt::Horizontal);
}

// Each call replaces the table and adds one more toolbar, so it is meant for one call per frame.
void WvToolMainFrame::SetCommands(std::vector<WvCommand> rows)
{
    m_pCommands = std::make_unique<WvCommandTable>(std::move(rows), this);
    m_pCommands->BuildMenus(menuBar());
    auto* toolBar = addToolBar("Standard");
    // The id is written in decimal, so 0xE800 gives "idw_59392". QMainWindow::saveState tells
    // toolbars apart by this name, so it has to stay the same between runs.
    toolBar->setObjectName(QString("idw_%1").arg(kToolBarId));
    m_pCommands->BuildToolBar(toolBar);
    m_pCommands->Refresh();
}

// The row stores no state of its own: the check mark is read from the bar, so it is also right
// after the bar was closed in another way. Both lambdas keep a bare pointer, so the bar must
// outlive the command table.
WvCommand WvToolMainFrame::BarCommand(const char* id, const QString& text, const QString& menu, WvViewBar* bar)
{
    WvCommand row{id, text, QString()};
    row.menu = menu;
    row.handler = [bar] { bar->setVisible(!bar->isVisible()); };
    row.checked = [bar] { return bar->isVisible(); };
    return row;
}

WvCommand WvToolMainFrame::Row(const char* id, const QString& text, const QString& menu, std::function<void()> handler,
                               std::function<bool()> enabled, int toolbar)
{
    WvCommand row{id, text, QString()};
    row.menu = menu;
    row.handler = std::move(handler);
    row.enabled = std::move(enabled);
    row.toolbar = toolbar;
    return row;
}

// Builds five zoom rows, and two mouse mode rows if modeSlot is not negative. With firstSlot 4 and
// modeSlot 10 the zoom rows take slots 4 to 8, selection 10 and scrolling 11; a negative firstSlot
// gives all five zoom rows -1. The rows keep the bare view pointer, so the view must outlive them.
std::vector<WvCommand> WvToolMainFrame::ZoomCommands(WvToolImageView* view, const ZoomRows& where)
{
    struct Zoom {
        const char* id;
        const char* text;
        const char* tip;
        void (WvToolImageView::*handler)();
    };
    static constexpr Zoom kZooms[] = {
        {"ID_ZOOM_IN", "Zoom In", "Zoom In\nZoom In", &WvToolImageView::OnZoomIn},
        {"ID_ZOOM_OUT", "Zoom Out", "Zoom Out\nZoom Out", &WvToolImageView::OnZoomOut},
        {"ID_ZOOM_FIT", "Zoom Fit", "Zoom Fit\nZoom Fit", &WvToolImageView::OnZoomFit},
        {"ID_ZOOM_100", "Zoom 100", "Zoom 100\nZoom 100", &WvToolImageView::OnZoom100},
    };
    const auto slot = [&where](int offset) { return where.firstSlot < 0 ? -1 : where.firstSlot + offset; };
    // The inner lambda copies view and the mode number, because it is called long after this
    // function has returned.
    const auto mode = [view](int m) { return [view, m] { return view->GetMouseMode() == m; }; };
    std::vector<WvCommand> rows;
    for (const Zoom& zoom : kZooms) {
        const auto handler = zoom.handler;
        // rows.size() is read before the new row is added, so the four zooms get offsets 0 to 3,
        // and the range row below follows with 4.
        rows.push_back(Row(zoom.id, zoom.text, where.menu, [view, handler] { (view->*handler)(); }, where.enabled,
                           slot(static_cast<int>(rows.size()))));
        if (where.tips)
            rows.back().tip = zoom.tip;
    }
    rows.push_back(Row("ID_ZOOM_RANGE", "Zoom In Range", where.menu,
                       [view] { view->SetMouseMode(WvToolImageView::ModeZoomRange); }, where.enabled, slot(4)));
    rows.back().checked = mode(WvToolImageView::ModeZoomRange);
    if (where.tips)
        rows.back().tip = "Zoom In Range.\nZoom In Range";
    if (where.modeSlot < 0)
        return rows;
    // The mode rows carry an empty menu name, unlike the zoom rows: they have a toolbar slot only.
    rows.push_back(Row("ID_MODE_SELECTION", "Selection", QString(),
                       [view] { view->SetMouseMode(WvToolImageView::ModeSelection); }, where.enabled, where.modeSlot));
    rows.back().checked = mode(WvToolImageView::ModeSelection);
    if (where.tips)
        rows.back().tip = "Selection\nSelection";
    rows.push_back(Row("ID_MODE_SCROLL", "View Scroll", QString(),
                       [view] { view->SetMouseMode(WvToolImageView::ModeScroll); }, where.enabled,
                       where.modeSlot + 1));
    rows.back().checked = mode(WvToolImageView::ModeScroll);
    if (where.tips)
        rows.back().tip = "View Scroll\nView Scroll";
    return rows;
}

WvToolView* WvToolMainFrame::GetActiveToolView() const { return m_pImageView; }

void WvToolMainFrame::SetImageView(WvToolImageView* view)
{
    m_pImageView = view;
    // QMainWindow takes ownership of the view here, so the caller must not delete it.
    setCentralWidget(view);
    connect(view, &WvToolImageView::StatusText, this, &WvToolMainFrame::OnSetStatusText);
    m_pZoomCombo->Follow(view);
}

WvViewBar* WvToolMainFrame::AddNavigationBar(Qt::DockWidgetArea area, UINT id, WvViewBar* beside)
{
    WvViewBar* bar = AddViewBar(new WvUINavigation, "Navigation", CSize(355, 310), area, id);
    bar->SetMinSize(CSize(180, 200));
    // The panel ends up on the edge where beside is docked, whatever area says, so beside must be
    // docked before this call.
    DockControlBarNextTo(bar, beside);
    auto* navigation = bar->GetView<WvUINavigation>();
    navigation->ShowSyncCtrl(0);
    WvToolImageView* view = m_pImageView;
    view->SetNavigation(navigation);
    // WM_NAVIGATION reaches the view, also when the panel names the frame.
    connect(navigation, &WvUINavigation::Navigation, this,
            [view](QWidget*, WvNavigationRequest request) { view->OnNavigation(request); });
    return bar;
}

void WvToolMainFrame::FinishFrame(std::vector<WvCommand> rows)
{
    // The table has to be made first: Commands() is the receiver of the connection below. A later
    // SetCommands would destroy that receiver, and the connection with it.
    SetCommands(std::move(rows));
    connect(m_pImageView, &WvToolImageView::StateChanged, Commands(), &WvCommandTable::RequestRefresh);
    OnSetStatusText(0, "Ready");
    resize(1100, 800);
}

void WvToolMainFrame::OnHelpContents()
{
    WvUIUtil::ViewHelpUrl(GetOption()->GetHelpPath() + "/TALV_HELP.html");
}
