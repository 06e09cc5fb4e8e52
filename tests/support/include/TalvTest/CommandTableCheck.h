// Checks that hold for every program's command table.
#pragma once

class QMainWindow;
class WvCommandTable;

namespace guitest {

// Every id is in the table once; every row with a menu path is reachable
// from frame's menu bar, every row with a toolbar slot from one of its
// toolbars. Each failure names its command.
void ExpectWholeCommandTable(const QMainWindow* frame, const WvCommandTable* table);

}  // namespace guitest
