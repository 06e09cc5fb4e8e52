#include "WvUIDividePartitionMainFrame.h"

#include "WvAreaDividerIds.h"
#include "WvUIDividePartitionView.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvCommonCtrl/WvUINavigation.h"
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
    SetImageView(m_pView);
    SetDocumentTitle(QString());

    m_pBandBar = AddViewBar(m_pBandView, "Band Select", CSize(250, 150), Qt::LeftDockWidgetArea, kPaneId);
    m_pAreaBar = AddViewBar(m_pAreaView, "Area Information", CSize(200, 150), Qt::BottomDockWidgetArea, kPaneId + 1);
    m_pFileBar = AddViewBar(m_pFileView, "File Description", CSize(700, 150), Qt::BottomDockWidgetArea, kPaneId + 2);
    m_pNavigationBar = AddNavigationBar(Qt::RightDockWidgetArea, kPaneId + 3, m_pBandBar);
    DockControlBarNextTo(m_pFileBar, m_pAreaBar);
    m_pNavigation = m_pNavigationBar->GetView<WvUINavigation>();

    // The colour tables are read before any file can be opened.
    LoadColorTable();
    m_pView->SetAreaPane(m_pAreaView);
    m_pView->SetBandPane(m_pBandView);
    m_pView->SetFileInfoPane(m_pFileView);
    connect(m_pBandView, &WvUIViewBand::BandChosen, m_pView, &WvUIDividePartitionView::LoadItem);
    connect(m_pView, &WvUIDividePartitionView::TitleChanged, this, &WvUIDividePartitionMainFrame::SetDocumentTitle);
    FinishFrame(CreateCommands());
}

WvUIDividePartitionMainFrame::~WvUIDividePartitionMainFrame() = default;

int WvUIDividePartitionMainFrame::HideNavigation()
{
    m_pNavigationBar->hide();
    return 1;
}

void WvUIDividePartitionMainFrame::SetDocumentTitle(const QString& title)
{
    setWindowTitle((title.isEmpty() ? QString("Untitled") : title) + " - " + kTitle);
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

    std::vector<WvCommand> rows;
    rows.push_back(Row("ID_FILE_OPEN", "&Open...", "&File", [view] { view->OnOpen(); }, {}, 0));
    rows.back().shortcut = QKeySequence("Ctrl+O");
    rows.push_back(Row("ID_COLOR_SCALE", "Color Scale", "&File", [this] { m_pView->OnColorScale(GetOption()); },
                       image));
    rows.push_back(Row("ID_FILE_PRINT", "&Print...", "&File", [view] { view->OnPrint(); }, image, 1));
    rows.back().shortcut = QKeySequence::Print;
    rows.back().separatorBefore = true;
    rows.push_back(Row("ID_FILE_PRINT_PREVIEW", "Print Pre&view", "&File", [view] { view->OnPrintPreview(); }, image));
    rows.push_back(Row("ID_FILE_PRINT_SETUP", "P&rint Setup...", "&File", [view] { view->OnPrintSetup(); }));
    rows.push_back(Row("ID_APP_EXIT", "E&xit", "&File", [this] { close(); }));
    rows.back().separatorBefore = true;

    rows.push_back(Row("ID_AREA_DRAW", "&Draw Area Box", "&Area", [view] { view->OnDrawArea(); }, file, 2));
    rows.back().checked = [view] { return view->IsDrawing(); };
    rows.push_back(Row("ID_AREA_IMPORT", "&Open Area Info", "&Area", [view] { view->OnImportArea(); }, file));
    rows.push_back(Row("ID_AREA_EXPORT", "&Save Area Info", "&Area", [view] { view->OnExportArea(); }, areas));
    rows.push_back(Row("ID_RUN_DIVIDE", "Run Divide", "&Run", [view] { view->OnRunDivide(); }, areas));
    rows.back().tip = "Run Divide Area";

    rows.push_back(BarCommand("ID_VIEW_NAVIGATION", "Navigation", "&View", m_pNavigationBar));
    for (WvCommand& zoom : ZoomCommands(view, {"&View", image, 4, 10}))
        rows.push_back(std::move(zoom));

    rows.push_back(BarCommand("ID_VIEW_AREA_INFO", "&Area Information", "&View", m_pAreaBar));
    rows.back().separatorBefore = true;
    rows.push_back(BarCommand("ID_VIEW_FILE_DESCRIPTION", "&File Description", "&View", m_pFileBar));
    rows.push_back(BarCommand("ID_VIEW_BAND_SELECT", "&Band Select", "&View", m_pBandBar));
    rows.push_back(Row("ID_SHOW_COLORBAR", "Show ColorBar", "&View", [view] { view->OnShowColorBar(); }, image));
    rows.back().separatorBefore = true;
    rows.back().checked = [view] { return view->IsShowColorBar(); };
    rows.push_back(Row("ID_VIEW_TOOLBAR", "&Toolbar", "&View", [this] {
        if (auto* bar = findChild<QToolBar*>())
            bar->setVisible(!bar->isVisible());
    }));
    rows.back().separatorBefore = true;
    rows.back().checked = [this] {
        auto* bar = findChild<QToolBar*>();
        return bar && bar->isVisible();
    };
    rows.push_back(Row("ID_VIEW_STATUS_BAR", "&Status Bar", "&View",
                       [this] { statusBar()->setVisible(!statusBar()->isVisible()); }));
    rows.back().checked = [this] { return statusBar()->isVisible(); };

    rows.push_back(Row("ID_HELP_CONTENTS", "&Contents", "&Help", [this] { OnHelpContents(); }));
    rows.push_back(Row("ID_APP_ABOUT", "&About WvAreaDivider", "&Help", [this] { OnAbout(); }, {}, 13));
    rows.back().separatorBefore = true;
    return rows;
}
