/*
 * Builds the area divider's window and wires its parts together. The constructor creates the
 * views, places them in panes, hands the side panes to the image view and connects the signals,
 * and only then builds the command table. Choosing a band makes the image view load that item, and
 * the view's title signal comes back as the window title. Most commands are small functions that
 * call the image view, with further functions asking it whether a command is enabled or checked,
 * so the state stays in the view and not in the frame.
 */
#include "WvUIDividePartitionMainFrame.h"

#include "WvAreaDividerIds.h"
#include "WvUIDividePartitionView.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvCommonCtrl/WvFrameCommands.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvUITALVOption.h"

#include <QStatusBar>
#include <QToolBar>

namespace {
// First of four consecutive pane ids, 0xE822 to 0xE825: bands, area, file description and
// navigation. A new pane needs an id outside that run.
constexpr UINT kPaneId = 0xE822;
// Used twice: as the band pane's starting size, and for the width it gets back when the navigation
// bar is hidden.
const CSize kBandBarSize(250, 150);
// The pane's frame and the label's own margins.
constexpr int kReadOutMargin = 16;
}  // namespace

WvUIDividePartitionMainFrame::WvUIDividePartitionMainFrame(QWidget* parent)
    : WvToolMainFrame(parent), m_pView(new WvUIDividePartitionView), m_pAreaView(new WvUIViewArea),
      m_pBandView(new WvUIViewBand), m_pFileView(new WvUIViewFileInfo)
{
    setObjectName("WvUIDividePartitionMainFrame");
    SetImageView(m_pView);
    // An empty title shows as "Untitled - TALV Area Divider" until the view reports its first
    // image.
    SetDocumentTitle(QString());

    AddAreaPanes({m_pBandView, kBandBarSize, kPaneId}, {m_pAreaView, CSize(200, 150), kPaneId + 1},
                 {m_pFileView, CSize(700, 150), kPaneId + 2});
    m_pNavigationBar = AddNavigationBar(Qt::RightDockWidgetArea, kPaneId + 3, GetBandBar());
    m_pNavigation = m_pNavigationBar->GetView<WvUINavigation>();

    // The colour tables are read before any file can be opened.
    LoadColorTable();
    // The view keeps these as plain pointers and skips a pane that is null. They are set before
    // the commands exist, so an opened file finds every pane ready to fill.
    m_pView->SetAreaPane(m_pAreaView);
    m_pView->SetBandPane(m_pBandView);
    m_pView->SetFileInfoPane(m_pFileView);
    // The chosen band goes straight to LoadItem, which ignores it while another image is loading.
    connect(m_pBandView, &WvUIViewBand::BandChosen, m_pView, &WvUIDividePartitionView::LoadItem);
    connect(m_pView, &WvUIDividePartitionView::TitleChanged, this, &WvUIDividePartitionMainFrame::SetDocumentTitle);
    // The table must be built after the navigation bar has been created: its row takes the value
    // of m_pNavigationBar at that moment, and the member has no initial value before it is
    // assigned above.
    FinishFrame(CreateCommands());
    // The read-out pane holds the widest pixel read-out whole: the grid's
    // last pixel, a far corner of the disk, a large value and the longest
    // unit of the products.
    const QString widest = "5566,5684 [-90.000000,-180.000000] : -99999.99[mgC/m2/day]";
    // The width is measured with the status bar's own font, so it follows the font in use instead
    // of a fixed pixel count.
    GetStatusBarEx()->SetPaneWidth(2, GetStatusBarEx()->fontMetrics().horizontalAdvance(widest) + kReadOutMargin);
}

WvUIDividePartitionMainFrame::~WvUIDividePartitionMainFrame() = default;

int WvUIDividePartitionMainFrame::HideNavigation()
{
    // The bar is hidden first, so that the resize below shares out the space without it.
    m_pNavigationBar->hide();
    // The left edge held both bars side by side; alone, the band list
    // takes its own width back and leaves the rest to the image.
    resizeDocks({GetBandBar()}, {static_cast<int>(kBandBarSize.cx)}, Qt::Horizontal);
    return 1;
}

void WvUIDividePartitionMainFrame::SetDocumentTitle(const QString& title)
{
    setWindowTitle((title.isEmpty() ? QString("Untitled") : title) + " - " + kTitle);
}

// The menus with their status-bar prompts and the toolbar in the order of
// its bitmap: Open | Draw Area Box, Run Divide | Selection, View Scroll,
// Color Scale | the zooms | Contents | About | Exit.
std::vector<WvCommand> WvUIDividePartitionMainFrame::CreateCommands()
{
    // The functions below capture this plain pointer by value, as they are called long after this
    // method has returned.
    WvUIDividePartitionView* view = m_pView;
    // File and image are separate conditions: after the first file is opened, there is no image
    // until its load delivers one.
    auto file = [view] { return view->HasFile(); };
    auto image = [view] { return view->HasImage(); };
    auto areas = [view] { return view->HasFile() && view->HasAreas(); };
    // Leaving out the last two arguments gives a command without an enabling rule and with
    // position -1, which keeps it off the toolbar.
    auto row = [](const char* id, const QString& text, const QString& tip, const QString& menu,
                  std::function<void()> handler, std::function<bool()> enabled = {}, int toolbar = -1) {
        WvCommand command = Row(id, text, menu, std::move(handler), std::move(enabled), toolbar);
        command.tip = tip;
        return command;
    };
    // Rows that show or hide a pane differ only in id, texts and bar, so the menu is fixed to View
    // here.
    auto bar = [](const char* id, const QString& text, const QString& tip, WvViewBar* pane) {
        WvCommand command = BarCommand(id, text, "&View", pane);
        command.tip = tip;
        return command;
    };

    // Toolbar positions skip a number where a group ends: Open is 0, Draw Area Box 2, Run Divide
    // 3, Color Scale 7, Contents 15, About 17 and Exit 19. Inserting a button means renumbering
    // those after it.
    std::vector<WvCommand> rows;
    rows.push_back(row("ID_FILE_OPEN", "&Open...", "Open an existing L1B/L2/L3 image file\nOpen", "&File",
                       [view] { view->OnOpen(); }, {}, 0));
    // rows.back() is the row just added, so such settings must directly follow their push_back; a
    // row put in between would receive them instead.
    rows.back().shortcut = QKeySequence("Ctrl+O");
    // This handler captures the frame, not just the view, because the options come from the
    // frame's GetOption.
    rows.push_back(row("ID_COLOR_SCALE", "Color Scale", "Show color scale information\nColor Scale", "&File",
                       [this] { m_pView->OnColorScale(GetOption()); }, image, 7));
    rows.push_back(row("ID_FILE_PRINT", "&Print...", "Print the active document\nPrint", "&File",
                       [view] { view->OnPrint(); }, image));
    rows.back().shortcut = QKeySequence::Print;
    rows.back().separatorBefore = true;
    rows.push_back(row("ID_FILE_PRINT_PREVIEW", "Print Pre&view", "Display full pages\nPrint Preview", "&File",
                       [view] { view->OnPrintPreview(); }, image));
    // Print setup has no enabling rule, unlike Print and Print Preview, which need an image.
    rows.push_back(row("ID_FILE_PRINT_SETUP", "P&rint Setup...",
                       "Change the printer and printing options\nPrint Setup", "&File",
                       [view] { view->OnPrintSetup(); }));
    rows.push_back(
        wvkit::ExitCommand(this, {"E&xit", "Quit the application; prompts to save documents\nExit", "&File", 19, true}));

    rows.push_back(row("ID_AREA_DRAW", "&Draw Area Box", "Draw Area Box\nDraw Area Box", "&Area",
                       [view] { view->OnDrawArea(); }, file, 2));
    // The check mark asks the view each time, so it also goes when the drawing is ended from
    // elsewhere.
    rows.back().checked = [view] { return view->IsDrawing(); };
    // Importing needs a file but no areas, since it can supply the first ones; saving and dividing
    // need both.
    rows.push_back(row("ID_AREA_IMPORT", "&Open Area Info", "Open Area Info\nOpen Area Info", "&Area",
                       [view] { view->OnImportArea(); }, file));
    rows.push_back(row("ID_AREA_EXPORT", "&Save Area Info", "Save Area Info\nSave Area Info", "&Area",
                       [view] { view->OnExportArea(); }, areas));
    rows.push_back(row("ID_RUN_DIVIDE", "Run Divide", "Run Divide Area\nRun Divide", "&Run",
                       [view] { view->OnRunDivide(); }, areas, 3));

    rows.push_back(bar("ID_VIEW_NAVIGATION", "Navigation", "Show or hide navigation\nShow/Hide Navigiation",
                       m_pNavigationBar));
    // The zoom rows arrive as a finished list and are moved in one by one, keeping their order
    // within the View menu.
    for (WvCommand& zoom : ZoomCommands(view, {"&View", image, 9, 5, true}))
        rows.push_back(std::move(zoom));

    rows.push_back(bar("ID_VIEW_AREA_INFO", "&Area Information", "Show or hide area information\nArea Information",
                       GetAreaBar()));
    rows.back().separatorBefore = true;
    rows.push_back(bar("ID_VIEW_FILE_DESCRIPTION", "&File Description",
                       "Show or hide file description\nFile Description", GetFileBar()));
    rows.push_back(
        bar("ID_VIEW_BAND_SELECT", "&Band Select", "Show or hide band select view\nBand Select", GetBandBar()));
    rows.push_back(row("ID_SHOW_COLORBAR", "Show ColorBar", "Show or hide color bar\nColor Bar", "&View",
                       [view] { view->OnShowColorBar(); }, image));
    rows.back().separatorBefore = true;
    rows.back().checked = [view] { return view->IsShowColorBar(); };
    // The toolbar is looked up when the function is called, not here, so it need not exist while
    // the table is being built.
    rows.push_back(wvkit::ToolbarCommand({"&Toolbar", "Show or hide the toolbar\nToggle ToolBar", "&View", -1, true},
                                         [this] { return findChild<QToolBar*>(); }));
    rows.push_back(
        wvkit::StatusBarCommand(this, {"&Status Bar", "Show or hide the status bar\nToggle StatusBar", "&View"}));

    rows.push_back(row("ID_HELP_CONTENTS", "&Contents", "TALV Manual\nTALV Manual", "&Help",
                       [this] { OnHelpContents(); }, {}, 15));
    rows.push_back(wvkit::AboutCommand(
        this,
        {"&About WvAreaDivider", "Display program information, version number and copyright\nAbout", "&Help", 17, true},
        "About WvAreaDivider", QString("%1 Version %2\n\nCopyright (C) TALV").arg(kTitle, WvToolApp::kVersion)));
    return rows;
}
