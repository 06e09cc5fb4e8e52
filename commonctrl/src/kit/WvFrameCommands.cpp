/*
 * Makes ready command rows for what frames have in common: exit, about, bar toggles and window
 * arrangement. Placed copies the caller's texts and positions into a row, and each function then
 * adds the handler and, where needed, the state callbacks.
 */
#include "WvCommonCtrl/WvFrameCommands.h"

#include "WvCommonCtrl/WvAboutDlg.h"
#include "WvCommonCtrl/WvMdiFrame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

namespace wvkit {

namespace {

WvCommand Placed(const char* id, const WvCommandPlace& place)
{
    // An id given in the place overrides the default one.
    WvCommand row{place.id ? place.id : id, place.text, place.tip};
    row.menu = place.menu;
    row.toolbar = place.toolbar;
    row.separatorBefore = place.separatorBefore;
    return row;
}

WvCommand BarToggle(const char* id, const WvCommandPlace& place, std::function<QWidget*()> bar)
{
    WvCommand row = Placed(id, place);
    // The bar is looked up at each call, so it may be made after the row, but it must exist by the
    // time the handler or checked runs.
    row.handler = [bar] {
        QWidget* widget = bar();
        widget->setVisible(widget->isHidden());
    };
    // isHidden() is asked because a bar in a frame not yet shown is not visible either, though
    // nobody has hidden it.
    row.checked = [bar] { return !bar()->isHidden(); };
    return row;
}

}  // namespace

WvCommand ExitCommand(QWidget* frame, const WvCommandPlace& place, std::function<bool()> enabled)
{
    WvCommand row = Placed("ID_APP_EXIT", place);
    row.handler = [frame] { frame->close(); };
    row.enabled = std::move(enabled);
    return row;
}

WvCommand AboutCommand(QWidget* parent, const WvCommandPlace& place, const QString& caption, const QString& text)
{
    WvCommand row = Placed("ID_APP_ABOUT", place);
    row.handler = [parent, caption, text] {
        WvAboutDlg about(caption, text, parent);
        about.exec();
    };
    return row;
}

WvCommand ToolbarCommand(const WvCommandPlace& place, std::function<QWidget*()> bar)
{
    return BarToggle("ID_VIEW_TOOLBAR", place, std::move(bar));
}

WvCommand StatusBarCommand(QMainWindow* frame, const WvCommandPlace& place)
{
    return BarToggle("ID_VIEW_STATUS_BAR", place, [frame] { return frame->statusBar(); });
}

WvCommand ArrangeCommand(WvMdiFrame* frame, WvArrange how, const WvCommandPlace& place, bool toWindows,
                         std::function<bool()> enabled)
{
    // Indexed by the value of how, so the order must follow WvArrange. Two entries share an id; a
    // frame offering both can tell them apart through place.id.
    static constexpr const char* kIds[] = {"ID_WINDOW_CASCADE", "ID_WINDOW_TILE_HORZ", "ID_WINDOW_TILE_VERT",
                                           "ID_WINDOW_TILE_HORZ"};
    WvCommand row = Placed(kIds[static_cast<int>(how)], place);
    row.handler = [frame, how, toWindows] {
        // Leaves a tabbed view first, since arranging is meant for separate subwindows.
        if (toWindows)
            frame->MdiArea()->setViewMode(QMdiArea::SubWindowView);
        switch (how) {
        case WvArrange::Cascade: frame->MdiArea()->cascadeSubWindows(); break;
        case WvArrange::TileHorizontally: frame->TileHorizontally(); break;
        case WvArrange::TileVertically: frame->TileVertically(); break;
        case WvArrange::Tile: frame->MdiArea()->tileSubWindows(); break;
        }
    };
    row.enabled = std::move(enabled);
    return row;
}

}  // namespace wvkit
