/*
 * Checks that a command table and the window built from it agree: the actions reachable from the
 * menu bar and those on the toolbars are gathered into two sets first, then each row of the table
 * is looked up in them by its action. Nothing is triggered; only the widgets' present state is
 * read.
 */
#include "TalvTest/CommandTableCheck.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <set>

namespace guitest {

namespace {

std::set<const QAction*> ActionsUnder(const QList<QAction*>& actions)
{
    std::set<const QAction*> found;
    // Held in a std::function because the lambda calls itself for submenus; an action that opens a
    // submenu is in the set too.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& list) {
        for (QAction* action : list) {
            found.insert(action);
            if (action->menu())
                walk(action->menu()->actions());
        }
    };
    walk(actions);
    return found;
}

}  // namespace

void ExpectWholeCommandTable(const QMainWindow* frame, const WvCommandTable* table)
{
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(table, nullptr);
    const std::set<const QAction*> inMenus = ActionsUnder(frame->menuBar()->actions());
    std::set<const QAction*> onToolbars;
    for (const QToolBar* bar : frame->findChildren<QToolBar*>())
        for (const QAction* action : bar->actions())
            onToolbars.insert(action);
    std::set<QString> seen;
    int rows = 0;
    for (const WvCommand* row : table->Rows()) {
        const QString id = QString::fromLatin1(row->id);
        SCOPED_TRACE(row->id);
        ++rows;
        EXPECT_TRUE(seen.insert(id).second) << "twice in the table";
        const QAction* action = table->Action(id);
        ASSERT_NE(action, nullptr);
        if (!row->menu.isEmpty()) {
            EXPECT_TRUE(inMenus.count(action)) << "not in the menus";
        }
        if (row->toolbar >= 0) {
            EXPECT_TRUE(onToolbars.count(action)) << "not on a toolbar";
        }
        // A disabled action may lack a handler; an enabled one may not.
        EXPECT_TRUE(row->handler || !action->isEnabled()) << "enabled without a handler";
    }
    EXPECT_GT(rows, 0);
}

}  // namespace guitest
