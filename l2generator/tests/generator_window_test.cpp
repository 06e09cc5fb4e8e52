// The generator window's commands come from its one table: menus, toolbar
// and the states an idle engine gives them.
#include "WvL2GeneratorView.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include "TalvTest/CommandTableCheck.h"
#include "TalvTest/GuiTest.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compares what the window offers with lists written out here, so a command that is added, renamed
// or moved needs its change in these lists too.
TEST(GeneratorWindow, CommandsFollowTheTableAndTheIdleEngine)
{
    guitest::App();
    WvL2GeneratorView view;
    WvCommandTable* commands = view.Commands();

    struct Case {
        const char* id;
        bool enabled;
    };
    // Only the stop command is disabled, because the engine has no run to stop. The debug wizards
    // are enabled although no menu shows them.
    const std::vector<Case> idle = {
        {"ID_FILE_CLEAR_LOG", true},      {"ID_APP_EXIT", true},
        {"ID_VIEW_TOOLBAR", true},        {"ID_VIEW_STATUS_BAR", true},
        {"ID_RUN_L2_WIZARD", true},       {"ID_RUN_L3_WIZARD", true},
        {"ID_RUN_L3_WCV_WIZARD", true},   {"ID_RUN_L2_DEBUG_WIZARD", true},
        {"ID_RUN_L3_DEBUG_WIZARD", true}, {"ID_RUN_STOP", false},
        {"ID_HELP_FINDER", true},         {"ID_APP_ABOUT", true},
    };
    for (const Case& c : idle) {
        QAction* action = commands->Action(c.id);
        // A missing id ends the test here, before the pointer is used.
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.id;
    }
    // Both must be the same object, so that enabling or disabling one is seen in the menu and the
    // toolbar.
    EXPECT_EQ(view.StopAction(), commands->Action("ID_RUN_STOP"));

    std::vector<std::string> menus, toolbar;
    for (QAction* a : view.menuBar()->actions())
        menus.push_back(a->text().toStdString());
    // Order counts. The "&" marks the access key and is part of the action's text.
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&View", "&Run", "&Help"}));
    // The menu's items; the debug wizards are handled but offered by none.
    std::vector<std::vector<std::string>> items;
    // A new row is opened for each menu before its items are read, so an empty menu would show up
    // as an empty row and not shift the others.
    for (QAction* a : view.menuBar()->actions()) {
        items.emplace_back();
        for (QAction* item : a->menu()->actions())
            if (!item->isSeparator())
                items.back().push_back(item->text().toStdString());
    }
    EXPECT_EQ(items, (std::vector<std::vector<std::string>>{
                         {"Clear Log", "E&xit"},
                         {"&Toolbar", "&Status Bar"},
                         {"L2 Wizard", "L3 Wizard", "L3 WCV Wizard", "Processing Stop"},
                         {"&Contents", "&About WvL2Generator..."},
                     }));
    auto* bar = view.findChild<QToolBar*>("IDR_MAINFRAME");
    ASSERT_NE(bar, nullptr);
    // Buttons are compared by object name, which is the command id, and a separator is written as
    // "-", so the grouping is checked too.
    for (QAction* a : bar->actions())
        toolbar.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
    EXPECT_EQ(toolbar, (std::vector<std::string>{"ID_RUN_L2_WIZARD", "ID_RUN_L3_WIZARD", "ID_RUN_L3_WCV_WIZARD", "-",
                                                 "ID_FILE_CLEAR_LOG", "-", "ID_HELP_FINDER", "-", "ID_APP_ABOUT", "-",
                                                 "ID_RUN_STOP"}));
    guitest::ExpectPictureButtons(bar);
    // The toolbar's tool tips and the status-bar prompts.
    const struct {
        const char* id;
        const char* prompt;
        const char* tip;
    } tips[] = {
        {"ID_FILE_CLEAR_LOG", "Clear current log.", "Clear Log"},
        {"ID_RUN_L2_WIZARD", "Run L2 generate wizard.", "L2 Wizard."},
        {"ID_RUN_L3_WIZARD", "Run L3 generate wizard.", "L3 Wizard."},
        {"ID_RUN_L3_WCV_WIZARD", "Run L3 WCV generate wizard.", "L3 WCV Wizard."},
        {"ID_RUN_STOP", "Processing stop", "Processing stop"},
        {"ID_HELP_FINDER", "TALV Manual", "TALV Manual"},
    };
    // The status tip is the longer prompt and the tool tip the short one; for the stop and manual
    // commands they are equal.
    for (const auto& t : tips) {
        EXPECT_EQ(commands->Action(t.id)->statusTip().toStdString(), t.prompt) << t.id;
        EXPECT_EQ(commands->Action(t.id)->toolTip().toStdString(), t.tip) << t.id;
    }

    view.show();
    QAction* status = commands->Action("ID_VIEW_STATUS_BAR");
    EXPECT_TRUE(status->isChecked());
    // Triggering flips the check mark and hides the bar. The events are handled before the state
    // is read, so deferred work is done by then.
    status->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.statusBar()->isHidden());
    EXPECT_FALSE(status->isChecked());
}

TEST(GeneratorWindow, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    guitest::App();
    WvL2GeneratorView view;
    // The shared check gets both the window and its table, so it can compare the two.
    guitest::ExpectWholeCommandTable(&view, view.Commands());
}
