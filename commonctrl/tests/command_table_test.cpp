// The command table: enabled and checked rules, menus, toolbar and context
// menus built from the rows, and the one coalesced refresh.
#include "WvCommonCtrl/WvCommandTable.h"

#include "WvCommonCtrl/WvCommandIcons.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSvgRenderer>
#include <QTest>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <set>

#include <string>
#include <vector>

namespace {

// State that the rows' rules and handlers share. Rows() captures it by reference, so a test
// changes a field and refreshes the table to see the effect. It must outlive the table, which is
// why the tests declare it first: locals are destroyed in reverse order.
struct State {
    bool idle = true;
    bool stopUsed = false;
    bool hasDocument = false;
    bool statusBar = true;
    // Raised by the handlers of both Open and Close, so a zero proves that neither ran.
    int handled = 0;
    // Counts calls of the shared idle rule alone. The rules of Close, Zoom In and Stop read the
    // fields directly and leave it untouched.
    int ruleCalls = 0;
};

// The order of the rows matters: menus and their entries are expected in this order, while the
// number after the menu path orders the toolbar, with -1 keeping a row off it. The closing true on
// Exit asks for the separator above it. A new row that uses the idle rule or a toolbar position
// changes the counts and lists expected below.
std::vector<WvCommand> Rows(State& s)
{
    // Copied into the Open and Exit rows, each copy still pointing at the same State, so one
    // refresh of the table adds exactly 2 to ruleCalls.
    auto idle = [&s] { ++s.ruleCalls; return s.idle; };
    return {
        {"ID_FILE_OPEN", "&Open...", "Open a file.", QKeySequence::Open, {}, "&File", 0, [&s] { ++s.handled; }, idle},
        {"ID_FILE_CLOSE", "&Close", "Close the file.", {}, {}, "&File", 1, [&s] { ++s.handled; },
         [&s] { return s.idle && s.hasDocument; }},
        {"ID_APP_EXIT", "E&xit", "Quit.", {}, {}, "&File", -1, [] {}, idle, {}, true},
        {"ID_ZOOM_IN", "Zoom &In", "Zoom in the picture\nZoom In", {}, {}, "&View/&Zoom", 3, [] {}, [&s] { return s.hasDocument; }},
        {"ID_VIEW_STATUS_BAR", "&Status Bar", "Show the status bar.", {}, {}, "&View", -1,
         [&s] { s.statusBar = !s.statusBar; }, {}, [&s] { return s.statusBar; }},
        {"ID_RUN_STOP", "Processing Stop", "Stop.", {}, {}, "&Run", 5, [&s] { s.stopUsed = true; },
         [&s] { return !s.idle && !s.stopUsed; }},
        {"ID_RUN_WIZARD", "L2 Wizard", "Not built.", {}, {}, "&Run", 4},
    };
}

}  // namespace

TEST(CommandTable, EnabledRulesFollowTheStateAsATable)
{
    // The application object has to exist before the first widget is built, since Qt aborts on a
    // widget made without one.
    guitest::App();
    QMainWindow window;
    State s;
    WvCommandTable table(Rows(s), &window);

    struct Case {
        bool idle, stopUsed, hasDocument;
        std::vector<std::string> enabled;  // every other row is disabled
    };
    // Zoom In depends on the document alone and so stays enabled during a run, while Close needs
    // an idle program as well. Status Bar has a handler but no rule and is enabled in each case;
    // L2 Wizard has no handler and is enabled in none.
    const std::vector<Case> cases = {
        {true, false, false, {"ID_FILE_OPEN", "ID_APP_EXIT", "ID_VIEW_STATUS_BAR"}},
        {true, false, true, {"ID_FILE_OPEN", "ID_FILE_CLOSE", "ID_APP_EXIT", "ID_ZOOM_IN", "ID_VIEW_STATUS_BAR"}},
        {false, false, true, {"ID_ZOOM_IN", "ID_VIEW_STATUS_BAR", "ID_RUN_STOP"}},
        {false, true, false, {"ID_VIEW_STATUS_BAR"}},
    };
    const std::vector<std::string> ids = {"ID_FILE_OPEN", "ID_FILE_CLOSE", "ID_APP_EXIT", "ID_ZOOM_IN",
                                          "ID_VIEW_STATUS_BAR", "ID_RUN_STOP", "ID_RUN_WIZARD"};
    for (const Case& c : cases) {
        s.idle = c.idle;
        s.stopUsed = c.stopUsed;
        s.hasDocument = c.hasDocument;
        // Changing the State does not touch the actions; the rules are evaluated again here,
        // before the enabled flags are compared.
        table.Refresh();
        for (const std::string& id : ids) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(table.Action(id.c_str())->isEnabled(), expected)
                << id << " idle=" << c.idle << " stopUsed=" << c.stopUsed << " doc=" << c.hasDocument;
        }
    }
    // An id without a row gives a null pointer, so callers must check before using the result.
    EXPECT_EQ(table.Action("ID_NONE"), nullptr);
}

TEST(CommandTable, ARunCommandRefreshesOnceAfterwardsAndChecksFollowTheirRule)
{
    guitest::App();
    QMainWindow window;
    State s;
    // A running program is the starting point: it enables Stop for the first half and keeps Open
    // disabled for the handler check further down.
    s.idle = false;
    WvCommandTable table(Rows(s), &window);
    table.Refresh();
    QAction* stop = table.Action("ID_RUN_STOP");
    ASSERT_TRUE(stop->isEnabled());
    stop->trigger();
    EXPECT_TRUE(s.stopUsed);
    // The refresh after a command is queued, not made inside trigger(), so the event loop must
    // turn once before Stop shows as disabled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(stop->isEnabled());

    // Many requests before the loop turns cost one refresh; a disabled row's
    // handler never runs.
    const int before = s.ruleCalls;
    // A refresh for each request would raise ruleCalls by 100 (50 times 2), so the expected 2
    // shows that the requests were merged.
    for (int i = 0; i < 50; ++i)
        table.RequestRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.ruleCalls - before, 2);  // the two rows sharing the idle rule
    table.Action("ID_FILE_OPEN")->trigger();
    EXPECT_EQ(s.handled, 0);

    QAction* status = table.Action("ID_VIEW_STATUS_BAR");
    EXPECT_TRUE(status->isCheckable());
    EXPECT_TRUE(status->isChecked());
    // Triggering a checkable action makes Qt flip its check mark, and the handler flips statusBar
    // as well. The refresh then sets the mark from the rule, so both must end up false.
    status->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.statusBar);
    EXPECT_FALSE(status->isChecked());
    EXPECT_EQ(table.Action("ID_FILE_OPEN")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(table.Action("ID_FILE_OPEN")->statusTip(), "Open a file.");
    // A prompt with its tooltip after a line break is split between them.
    EXPECT_EQ(table.Action("ID_ZOOM_IN")->statusTip(), "Zoom in the picture");
    EXPECT_EQ(table.Action("ID_ZOOM_IN")->toolTip(), "Zoom In");
}

namespace {

// Flattens a menu or toolbar into comparable strings: "-" for a separator, ">" and the caption for
// a submenu, otherwise the object name, which holds the command id. The separator test comes first
// because a separator has no useful name.
std::vector<std::string> Entries(const QList<QAction*>& actions)
{
    std::vector<std::string> out;
    for (QAction* a : actions)
        out.push_back(a->isSeparator() ? "-" : a->menu() ? ">" + a->text().toStdString()
                                                          : a->objectName().toStdString());
    return out;
}

}  // namespace

TEST(CommandTable, BuildsMenusToolbarAndContextMenusFromTheRows)
{
    guitest::App();
    QMainWindow window;
    State s;
    WvCommandTable table(Rows(s), &window);
    table.BuildMenus(window.menuBar());
    QToolBar* bar = window.addToolBar("Toolbar");
    table.BuildToolBar(bar);
    // An id without a row is left out of the context menu, so four entries asked for give three.
    QMenu* context = table.BuildContextMenu({"ID_FILE_CLOSE", "-", "ID_ZOOM_IN", "ID_UNKNOWN"}, &window);

    using V = std::vector<std::string>;
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(Entries(menus), (V{">&File", ">&View", ">&Run"}));
    EXPECT_EQ(Entries(menus[0]->menu()->actions()), (V{"ID_FILE_OPEN", "ID_FILE_CLOSE", "-", "ID_APP_EXIT"}));
    // The path "&View/&Zoom" creates View with Zoom inside it. The Zoom In row comes before Status
    // Bar, so the submenu stands first.
    EXPECT_EQ(Entries(menus[1]->menu()->actions()), (V{">&Zoom", "ID_VIEW_STATUS_BAR"}));
    EXPECT_EQ(Entries(menus[1]->menu()->actions()[0]->menu()->actions()), (V{"ID_ZOOM_IN"}));
    // Row order again: Stop comes before L2 Wizard here, although their toolbar positions 5 and 4
    // put them the other way round on the bar.
    EXPECT_EQ(Entries(menus[2]->menu()->actions()), (V{"ID_RUN_STOP", "ID_RUN_WIZARD"}));
    // Positions 0 1 | 3 4 5: the gap at 2 is a separator; order by position.
    EXPECT_EQ(Entries(bar->actions()), (V{"ID_FILE_OPEN", "ID_FILE_CLOSE", "-", "ID_ZOOM_IN", "ID_RUN_WIZARD",
                                          "ID_RUN_STOP"}));
    EXPECT_EQ(Entries(context->actions()), (V{"ID_FILE_CLOSE", "-", "ID_ZOOM_IN"}));

    // Opening a menu evaluates the rules first.
    s.hasDocument = true;
    table.Refresh();
    // No refresh follows on purpose: Close keeps its outdated enabled state, so the change seen
    // after aboutToShow can come only from opening the menu. No event processing is needed in
    // between, so that refresh is immediate and not queued.
    s.hasDocument = false;
    EXPECT_TRUE(table.Action("ID_FILE_CLOSE")->isEnabled());
    emit menus[0]->menu()->aboutToShow();
    EXPECT_FALSE(table.Action("ID_FILE_CLOSE")->isEnabled());
}

TEST(CommandTable, AToolbarButtonShowsThePictureOfItsIdWithTheTipAndAnUnknownIdStaysText)
{
    guitest::App();
    QMainWindow window;
    State s;
    std::vector<WvCommand> rows = Rows(s);
    rows.push_back({"ID_VIEW_SHADOW", "Shadow", "Show the shadow\nShadow", {}, {}, "&View", 6, [] {}});
    // This prompt has no line break and so supplies no tooltip; the expected "Zoom In" is the menu
    // text, not the prompt "Zoom in".
    rows.push_back({"id_32860", "Zoom In", "Zoom in", {}, {}, "&View", 7, [] {}});
    WvCommandTable table(std::move(rows), &window);
    table.BuildMenus(window.menuBar());
    QToolBar* bar = window.addToolBar("Toolbar");
    table.BuildToolBar(bar);

    const struct {
        const char* id;
        bool picture;
        const char* tip;
    } cases[] = {
        {"ID_FILE_OPEN", true, "Open"},  // no tip of its own: the menu text without "&" and "..."
        {"ID_ZOOM_IN", true, "Zoom In"},    // the prompt's second part
        {"ID_RUN_STOP", true, "Processing Stop"},
        {"id_32860", true, "Zoom In"},  // the workbench's numbered name
        {"ID_VIEW_SHADOW", false, "Shadow"},
        {"ID_RUN_WIZARD", false, "L2 Wizard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = table.Action(c.id);
        ASSERT_NE(action, nullptr);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(!action->icon().isNull(), c.picture);
        EXPECT_EQ(action->toolTip().toStdString(), c.tip);
        // The style is the same with or without a picture, because Qt draws the text of an
        // icon-only button whose icon is null. That is how Shadow and L2 Wizard stay readable.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        if (c.picture) {
            // The picture, not the caption, fills the button; the menus keep their texts alone.
            EXPECT_FALSE(action->isIconVisibleInMenu());
            EXPECT_FALSE(button->icon().isNull());
        }
    }
    // A row naming its own icon keeps it.
    std::vector<WvCommand> own = {{"ID_FILE_OPEN", "&Open...", "Open.", {}, ":/nowhere.png", "&File", 0, [] {}}};
    WvCommandTable ownTable(std::move(own), &window);
    // A built-in picture would have switched this flag off, as checked in the loop above, so true
    // shows that the row's own icon was not replaced. The path need not lead to a real image for
    // that.
    EXPECT_TRUE(ownTable.Action("ID_FILE_OPEN")->isIconVisibleInMenu());
}

TEST(CommandIcons, EveryGlyphIsItsOwnPictureAtBothSizes)
{
    guitest::App();
    std::set<std::string> seen;
    // Relies on the glyphs being numbered from 0 without gaps and on Exit being the last; a glyph
    // added after Exit would go untested.
    for (int g = 0; g <= static_cast<int>(WvCommandGlyph::Exit); ++g) {
        SCOPED_TRACE(g);
        const QIcon icon = WvCommandIcon(static_cast<WvCommandGlyph>(g));
        for (int side : {16, 32}) {
            const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(side, side));
            // Something is drawn, and the picture keeps a transparent margin somewhere.
            int inked = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128;
            // More than a sixteenth of the area must be over half opaque: above 16 of 256 pixels
            // at side 16, above 64 of 1024 at side 32.
            EXPECT_GT(inked, side * side / 16);
            EXPECT_LT(inked, side * side);
            if (side == 16) {
                // The raw bytes serve as the key, 16 x 16 x 4 = 1024 of them, so only pictures
                // equal in each pixel count as the same. The larger size is not entered.
                const std::string pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
                EXPECT_TRUE(seen.insert(pixels).second) << "drawn like another glyph";
            }
        }
    }
}

TEST(CommandIcons, EachPictureFileOfTheResourcesIsOneGlyphsOnTheSixteenGrid)
{
    guitest::App();
    const QStringList files = QDir(":/WvCommonCtrl/icons").entryList(QDir::Files);
    // With every glyph drawn unlike the others, as many files as glyphs leaves none unused.
    EXPECT_EQ(files.size(), static_cast<int>(WvCommandGlyph::Exit) + 1);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.endsWith(".svg"));
        const QSvgRenderer picture(":/WvCommonCtrl/icons/" + file);
        ASSERT_TRUE(picture.isValid());
        // The probes of the next test convert pixels to design units at two pixels per unit, which
        // holds only with this view box.
        EXPECT_EQ(picture.viewBoxF(), QRectF(0, 0, 16, 16));
    }
}

TEST(CommandIcons, EachGlyphShowsItsOwnColoursWhereItsShapesLie)
{
    guitest::App();
    // Probes at 32 x 32, each pixel well inside one shape of the 16-unit design
    // (pixel x covers units x/2 .. x/2 + 0.5); 0 stands for a transparent pixel.
    using G = WvCommandGlyph;
    // Colours are written as 0xAARRGGBB. Zoom In and Zoom Out are probed at the same pixel, (13,
    // 9), or unit 6.5, 4.5, where only the plus has a stroke, so swapped pictures would fail.
    const struct {
        WvCommandGlyph glyph;
        int x, y;
        QRgb colour;
    } probes[] = {
        {G::Run, 16, 16, 0xffffffff},      {G::Run, 4, 16, 0xff28963c},       // white play mark on the green disc
        {G::StopRun, 16, 16, 0xffffffff},  {G::StopRun, 16, 5, 0xffc82828},   // white bar on the red octagon
        {G::ZoomIn, 13, 9, 0xff1e5ab4},    {G::ZoomOut, 13, 9, 0xffdcebfa},   // the plus's upright, or bare glass
        {G::Play, 16, 16, 0xff1e5ab4},     {G::Pause, 16, 16, 0},             // the triangle, or the gap between bars
        {G::Pause, 10, 16, 0xff1e5ab4},    {G::Help, 5, 16, 0xff1e5ab4},      // a bar; the blue badge beside its "?"
        {G::About, 5, 16, 0xff217d32},     {G::Open, 4, 16, 0xffe6b43c},      // the green badge; the folder's front
        {G::Save, 16, 24, 0xffb4b4b4},     {G::CloseFile, 24, 25, 0xffc82828},  // the disk's label; the red cross
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(probe.glyph) << " at " << probe.x << "," << probe.y);
        const QImage image = WvCommandIcon(probe.glyph).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb got = image.pixel(probe.x, probe.y);
        if (probe.colour == 0) {
            EXPECT_EQ(qAlpha(got), 0);
            // The colour channels of a fully transparent pixel carry no meaning, so only its alpha
            // is compared.
            continue;
        }
        EXPECT_EQ(qAlpha(got), 255);
        // A tolerance of 4 per channel leaves room for rounding when drawing: a red of 0xc8, or
        // 200, passes from 196 to 204. Alpha must be exact, as the probes lie clear of the blended
        // edges.
        EXPECT_NEAR(qRed(got), qRed(probe.colour), 4);
        EXPECT_NEAR(qGreen(got), qGreen(probe.colour), 4);
        EXPECT_NEAR(qBlue(got), qBlue(probe.colour), 4);
    }
}

TEST(CommandIcons, TheIdTableNamesTheGlyphsOfTheProgramsCommands)
{
    // Several ids may share one glyph, as the first two do, and an id outside the table gives
    // nullopt instead of a default picture.
    const struct {
        const char* id;
        std::optional<WvCommandGlyph> glyph;
    } cases[] = {
        {"ID_FILE_OPEN", WvCommandGlyph::Open},         {"id_32851", WvCommandGlyph::Open},
        {"ID_RUN_STOP", WvCommandGlyph::StopRun},       {"id_32868", WvCommandGlyph::AddCircle},
        {"ID_VIEW_SEARCHBAR", WvCommandGlyph::SearchBar}, {"ID_LAYER_GO", WvCommandGlyph::GoTo},
        {"ID_UNKNOWN", std::nullopt},                   {"id_99999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(WvCommandGlyphOf(c.id), c.glyph);
    }
}
