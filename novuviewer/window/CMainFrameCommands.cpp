// NOVUViewer's commands: the frame's own and the layer commands, which go
// to the active layer view and follow its rules.
#include "CMainFrame.h"

#include "CNOVUChildView.h"

#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvFrameCommands.h"

#include <QApplication>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

// Looks up the active layer view at the moment the command runs and passes it to f; with no such
// view the command does nothing.
template <class F>
void CMainFrame::OnView(F&& f)
{
    if (CNOVUChildView* view = ActiveLayerView())
        f(*view);
}

// Answers false without an active layer view, so each layer command built on it is refused then.
// Otherwise f decides, seeing the view as const, so a rule cannot change what it asks about.
template <class F>
bool CMainFrame::ViewRule(F&& f) const
{
    const CNOVUChildView* view = ActiveLayerView();
    return view && f(*view);
}

// Builds the command table. An entry captures the frame and at most a member pointer, not a view,
// so one table serves every layer window and follows the active one as it changes.
std::vector<WvCommand> CMainFrame::CreateCommands()
{
    using V = CNOVUChildView;
    // Turns a CNOVUChildView command member into an action. The view is resolved inside OnView at
    // each call; capturing it here would leave a dangling pointer once its window closed.
    auto run = [this](void (V::*member)()) { return [this, member] { OnView([member](V& v) { (v.*member)(); }); }; };
    // The same wrapping for a const bool member, used both for enabled rules and for check marks.
    auto rule = [this](bool (V::*member)() const) {
        return [this, member] { return ViewRule([member](const V& v) { return (v.*member)(); }); };
    };
    // Fields are positional: the callables come as action, enabled rule, checked rule, so
    // ID_VIEW_DATASET passes {} for the enabled rule to reach the checked one. Prev and First
    // share CanStepDown, Next and Last share CanStepUp: in a stack of 5 with m_nLayer 4, Next and
    // Last are off while Prev and First stay on. View needs draw mode 1 through CanZoom and Draw
    // needs mode 0 through CanDraw, so the two are not enabled together. Option only asks that a
    // layer view is active, though its action runs on the frame.
    return {
        {"ID_FILE_OPEN_IMAGE", "Open  Image File", "Open a data file of another sensor", QKeySequence::Open, {},
         "&File", 0, [this] { OnOpen(); }},
        {"ID_FILE_PRINT", "&Print...", "Print the picture of the layer", QKeySequence::Print, {}, "&File", 18,
         run(&V::OnPrint), rule(&V::CanPrint)},
        wvkit::ExitCommand(this, {"E&xit", "Quit the application", "&File", -1, true}),
        {"ID_VIEW_FLIP_VERTICAL", "Flip &Vertical", "Flip the picture top to bottom", {}, {}, "&View", 16,
         run(&V::OnFlipVertical), rule(&V::CanFlip), rule(&V::IsFlipVertical)},
        {"ID_VIEW_FLIP_HORIZONTAL", "Flip &Horizontal", "Flip the picture left to right", {}, {}, "&View", 15,
         run(&V::OnFlipHorizontal), rule(&V::CanFlip), rule(&V::IsFlipHorizontal)},
        wvkit::ToolbarCommand({"&Toolbar", "Show or hide the toolbar", "&View", -1, true},
                              [this] { return MainToolBar(); }),
        wvkit::StatusBarCommand(this, {"&Status Bar", "Show or hide the status bar", "&View"}),
        {"ID_VIEW_DATASET", "&Data Set Tree View", "Show or hide the data set tree", {}, {}, "&View", -1,
         [this] { GetDataSetBar()->setVisible(!GetDataSetBar()->isVisible()); }, {},
         [this] { return GetDataSetBar()->isVisible(); }},
        {"ID_ZOOM_IN", "Zoom In", "Zoom in", {}, {}, "&View", 2, run(&V::OnZoomIn), rule(&V::CanZoom), {}, true},
        {"ID_ZOOM_OUT", "Zoom Out", "Zoom out", {}, {}, "&View", 3, run(&V::OnZoomOut), rule(&V::CanZoom)},
        {"ID_ZOOM_FIT", "Zoom Fit", "Fit the picture to the window", {}, {}, "&View", 4, run(&V::OnZoomFit),
         rule(&V::CanZoom)},
        {"ID_ZOOM_100", "Zoom 100", "Show the picture at 100 %", {}, {}, "&View", 5, run(&V::OnZoom100),
         rule(&V::CanZoom)},
        {"ID_LAYER_PREV", "Prev", "Previous layer", {}, {}, {}, 7, run(&V::OnPrev), rule(&V::CanStepDown)},
        {"ID_LAYER_NEXT", "Next", "Next layer", {}, {}, {}, 8, run(&V::OnNext), rule(&V::CanStepUp)},
        {"ID_LAYER_FIRST", "First", "First layer", {}, {}, {}, 9, run(&V::OnFirst), rule(&V::CanStepDown)},
        {"ID_LAYER_LAST", "Last", "Last layer", {}, {}, {}, 10, run(&V::OnLast), rule(&V::CanStepUp)},
        {"ID_LAYER_GO", "Go", "Go to a layer", {}, {}, {}, 11, run(&V::OnGo), rule(&V::CanGo)},
        {"ID_VIEW_TABLE", "View", "Show the values as a table", {}, {}, {}, 13, run(&V::OnTable),
         rule(&V::CanZoom), {}, true},
        {"ID_VIEW_DRAW", "Draw", "Draw the layer as a picture", {}, {}, {}, 14, run(&V::OnDraw),
         rule(&V::CanDraw)},
        {"ID_OPTION", "&Option", "Data folders", {}, {}, "&Option", -1, [this] { OnOption(); },
         [this] { return ActiveLayerView() != nullptr; }},
        wvkit::ArrangeCommand(this, WvArrange::Cascade, {"Cascade", "Arrange the windows overlapped", "Window"}, true),
        wvkit::ArrangeCommand(this, WvArrange::TileHorizontally,
                              {"Title Horizontally", "Arrange the windows as tiles", "Window"}, true),
        wvkit::ArrangeCommand(this, WvArrange::TileVertically,
                              {"Title Vertically", "Arrange the windows as tiles", "Window"}, true),
        {"ID_WINDOW_CLOSE", "Close", "Close the active window", {}, {}, "Window", -1,
         [this] { MdiArea()->closeActiveSubWindow(); }, [this] { return MdiArea()->activeSubWindow() != nullptr; }},
        {"ID_WINDOW_CLOSE_ALL", "Close All", "Close every layer window", {}, {}, "Window", -1,
         [this] { OnCloseAll(); }, [this] { return !MdiArea()->subWindowList().isEmpty(); }},
        {"ID_HELP_CONTENTS", "&Contents", "Show the help", {}, {}, "&Help", 17, [this] { OnHelpContents(); }},
        wvkit::AboutCommand(this, {"&About NOVU Viewer", "Program information", "&Help", 19}, "About NOVU Viewer",
                            "NOVU Viewer\nOther Satellite Viewer(HDF)"),
    };
}
