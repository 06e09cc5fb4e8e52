// The rows every program carries, as the kit makes them: ids (the usual
// ones or the program's own), bar toggles with their check marks, Exit
// closing the frame, About showing its two texts, and the Window rows
// arranging the windows with or without leaving the tabs.
#include "WvCommonCtrl/WvFrameCommands.h"

#include "WvCommonCtrl/WvMdiFrame.h"

#include "TalvTest/CommandTableCheck.h"
#include "TalvTest/GuiTest.h"

#include <gtest/gtest-spi.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

// Builds a frame with six command rows made by the wvkit functions, then reaches those rows
// through the QAction the command table holds for each id. KitFrame hands the rows to
// SetCommands() in its constructor, and Command() finds an action again by id. The tests read or
// trigger the actions and compare the frame's bars, dialog and sub-windows with what the rows
// promise. Commands()->Refresh() has to run before a check mark or an enabled state is read, as
// both follow the frame's current state. The last test needs no KitFrame: it builds small tables
// on a bare QMainWindow.
class KitFrame : public WvMdiFrame {
public:
    explicit KitFrame(bool toWindows)
    {
        // Only the status bar row names its own id; the others take the kit's usual one. The rows
        // numbered 2 and 3 become toolbar buttons, while -1 or no number keeps a row off the
        // toolbar.
        SetCommands({
            wvkit::ExitCommand(this, {"E&xit", "Quit the application", "&File", -1, true}),
            wvkit::ToolbarCommand({"&Toolbar", "Show or hide the toolbar\nToggle ToolBar", "&View"},
                                  [this] { return MainToolBar(); }),
            wvkit::StatusBarCommand(this, {"&Status Bar", "Show or hide the status bar", "&View", -1, false, "id_59393"}),
            wvkit::ArrangeCommand(this, WvArrange::Cascade, {"&Cascade", "Cascade", "&Window"}, toWindows),
            wvkit::ArrangeCommand(this, WvArrange::TileVertically, {"Tile &Vertically", "Tile", "&Window", 2},
                                  toWindows, [this] { return !MdiArea()->subWindowList().isEmpty(); }),
            wvkit::AboutCommand(this, {"&About", "Program information", "&Help", 3}, "About Test", "Test v1\nOwner"),
        });
        statusBar()->showMessage("Ready");
        resize(600, 400);
    }
    // Null for an id the table does not hold, so callers check before they use the result.
    QAction* Command(const char* id) const { return Commands()->Action(id); }
};

TEST(FrameCommands, RowsCarryTheirIdsWordsAndPlaces)
{
    guitest::App();
    KitFrame frame(true);
    struct Case {
        const char* id;
        const char* text;
        const char* statusTip;
        const char* toolTip;
        bool checkable;
    };
    // A newline splits the description into status tip and tool tip. Without one the tool tip is
    // the menu text less its ampersand: "Tile &Vertically" gives "Tile Vertically".
    const Case cases[] = {
        {"ID_APP_EXIT", "E&xit", "Quit the application", "Exit", false},
        {"ID_VIEW_TOOLBAR", "&Toolbar", "Show or hide the toolbar", "Toggle ToolBar", true},
        {"id_59393", "&Status Bar", "Show or hide the status bar", "Status Bar", true},
        {"ID_WINDOW_CASCADE", "&Cascade", "Cascade", "Cascade", false},
        {"ID_WINDOW_TILE_VERT", "Tile &Vertically", "Tile", "Tile Vertically", false},
        {"ID_APP_ABOUT", "&About", "Program information", "About", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = frame.Command(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->statusTip(), c.statusTip);
        EXPECT_EQ(action->toolTip(), c.toolTip);
        EXPECT_EQ(action->isCheckable(), c.checkable);
    }
    // The row's own id replaces the usual one; it is not a second name for the same row.
    EXPECT_EQ(frame.Command("ID_VIEW_STATUS_BAR"), nullptr);
    // Tile Vertically and About on the toolbar, a gap between them.
    QStringList buttons;
    for (QAction* a : frame.MainToolBar()->actions())
        buttons << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(buttons, (QStringList{"ID_WINDOW_TILE_VERT", "ID_APP_ABOUT"}));
}

TEST(FrameCommands, BarRowsToggleTheirBarAndShowWhetherItIsUp)
{
    guitest::App();
    KitFrame frame(true);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    struct Case {
        const char* id;
        QWidget* bar;
    };
    const Case cases[] = {{"ID_VIEW_TOOLBAR", frame.MainToolBar()}, {"id_59393", frame.statusBar()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = frame.Command(c.id);
        // The mark is brought up to date from the bar here, so it is refreshed before every look
        // at isChecked().
        frame.Commands()->Refresh();
        EXPECT_TRUE(action->isChecked());
        action->trigger();
        frame.Commands()->Refresh();
        // isHidden() tells whether the bar itself was hidden, whatever the state of the frame
        // around it.
        EXPECT_TRUE(c.bar->isHidden());
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        frame.Commands()->Refresh();
        EXPECT_FALSE(c.bar->isHidden());
        EXPECT_TRUE(action->isChecked());
    }
}

TEST(FrameCommands, ExitClosesTheFrameAndAboutShowsItsTexts)
{
    guitest::App();
    KitFrame frame(true);
    frame.show();
    QString caption, text;
    // The trigger blocks while the dialog is up, so the second function reads the texts and must
    // close the dialog for the first to return.
    guitest::RunModal(
        [&] {
            frame.Command("ID_APP_ABOUT")->trigger();
            return 0;
        },
        [&](QDialog* dialog) {
            caption = dialog->windowTitle();
            // Without the label the text stays empty, and the comparison below fails instead of
            // the test crashing.
            if (auto* label = dialog->findChild<QLabel*>("idc_1216"))
                text = label->text();
            dialog->accept();
        });
    EXPECT_EQ(caption, "About Test");
    EXPECT_EQ(text, "Test v1\nOwner");
    frame.Command("ID_APP_EXIT")->trigger();
    EXPECT_FALSE(frame.isVisible());
}

TEST(FrameCommands, WindowRowsArrangeAndLeaveTheTabsOnlyWhenAsked)
{
    guitest::App();
    for (bool toWindows : {true, false}) {
        SCOPED_TRACE(toWindows);
        KitFrame frame(toWindows);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.Commands()->Refresh();
        // With no sub-windows the row's own condition, a non-empty subWindowList(), is false.
        EXPECT_FALSE(frame.Command("ID_WINDOW_TILE_VERT")->isEnabled());
        for (int i = 0; i < 2; ++i)
            frame.MdiArea()->addSubWindow(new QLabel("window"))->show();
        // The condition is asked again only on a refresh; without it the row would still be
        // disabled.
        frame.Commands()->Refresh();
        ASSERT_TRUE(frame.Command("ID_WINDOW_TILE_VERT")->isEnabled());
        frame.Command("ID_WINDOW_TILE_VERT")->trigger();
        // The area starts out tabbed, so false means the view mode is left as it was.
        EXPECT_EQ(frame.MdiArea()->viewMode(), toWindows ? QMdiArea::SubWindowView : QMdiArea::TabbedView);
        if (toWindows) {
            // Side by side, each the area's height.
            const QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList();
            const QRect area = frame.MdiArea()->viewport()->rect();
            EXPECT_EQ(windows[0]->height(), area.height());
            EXPECT_EQ(windows[0]->width() + windows[1]->width(), area.width());
        }
    }
}

// The check every program's table passes finds an id twice and a menu
// command the menus do not reach.
TEST(FrameCommands, TheTableCheckFindsAnIdTwiceAndAnUnreachableCommand)
{
    guitest::App();
    struct Case {
        const char* second;
        bool menus;
        const char* said;
    };
    // Each case breaks one rule only: the first repeats an id with the menus built, the second has
    // two different ids but no menus.
    const Case cases[] = {{"ID_FILE_OPEN", true, "twice in the table"}, {"ID_FILE_CLOSE", false, "not in the menus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        QMainWindow frame;
        // Without menus only the second row asks to be in one.
        WvCommandTable table({{"ID_FILE_OPEN", "&Open", "Open", {}, {}, c.menus ? "&File" : "", -1, [] {}},
                              {c.second, "&Close", "Close", {}, {}, "&File", -1, [] {}}},
                             &frame);
        if (c.menus)
            table.BuildMenus(frame.menuBar());
        // EXPECT_NONFATAL_FAILURE wants exactly one failure containing the text, so a case that
        // broke both rules would not pass.
        EXPECT_NONFATAL_FAILURE(guitest::ExpectWholeCommandTable(&frame, &table), c.said);
    }
}

}  // namespace
