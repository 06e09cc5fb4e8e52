/*
 * Puts together the main window: the image view in the middle, the animation toolbar, file list
 * and navigation bars docked around it, and the command table that drives the menus. The
 * constructor creates the bars and connects the view with its panes before it builds the commands,
 * because the command rows hold pointers to the view and the bars. Nearly all handlers just
 * forward to the view, and the enabling conditions ask it about its files and frames.
 */
#include "WvUICompositeTimeMainFrame.h"

#include "WvUICompositeTimeView.h"
#include "WvUIViewFile.h"
#include "WvUIViewTool.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvCommonCtrl/WvFrameCommands.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvViewBar.h"

#include <QAction>
#include <QToolBar>

namespace {
constexpr UINT kToolBarId = 59426;
constexpr UINT kFileBarId = 59427;
constexpr UINT kNavigationBarId = 59428;
}  // namespace

WvUICompositeTimeMainFrame::WvUICompositeTimeMainFrame(QWidget* parent)
    : WvToolMainFrame(parent), m_pView(new WvUICompositeTimeView), m_pFilePane(new WvUIViewFile),
      m_pToolPane(new WvUIViewTool)
{
    setObjectName("WvUICompositeTimeMainFrame");
    setWindowTitle(kTitle);
    setMinimumSize(kMinWidth, kMinHeight);
    SetImageView(m_pView);

    // The bars come before the commands: CreateCommands passes the file and navigation bars to
    // BarCommand, so both pointers must be set by then.
    m_pToolBar = AddViewBar(m_pToolPane, "Animation Toolbar", CSize(400, 40), Qt::TopDockWidgetArea, kToolBarId);
    m_pFileBar = AddViewBar(m_pFilePane, "File List", CSize(300, 100), Qt::LeftDockWidgetArea, kFileBarId);
    m_pNavigationBar = AddNavigationBar(Qt::LeftDockWidgetArea, kNavigationBarId, m_pFileBar);
    m_pNavigation = m_pNavigationBar->GetView<WvUINavigation>();
    // Hidden at the start; the ID_VIEW_NAVIGATION command brings it up, and that command is
    // enabled only once a file is open.
    m_pNavigationBar->hide();

    // The colour tables are read before any file can be opened.
    LoadColorTable();
    m_pView->SetFilePane(m_pFilePane);
    m_pView->SetToolPane(m_pToolPane);
    m_pView->SetOption(GetOption());
    // The view's request runs the same action as the menu entry. The action is looked up when the
    // signal arrives, so connecting here, before the commands exist, is fine as long as the view
    // does not emit during construction.
    connect(m_pView, &WvUICompositeTimeView::AboutRequested, this,
            [this] { Commands()->Action("ID_APP_ABOUT")->trigger(); });

    FinishFrame(CreateCommands());
    // This tool has no toolbar of its own.
    if (auto* bar = findChild<QToolBar*>())
        bar->hide();
    // Gives the file list dock a starting width of 300 pixels; the user can still drag it.
    resizeDocks({m_pFileBar}, {300}, Qt::Horizontal);
}

WvUICompositeTimeMainFrame::~WvUICompositeTimeMainFrame() = default;

std::vector<WvCommand> WvUICompositeTimeMainFrame::CreateCommands()
{
    WvUICompositeTimeView* view = m_pView;
    // These conditions are stored in the rows and run later, so they capture the view pointer by
    // value and read the file count as it is at that moment.
    auto file = [view] { return view->HasFile(); };
    auto two = [view] { return view->GetFileCount() >= 2; };
    // Wraps Row to add the tip, which Row does not take. Leaving out the condition gives a command
    // that does not depend on the files, such as Add, which has to work on an empty list.
    auto row = [](const char* id, const QString& text, const QString& tip, const QString& menu,
                  std::function<void()> handler, std::function<bool()> enabled = {}) {
        WvCommand command = Row(id, text, menu, std::move(handler), std::move(enabled));
        command.tip = tip;
        return command;
    };

    std::vector<WvCommand> rows;
    rows.push_back(row("ID_FILE_ADD", "&Add", "Add file to list.\nAdd file", "&File", [view] { view->OnFileAdd(); }));
    // rows.back() is the row just pushed, so each adjustment of this kind must stay directly below
    // its push_back; a row inserted between them would receive the shortcut instead.
    rows.back().shortcut = QKeySequence("Ctrl+O");
    rows.push_back(row("ID_FILE_INFORMATION", "File Information", QString(), "&File",
                       [view] { view->OnFileInformation(); }, file));
    // Depends on frames rather than files: with files open but no frames made, there is nothing to
    // list and the entry stays grey.
    rows.push_back(row("ID_FRAME_INFORMATION", "Animation Frame Information", QString(), "&File",
                       [view] { view->OnFrameInformation(); }, [view] { return view->HasFrames(); }));
    rows.push_back(wvkit::ExitCommand(this, {"E&xit", {}, "&File", -1, true}));

    // Combining needs at least two files, so with one file open this stays grey while making
    // frames below is already possible.
    rows.push_back(row("ID_RUN_COMBINE", "Run &Combine Time-series", "Run combine time-series\nRun combine time-series",
                       "&Run", [view] { view->OnRunComposite(); }, two));
    rows.push_back(row("ID_MAKE_FRAMES", "&Make Animation Frames", "Make animation frames\nMake animation frames",
                       "&Run", [view] { view->OnMakeAnimationFrames(); }, file));

    rows.push_back(row("ID_COLOR_SCALE", "Color Scale", "Show color scale information\nColor Scale", "&Option",
                       [view] { view->OnColorScale(); }, file));
    rows.push_back(row("ID_COMBINE_OPTION", "Combine Time-series &Option",
                       "Display combine options.\nCombine time-series option", "&Option",
                       [view] { view->OnCompositeOption(); }, file));
    rows.push_back(row("ID_DISPLAY_SETTING", "Display Setting", QString(), "&Option",
                       [view] { view->OnDisplaySetting(); }, file));

    rows.push_back(BarCommand("ID_VIEW_NAVIGATION", "Navigation", "&View", m_pNavigationBar));
    rows.back().tip = "Show or hide navigation\nShow/Hide Navigiation";
    // BarCommand takes no condition here, so it is set afterwards. The file list bar further down
    // gets none, as it is useful before a file is open.
    rows.back().enabled = file;
    // The zoom rows are moved out of the temporary vector, which lives until the loop ends.
    for (WvCommand& zoom : ZoomCommands(view, {"&View", file, -1, -1, true}))
        rows.push_back(std::move(zoom));
    rows.push_back(BarCommand("ID_VIEW_FILE_LIST", "File List", "&View", m_pFileBar));
    rows.back().tip = "View File List\nView File List";
    rows.back().separatorBefore = true;
    // Shown greyed: this tool draws no colour bar of its own.
    rows.push_back(row("ID_SHOW_COLORBAR", "Show ColorBar", "Show or hide color bar\nColor Bar", "&View", {}));

    rows.push_back(row("ID_HELP_CONTENTS", "&Contents", "TALV Manual\nTALV Manual", "&Help",
                       [view] { view->OnHelpContents(); }));
    rows.push_back(wvkit::AboutCommand(this, {"&About Combine Time-series/Animation Tool", {}, "&Help", -1, true},
                                       "About Combine Time-series/Animation Tool",
                                       QString("%1 Version %2\n\nCopyright (C) TALV").arg(kTitle, WvToolApp::kVersion)));
    return rows;
}
