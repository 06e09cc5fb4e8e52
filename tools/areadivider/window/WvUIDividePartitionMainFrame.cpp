#include "WvUIDividePartitionMainFrame.h"

#include "WvAreaDividerIds.h"
#include "WvUIDividePartitionView.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvUITALVOption.h"

#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

namespace {
constexpr UINT kPaneId = 0xE822;
}

WvUIDividePartitionMainFrame::WvUIDividePartitionMainFrame(QWidget* parent)
    : WvToolMainFrame(parent), m_pView(new WvUIDividePartitionView), m_pAreaView(new WvUIViewArea),
      m_pBandView(new WvUIViewBand), m_pFileView(new WvUIViewFileInfo)
{
    setObjectName("WvUIDividePartitionMainFrame");
    setCentralWidget(m_pView);
    SetDocumentTitle(QString());

    m_pBandBar = AddViewBar(m_pBandView, "Band Select", CSize(250, 150), Qt::LeftDockWidgetArea, kPaneId);
    m_pAreaBar = AddViewBar(m_pAreaView, "Area Information", CSize(200, 150), Qt::BottomDockWidgetArea, kPaneId + 1);
    m_pFileBar = AddViewBar(m_pFileView, "File Description", CSize(700, 150), Qt::BottomDockWidgetArea, kPaneId + 2);
    m_pNavigationBar =
        AddViewBar(new WvUINavigation, "Navigation", CSize(355, 310), Qt::RightDockWidgetArea, kPaneId + 3);
    m_pNavigationBar->SetMinSize(CSize(180, 200));
    DockControlBarNextTo(m_pNavigationBar, m_pBandBar);
    DockControlBarNextTo(m_pFileBar, m_pAreaBar);
    m_pNavigation = m_pNavigationBar->GetView<WvUINavigation>();
    m_pNavigation->ShowSyncCtrl(0);

    // The colour tables are read before any file can be opened.
    LoadColorTable();
    m_pView->SetAreaPane(m_pAreaView);
    m_pView->SetBandPane(m_pBandView);
    m_pView->SetFileInfoPane(m_pFileView);
    m_pView->SetNavigation(m_pNavigation);
    // WM_NAVIGATION reaches the view, also when the panel names the frame.
    connect(m_pNavigation, &WvUINavigation::Navigation, this,
            [this](QWidget*, WvNavigationRequest request) { m_pView->OnNavigation(request); });
    connect(m_pBandView, &WvUIViewBand::BandChosen, m_pView, &WvUIDividePartitionView::LoadItem);
    connect(m_pView, &WvUIDividePartitionView::StatusText, this, &WvToolMainFrame::OnSetStatusText);
    connect(m_pView, &WvUIDividePartitionView::TitleChanged, this, &WvUIDividePartitionMainFrame::SetDocumentTitle);

    SetCommands(CreateCommands());
    connect(m_pView, &WvUIDividePartitionView::StateChanged, Commands(), &WvCommandTable::RequestRefresh);
    OnSetStatusText(0, "Ready");
    resize(1100, 800);
}

WvUIDividePartitionMainFrame::~WvUIDividePartitionMainFrame() = default;

int WvUIDividePartitionMainFrame::HideNavigation()
{
    m_pNavigationBar->hide();
    return 1;
}

WvToolView* WvUIDividePartitionMainFrame::GetActiveToolView() const { return m_pView; }

void WvUIDividePartitionMainFrame::SetDocumentTitle(const QString& title)
{
    setWindowTitle((title.isEmpty() ? QString("Untitled") : title) + " - " + kTitle);
}

void WvUIDividePartitionMainFrame::OnHelpContents()
{
    WvUIUtil::ViewHelpUrl(GetOption()->GetHelpPath() + "/TALV_HELP.html");
}

void WvUIDividePartitionMainFrame::OnAbout()
{
    QMessageBox::about(this, "About WvAreaDivider",
                       QString("%1 Version %2\n\nCopyright (C) TALV").arg(kTitle, WvToolApp::kVersion));
}

std::vector<WvCommand> WvUIDividePartitionMainFrame::CreateCommands()
{
    WvUIDividePartitionView* view = m_pView;
    auto file = [view] { return view->HasFile(); };
    auto image = [view] { return view->HasImage(); };
    auto areas = [view] { return view->HasFile() && view->HasAreas(); };
    auto mode = [view](int m) { return [view, m] { return view->GetMouseMode() == m; }; };
    auto row = [](const char* id, const QString& text, const QString& menu, std::function<void()> handler,
                  std::function<bool()> enabled = {}, int toolbar = -1) {
        WvCommand command{id, text, QString()};
        command.menu = menu;
        command.handler = std::move(handler);
        command.enabled = std::move(enabled);
        command.toolbar = toolbar;
        return command;
    };

    std::vector<WvCommand> rows;
    rows.push_back(row("ID_FILE_OPEN", "&Open...", "&File", [view] { view->OnOpen(); }, {}, 0));
    rows.back().shortcut = QKeySequence("Ctrl+O");
    rows.push_back(row("ID_COLOR_SCALE", "Color Scale", "&File", [this] { m_pView->OnColorScale(GetOption()); },
                       image));
    rows.push_back(row("ID_FILE_PRINT", "&Print...", "&File", [view] { view->OnPrint(); }, image, 1));
    rows.back().shortcut = QKeySequence::Print;
    rows.back().separatorBefore = true;
    rows.push_back(row("ID_FILE_PRINT_PREVIEW", "Print Pre&view", "&File", [view] { view->OnPrintPreview(); }, image));
    rows.push_back(row("ID_FILE_PRINT_SETUP", "P&rint Setup...", "&File", [view] { view->OnPrintSetup(); }));
    rows.push_back(row("ID_APP_EXIT", "E&xit", "&File", [this] { close(); }));
    rows.back().separatorBefore = true;

    rows.push_back(row("ID_AREA_DRAW", "&Draw Area Box", "&Area", [view] { view->OnDrawArea(); }, file, 2));
    rows.back().checked = [view] { return view->IsDrawing(); };
    rows.push_back(row("ID_AREA_IMPORT", "&Open Area Info", "&Area", [view] { view->OnImportArea(); }, file));
    rows.push_back(row("ID_AREA_EXPORT", "&Save Area Info", "&Area", [view] { view->OnExportArea(); }, areas));
    rows.push_back(row("ID_RUN_DIVIDE", "Run Divide", "&Run", [view] { view->OnRunDivide(); }, areas));
    rows.back().tip = "Run Divide Area";

    rows.push_back(BarCommand("ID_VIEW_NAVIGATION", "Navigation", "&View", m_pNavigationBar));
    rows.push_back(row("ID_ZOOM_IN", "Zoom In", "&View", [view] { view->OnZoomIn(); }, image, 4));
    rows.push_back(row("ID_ZOOM_OUT", "Zoom Out", "&View", [view] { view->OnZoomOut(); }, image, 5));
    rows.push_back(row("ID_ZOOM_FIT", "Zoom Fit", "&View", [view] { view->OnZoomFit(); }, image, 6));
    rows.push_back(row("ID_ZOOM_100", "Zoom 100", "&View", [view] { view->OnZoom100(); }, image, 7));
    rows.push_back(row("ID_ZOOM_RANGE", "Zoom In Range", "&View",
                       [view] { view->SetMouseMode(WvUIDividePartitionView::ModeZoomRange); }, image, 8));
    rows.back().checked = mode(WvUIDividePartitionView::ModeZoomRange);
    rows.push_back(row("ID_MODE_SELECTION", "Selection", QString(),
                       [view] { view->SetMouseMode(WvUIDividePartitionView::ModeSelection); }, image, 10));
    rows.back().checked = mode(WvUIDividePartitionView::ModeSelection);
    rows.push_back(row("ID_MODE_SCROLL", "View Scroll", QString(),
                       [view] { view->SetMouseMode(WvUIDividePartitionView::ModeScroll); }, image, 11));
    rows.back().checked = mode(WvUIDividePartitionView::ModeScroll);

    rows.push_back(BarCommand("ID_VIEW_AREA_INFO", "&Area Information", "&View", m_pAreaBar));
    rows.back().separatorBefore = true;
    rows.push_back(BarCommand("ID_VIEW_FILE_DESCRIPTION", "&File Description", "&View", m_pFileBar));
    rows.push_back(BarCommand("ID_VIEW_BAND_SELECT", "&Band Select", "&View", m_pBandBar));
    rows.push_back(row("ID_SHOW_COLORBAR", "Show ColorBar", "&View", [view] { view->OnShowColorBar(); }, image));
    rows.back().separatorBefore = true;
    rows.back().checked = [view] { return view->IsShowColorBar(); };
    rows.push_back(row("ID_VIEW_TOOLBAR", "&Toolbar", "&View", [this] {
        if (auto* bar = findChild<QToolBar*>())
            bar->setVisible(!bar->isVisible());
    }));
    rows.back().separatorBefore = true;
    rows.back().checked = [this] {
        auto* bar = findChild<QToolBar*>();
        return bar && bar->isVisible();
    };
    rows.push_back(row("ID_VIEW_STATUS_BAR", "&Status Bar", "&View",
                       [this] { statusBar()->setVisible(!statusBar()->isVisible()); }));
    rows.back().checked = [this] { return statusBar()->isVisible(); };

    rows.push_back(row("ID_HELP_CONTENTS", "&Contents", "&Help", [this] { OnHelpContents(); }));
    rows.push_back(row("ID_APP_ABOUT", "&About WvAreaDivider", "&Help", [this] { OnAbout(); }, {}, 13));
    rows.back().separatorBefore = true;
    return rows;
}
