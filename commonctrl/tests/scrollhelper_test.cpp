// The scroll helper's arithmetic as a table: each row starts from a
// 300 x 200 area over a 1000 x 800 display, acts, and is checked against
// the position, the area's scroll bars and the moves of the contents the
// rules give (t is the scroll-bar thickness, the system's metric).
#include "WvCommonCtrl/CScrollHelper.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Records every move of the contents instead of making it.
class RecordingHelper : public CScrollHelper {
public:
    // One entry per call, as the offset of the contents: negative when the position grows, because
    // scrolling right or down shifts the picture left or up.
    std::vector<QPoint> moves;

protected:
    void ScrollWindow(int dx, int dy) override { moves.emplace_back(dx, dy); }
};

// The state a row starts from. The area is declared before the helper, so the helper is destroyed
// first, while the area it is attached to still exists.
struct Fixture {
    QAbstractScrollArea area;
    RecordingHelper helper;
    int t = 0;

    Fixture()
    {
        // Without a frame the 300 x 200 of the area is shared by the viewport and the bars alone,
        // which the expected numbers count on.
        area.setFrameShape(QFrame::NoFrame);
        area.resize(300, 200);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The thickness depends on the style, so it is measured here. The rows use one t for both
        // axes, hence the check that the two bars agree.
        t = area.verticalScrollBar()->sizeHint().width();
        EXPECT_EQ(t, area.horizontalScrollBar()->sizeHint().height());
        helper.AttachWnd(&area);
        helper.SetDisplaySize(1000, 800);
        // Pending layout events have to run before the record is cleared, or moves made while
        // setting up would be counted as the row's own.
        QCoreApplication::processEvents();  // the area shows both bars
        helper.moves.clear();
    }
    // Resizes the area and also reports the new size to the helper directly, so the rescaling has
    // been done when the call returns.
    void Resize(int w, int h)
    {
        area.resize(w, h);
        helper.OnSize(0, w, h);
    }
};

// Expected values and maxima of the two bars; the test does not compare their minima or page
// steps.
struct Bars {
    int hValue, hMax, vValue, vMax;
};

// One row. The expectations are functions because t is known only once a Fixture exists. A row
// that leaves out bars gets the default, which returns no value and skips the bar checks.
struct Case {
    const char* name;
    std::function<void(Fixture&)> act;
    std::function<CSize(int t)> pos;
    std::function<std::vector<QPoint>(int t)> moves;
    std::function<std::optional<Bars>(int t)> bars = [](int) { return std::nullopt; };
};

using Moves = std::vector<QPoint>;

// Turns the wheel by delta, where 120 is one notch, and hands back the helper's answer to a caller
// that asks whether the turn was handled.
void Wheel(Fixture& f, short delta, BOOL vertical, BOOL* handled = nullptr)
{
    const BOOL result = f.helper.OnMouseWheel(0, delta, CPoint(), vertical);
    if (handled)
        *handled = result;
}

// A bar's maximum is extent + t - page. With t = 16 the starting maxima are 1000 + 16 - 300 = 716
// and 800 + 16 - 200 = 616, and these are also the furthest positions.
const Case kCases[] = {
    {"set up: pages are the window, extents grow by the other bar, bars at 0",
     [](Fixture&) {}, [](int) { return CSize(0, 0); }, [](int) { return Moves{}; },
     [](int t) { return std::optional<Bars>({0, 1000 + t - 300, 0, 800 + t - 200}); }},
    {"line right", [](Fixture& f) { f.helper.OnHScroll(SB_LINERIGHT, 0, nullptr); },
     [](int) { return CSize(80, 0); }, [](int) { return Moves{{-80, 0}}; },
     [](int t) { return std::optional<Bars>({80, 1000 + t - 300, 0, 800 + t - 200}); }},
    {"line left at the start does nothing", [](Fixture& f) { f.helper.OnHScroll(SB_LINELEFT, 0, nullptr); },
     [](int) { return CSize(0, 0); }, [](int) { return Moves{}; }},
    {"page down, then up", [](Fixture& f) {
         // A page is the window's height: 0 to 200 to 400, then back to 200, with one move
         // recorded for each step.
         f.helper.OnVScroll(SB_PAGEDOWN, 0, nullptr);
         f.helper.OnVScroll(SB_PAGEDOWN, 0, nullptr);
         f.helper.OnVScroll(SB_PAGEUP, 0, nullptr);
     },
     [](int) { return CSize(0, 200); }, [](int) { return Moves{{0, -200}, {0, -200}, {0, 200}}; }},
    {"thumb dragged beyond the last page stops at extent - page", [](Fixture& f) {
         // A slider position is cut to its own bar's range, so a bar reaching 10000 is needed to
         // hand the helper a 5000 that it must cut to 700 + t itself.
         QScrollBar wide(Qt::Horizontal);
         wide.setRange(0, 10000);
         wide.setSliderPosition(5000);
         f.helper.OnHScroll(SB_THUMBTRACK, 0, &wide);
     },
     [](int t) { return CSize(700 + t, 0); }, [](int t) { return Moves{{-(700 + t), 0}}; }},
    {"thumb position read from the area's own bar", [](Fixture& f) {
         // With no bar passed, the position comes from the area's vertical bar. Setting the slider
         // and reporting it must together give a single move of 123.
         f.area.verticalScrollBar()->setSliderPosition(123);
         f.helper.OnVScroll(SB_THUMBPOSITION, 0, nullptr);
     },
     [](int) { return CSize(0, 123); }, [](int) { return Moves{{0, -123}}; }},
    {"the bar's own step is the helper's line", [](Fixture& f) {
         // Goes through Qt's own bar actions and not the helper's handlers: a line of 80 and a
         // page of 300 add up to 380, and the contents must follow.
         f.area.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         f.area.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
     },
     [](int) { return CSize(380, 0); }, [](int) { return Moves{{-80, 0}, {-300, 0}}; },
     [](int t) { return std::optional<Bars>({380, 1000 + t - 300, 0, 800 + t - 200}); }},
    {"absolute: negative to 0, beyond to the last page", [](Fixture& f) {
         // Starts at x 80 so that the cut of -50 to 0 shows as a move of +80. From (0, 10) the
         // last call goes to (700 + t, 600 + t), which makes the vertical move 590 + t.
         f.helper.OnHScroll(SB_LINERIGHT, 0, nullptr);
         f.helper.ScrollToCustom(-50, 10);
         f.helper.ScrollToCustom(5000, 5000);
     },
     [](int t) { return CSize(700 + t, 600 + t); },
     [](int t) { return Moves{{-80, 0}, {80, -10}, {-(700 + t), -(590 + t)}}; }},
    {"doubling the zoom doubles the position", [](Fixture& f) {
         // The position scales with the zoom: (100, 50) becomes (200, 100), and the recorded move
         // is just the difference.
         f.helper.ScrollToCustom(100, 50);
         f.helper.SetZoom(2000, 1600, 200.0f);
     },
     [](int) { return CSize(200, 100); }, [](int) { return Moves{{-100, -50}, {-100, -50}}; },
     [](int t) { return std::optional<Bars>({200, 2000 + t - 300, 100, 1600 + t - 200}); }},
    {"doubling the zoom near the end is clamped to the new extent", [](Fixture& f) {
         // Height 250 leaves a vertical range of 50 + t, so the scroll ends at the bottom.
         // Doubling would give (1200, 100 + 2t), but a 1200 x 280 display ends at (900 + t, 80 +
         // t). The moves are the differences, 300 + t and 30.
         f.helper.SetDisplaySize(1000, 250);
         f.helper.ScrollToCustom(600, 50 + f.t);
         f.helper.SetZoom(1200, 280, 200.0f);
     },
     [](int t) { return CSize(900 + t, 80 + t); },
     [](int t) { return Moves{{-600, -(50 + t)}, {-(300 + t), -30}}; }},
    {"to the middle of both axes", [](Fixture& f) { f.helper.ScrollToOrigin(true, true); },
     [](int t) { return CSize((700 + t) / 2, (600 + t) / 2); },
     [](int t) { return Moves{{-(700 + t) / 2, -(600 + t) / 2}}; }},
    {"to the middle of one axis only", [](Fixture& f) { f.helper.ScrollToOrigin(false, true); },
     [](int t) { return CSize(0, (600 + t) / 2); }, [](int t) { return Moves{{0, -(600 + t) / 2}}; }},
    {"a resize rescales the position and the bars with it", [](Fixture& f) {
         // The position scales by new window size over old: 300 * 450 / 300 = 450 and 100 * 300 /
         // 200 = 150. Both lie inside the new ranges, so no clamping hides the result.
         f.helper.ScrollToCustom(300, 100);
         f.Resize(450, 300);
     },
     [](int) { return CSize(450, 150); }, [](int) { return Moves{{-300, -100}, {-150, -50}}; },
     [](int t) { return std::optional<Bars>({450, 1000 + t - 450, 150, 800 + t - 300}); }},
    {"a display no wider than the window hides that bar and scrolls back", [](Fixture& f) {
         // 200 is narrower than the 300 window, so x returns to 0 by a move of +100, while y keeps
         // its 50 and its maximum of 600 + t.
         f.helper.ScrollToCustom(100, 50);
         f.helper.SetDisplaySize(200, 800);
     },
     [](int) { return CSize(0, 50); }, [](int) { return Moves{{-100, -50}, {100, 0}}; },
     [](int t) { return std::optional<Bars>({0, 0, 50, 800 + t - 200}); }},
    {"with the whole display in view nothing scrolls", [](Fixture& f) {
         // Both sides fit, so both ranges are 0, and neither the keys nor an absolute position may
         // record a move.
         f.helper.SetDisplaySize(200, 150);
         for (int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_End})
             f.helper.KeyDown(static_cast<UINT>(key));
         f.helper.ScrollToCustom(40, 30);
     },
     [](int) { return CSize(0, 0); }, [](int) { return Moves{}; },
     [](int) { return std::optional<Bars>({0, 0, 0, 0}); }},
    {"three notches of three lines: three line steps", [](Fixture& f) { Wheel(f, -360, TRUE); },
     [](int) { return CSize(0, 240); }, [](int) { return Moves{{0, -80}, {0, -80}, {0, -80}}; }},
    {"one notch: one step; up at the start: nothing", [](Fixture& f) {
         // The upward turn is two notches, but the first already reaches 0, so the second adds no
         // move.
         Wheel(f, -120, TRUE);
         Wheel(f, 240, TRUE);
     },
     [](int) { return CSize(0, 0); }, [](int) { return Moves{{0, -80}, {0, 80}}; }},
    {"a small turn still steps once", [](Fixture& f) { Wheel(f, -30, TRUE); },
     [](int) { return CSize(0, 80); }, [](int) { return Moves{{0, -80}}; }},
    {"horizontal wheel: up goes right", [](Fixture& f) { Wheel(f, 120, FALSE); },
     [](int) { return CSize(80, 0); }, [](int) { return Moves{{-80, 0}}; }},
    {"no vertical range: the wheel is not handled", [](Fixture& f) {
         // A height of 100 fits the window. The flag starts as TRUE, so a FALSE can only come from
         // the helper. The horizontal range that remains must not take the vertical turn.
         f.helper.SetDisplaySize(1000, 100);
         BOOL handled = TRUE;
         Wheel(f, -120, TRUE, &handled);
         EXPECT_FALSE(handled);
     },
     [](int) { return CSize(0, 0); }, [](int) { return Moves{}; }},
    {"keys", [](Fixture& f) {
         // End and Home page sideways by 300, while the page keys move by 200 vertically. Nine
         // keys give eight moves, since A is ignored, and the sequence ends where it began.
         for (int key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up,
                         Qt::Key_Home, Qt::Key_PageUp, Qt::Key_A})
             f.helper.KeyDown(static_cast<UINT>(key));
     },
     [](int) { return CSize(0, 0); },
     [](int) {
         return Moves{{0, -200}, {-300, 0}, {-80, 0}, {0, -80}, {80, 0}, {0, 80}, {300, 0}, {0, 200}};
     }},
};

// Runs the table with a new Fixture for each row, so rows do not depend on their order. The wheel
// setting belongs to the whole application and stays in force after this test.
TEST(ScrollHelperTest, Arithmetic)
{
    guitest::App();
    QApplication::setWheelScrollLines(3);  // the usual setting, whatever the desktop's
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.act(f);
        EXPECT_EQ(f.helper.GetScrollPos(), c.pos(f.t));
        EXPECT_EQ(f.helper.moves, c.moves(f.t));
        // Rows that give no bar values are checked by position and moves alone.
        if (const auto bars = c.bars(f.t)) {
            EXPECT_EQ(f.area.horizontalScrollBar()->value(), bars->hValue);
            EXPECT_EQ(f.area.horizontalScrollBar()->maximum(), bars->hMax);
            EXPECT_EQ(f.area.verticalScrollBar()->value(), bars->vValue);
            EXPECT_EQ(f.area.verticalScrollBar()->maximum(), bars->vMax);
        }
    }
}

// With no window attached the page stays (0, 0), so there is nothing to scroll within: scroll
// calls change nothing, while the display size is still stored, here the one SetZoom gave last.
TEST(ScrollHelperTest, WithoutAWindowOnlyStores)
{
    guitest::App();
    RecordingHelper helper;
    helper.SetDisplaySize(1000, 800);
    helper.SetZoom(500, 400, 50.0f);
    helper.OnHScroll(SB_PAGERIGHT, 0, nullptr);
    helper.ScrollToCustom(10, 10);
    EXPECT_FALSE(helper.OnMouseWheel(0, -120, CPoint(), TRUE));
    EXPECT_EQ(helper.GetDisplaySize(), CSize(500, 400));
    EXPECT_EQ(helper.GetScrollPos(), CSize(0, 0));
    EXPECT_EQ(helper.GetPageSize(), CSize(0, 0));
    EXPECT_TRUE(helper.moves.empty());
    // Unlike the scrolling calls, this stores the position as given, without clamping it to a
    // range.
    helper.SetScrollPos(CSize(7, 9));
    EXPECT_EQ(helper.GetScrollPos(), CSize(7, 9));
}

}  // namespace
