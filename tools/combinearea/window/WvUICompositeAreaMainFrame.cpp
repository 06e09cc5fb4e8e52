/*
 * Builds the compositor's main window around one canvas view and three docked panes, and ties menu
 * commands to that view. The constructor docks the panes, hands them to the view so it can reach
 * them directly, and only then creates the command table, which needs the finished docks. Commands
 * call into the view, and their enabled state is asked of it through small predicates rather than
 * stored here. The view's busy state also decides whether the window may close.
 */
#include "WvUICompositeAreaMainFrame.h"

#include "WvUICompositeAreaView.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvCommonCtrl/WvFrameCommands.h"
#include "WvCommonCtrl/WvViewBar.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace {
// All three panes are added with this same id, so it cannot tell them apart.
constexpr UINT kPaneId = 0xE822;
}

WvUICompositeAreaMainFrame::WvUICompositeAreaMainFrame(QWidget* parent)
    : WvToolMainFrame(parent), m_pView(new WvUICompositeAreaView), m_pAreaView(new WvUIViewArea),
      m_pBandView(new WvUIViewBand), m_pFileView(new WvUIViewFileInfo)
{
    setObjectName("WvUICompositeAreaMainFrame");
    setWindowTitle(kTitle);
    setMinimumSize(kMinWidth, kMinHeight);
    SetImageView(m_pView);

    AddAreaPanes({m_pBandView, CSize(200, 400), kPaneId}, {m_pAreaView, CSize(240, 210), kPaneId},
                 {m_pFileView, CSize(700, 210), kPaneId});
    GetBandBar()->setAllowedAreas(Qt::LeftDockWidgetArea);
    GetAreaBar()->setAllowedAreas(Qt::BottomDockWidgetArea);
    GetFileBar()->setAllowedAreas(Qt::BottomDockWidgetArea);

    m_pView->SetAreaPane(m_pAreaView);
    m_pView->SetBandPane(m_pBandView);
    m_pView->SetFileInfoPane(m_pFileView);
    // Must follow AddAreaPanes: CreateCommands passes the three dock bars to the View menu's
    // commands.
    FinishFrame(CreateCommands());
}

WvUICompositeAreaMainFrame::~WvUICompositeAreaMainFrame() = default;

// The same test as the Exit command's idle predicate, so the menu and the window's close button
// agree.
bool WvUICompositeAreaMainFrame::IsCloseAllowed() const { return !m_pView->IsBusy(); }

void WvUICompositeAreaMainFrame::closeEvent(QCloseEvent* event)
{
    if (!IsCloseAllowed()) {
        event->ignore();
        return;
    }
    WvToolMainFrame::closeEvent(event);
}

void WvUICompositeAreaMainFrame::resizeEvent(QResizeEvent* event)
{
    WvToolMainFrame::resizeEvent(event);
    // A resize can arrive before the band pane is docked, and a floating pane keeps the size the
    // user gave it.
    if (GetBandBar() == nullptr || GetBandBar()->isFloating())
        return;
    // A frame 1000 wide and 760 high asks for a band pane of 500 by 380; Qt still honours the
    // docks' minimum sizes.
    resizeDocks({GetBandBar()}, {width() / 2}, Qt::Horizontal);
    resizeDocks({GetBandBar()}, {height() / 2}, Qt::Vertical);
}

std::vector<WvCommand> WvUICompositeAreaMainFrame::CreateCommands()
{
    // The lambdas copy this pointer, not a reference to the local, so they stay valid after the
    // return.
    WvUICompositeAreaView* view = m_pView;
    auto files = [view] { return view->GetFileCount() > 0; };
    auto canvas = [view] { return view->HasCanvas(); };
    auto idle = [view] { return !view->IsBusy(); };

    std::vector<WvCommand> rows;
    rows.push_back(Row("ID_FILE_OPEN", "&Add File", "&File", [view] { view->OnAddFiles(); }, {}, 0));
    rows.back().shortcut = QKeySequence("Ctrl+O");
    rows.push_back(Row("ID_FILE_CLOSE", "&Close File", "&File", [view] { view->OnCloseFile(); }, files, 2));
    rows.push_back(Row("ID_FILE_CLOSE_ALL", "&Close All", "&File", [view] { view->OnCloseAll(); }, files, 3));
    rows.push_back(wvkit::ExitCommand(this, {"E&xit", {}, "&File", 22, true}, idle));

    rows.push_back(Row("ID_COMBINE_OPTION", "Combine &Option", "&Option", [view] { view->OnCombineOption(); }, {}, 7));

    for (WvCommand& zoom : ZoomCommands(view, {"View", canvas, 12, 9}))
        rows.push_back(std::move(zoom));
    rows.push_back(BarCommand("ID_VIEW_AREA_INFO", "&Area Information", "View", GetAreaBar()));
    rows.back().separatorBefore = true;
    rows.push_back(BarCommand("ID_VIEW_FILE_DESCRIPTION", "&File Description", "View", GetFileBar()));
    rows.push_back(BarCommand("ID_VIEW_BAND_SELECT", "&Band Select", "View", GetBandBar()));

    // Needs two files and an idle view: with one file open, or while a job runs, the command is
    // off.
    rows.push_back(Row("ID_RUN_COMBINE", "&Run Combine", "&Run", [view] { view->OnRunCombine(); },
                       [view] { return view->GetFileCount() >= 2 && !view->IsBusy(); }, 5));

    rows.push_back(Row("ID_HELP_CONTENTS", "Contents", "&Help", [this] { OnHelpContents(); }, {}, 18));
    rows.back().tip = "TALV Manual";
    rows.push_back(wvkit::AboutCommand(this, {"&About Combine Area Tool", {}, "&Help", 20}, "WvCompositeAreaTool 정보",
                                       QString("WvCombineArea v%1 %2\nCopyright (C) TALV\nAll rights reserved.")
                                           .arg(WvToolApp::kVersion, WvToolApp::kBits)));
    return rows;
}
