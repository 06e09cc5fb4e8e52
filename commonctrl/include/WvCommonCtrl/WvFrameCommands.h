// The rows every program's command table carries: Exit, About, Toolbar,
// Status Bar and the Window menu's arrangements. A program gives each row
// its own words and place; the kit gives the id, the handler and the
// checked rule, so every program closes, toggles and arranges alike.
#pragma once

#include "WvCommonCtrl/WvCommandTable.h"

#include <functional>

class QMainWindow;
class WvMdiFrame;

// A row's words and place, as WvCommand holds them.
struct WvCommandPlace {
    QString text;
    QString tip;
    QString menu;
    int toolbar = -1;
    bool separatorBefore = false;
    // The program's own name of the command; null: the usual one below.
    const char* id = nullptr;
};

// How a Window row arranges the frame's windows. Tile is Qt's own tiling
// (MFC's "Tile" shares the horizontal tiling's id).
enum class WvArrange { Cascade, TileHorizontally, TileVertically, Tile };

namespace wvkit {

// "ID_APP_EXIT": closes frame.
WvCommand ExitCommand(QWidget* frame, const WvCommandPlace& place, std::function<bool()> enabled = {});
// "ID_APP_ABOUT": the kit's About box over parent.
WvCommand AboutCommand(QWidget* parent, const WvCommandPlace& place, const QString& caption, const QString& text);
// "ID_VIEW_TOOLBAR": shows the bar when hidden and hides it when not,
// checked while not hidden. The bar is asked for when needed, as a frame
// may make its toolbar after the table.
WvCommand ToolbarCommand(const WvCommandPlace& place, std::function<QWidget*()> bar);
// "ID_VIEW_STATUS_BAR": the same for frame's status bar.
WvCommand StatusBarCommand(QMainWindow* frame, const WvCommandPlace& place);
// A Window row of frame. toWindows: tabs give way to overlapping windows
// first; else the area keeps its view mode.
WvCommand ArrangeCommand(WvMdiFrame* frame, WvArrange how, const WvCommandPlace& place, bool toWindows,
                         std::function<bool()> enabled = {});

}  // namespace wvkit
