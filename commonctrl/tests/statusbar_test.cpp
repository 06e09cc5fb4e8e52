// The extended status bar: panes inserted and removed at run time keep the
// other panes' ids, styles, widths and texts; hosted controls follow their
// panes when the bar changes size and go with their pane.
#include "WvCommonCtrl/WvStatusBarEx.h"

#include "WvCommonCtrl/WvZoomCombo.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

namespace {

// A pane's observable state as plain values. The defaulted comparison covers the four fields, so a
// test that compares lists notices a change in a pane it did not touch.
struct PaneState {
    UINT id;
    int width;
    UINT style;
    std::string text;
    bool operator==(const PaneState&) const = default;
};

// Found by gtest through argument lookup, so a failed comparison prints readable panes instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const PaneState& p)
{
    return os << "{" << p.id << ", " << p.width << ", " << p.style << ", \"" << p.text << "\"}";
}

// Reads panes by index until GetStatusPane refuses one, so the list also shows the number of panes
// and their order. The text is copied into a std::string before the next call refills the same
// pane object.
std::vector<PaneState> Panes(const WvStatusBarEx& bar)
{
    std::vector<PaneState> panes;
    WvStatusBarPane pane;
    for (int i = 0; bar.GetStatusPane(i, pane); ++i)
        panes.push_back({pane.m_nID, pane.m_cxText, pane.m_nStyle, pane.m_strText.GetString()});
    return panes;
}

// A frame with the bar showing panes 10, 11, 12, each with its own width,
// style and text.
struct Frame {
    // The window owns the bar once setStatusBar has run, which is why the bar is a plain pointer
    // that this struct does not delete.
    QMainWindow window;
    WvStatusBarEx* bar = new WvStatusBarEx;

    Frame()
    {
        window.setStatusBar(bar);
        const UINT ids[] = {10, 11, 12};
        bar->SetIndicators(ids, 3);
        // Panes 11 and 12 get a style and a width that differ from each other and from pane 10,
        // which keeps what SetIndicators gave it. A mix-up of state between panes therefore shows.
        bar->SetPaneInfo(1, 11, SBPS_POPOUT, 70);
        bar->SetPaneInfo(2, 12, SBPS_NOBORDERS, 90);
        bar->SetPaneText(0, "ready");
        bar->SetPaneText(1, "x: 12");
        bar->SetPaneText(2, "y: 34");
        window.resize(800, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

const PaneState kP10{10, WvStatusBarEx::kDefaultWidth, SBPS_STRETCH, "ready"};
const PaneState kP11{11, 70, SBPS_POPOUT, "x: 12"};
const PaneState kP12{12, 90, SBPS_NOBORDERS, "y: 34"};

// What AddIndicator must create: 50 wide, normal style and no text, whatever its neighbours look
// like.
PaneState Fresh(UINT id) { return {id, 50, SBPS_NORMAL, ""}; }

TEST(StatusBarTest, InsertedPanesGoWhereAskedAndTheOthersKeepTheirState)
{
    Frame frame;
    ASSERT_EQ(Panes(*frame.bar), (std::vector<PaneState>{kP10, kP11, kP12}));
    struct Step {
        // The index asked for, which may lie outside the bar. With four panes, 7 puts the new one
        // at index 3, before the last; -3 puts it in front; with six panes, 6 equals the count and
        // appends.
        int index;
        UINT id;
        BOOL result;
        std::vector<PaneState> after;
    };
    // Each step continues from the one before it.
    const Step steps[] = {
        {1, 20, TRUE, {kP10, Fresh(20), kP11, kP12}},
        {7, 21, TRUE, {kP10, Fresh(20), kP11, Fresh(21), kP12}},  // past the end: before the last pane
        {-3, 22, TRUE, {Fresh(22), kP10, Fresh(20), kP11, Fresh(21), kP12}},
        {2, 11, FALSE, {Fresh(22), kP10, Fresh(20), kP11, Fresh(21), kP12}},  // an id already there
        {6, 23, TRUE, {Fresh(22), kP10, Fresh(20), kP11, Fresh(21), kP12, Fresh(23)}},  // the count appends
    };
    // The whole list is compared after every step, so a refused insertion must also leave the bar
    // unchanged.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "AddIndicator(" << s.index << ", " << s.id << ")");
        EXPECT_EQ(frame.bar->AddIndicator(s.index, s.id), s.result);
        EXPECT_EQ(Panes(*frame.bar), s.after);
    }
    frame.bar->RemovePane(20);
    frame.bar->RemovePane(99);  // not there: nothing changes
    EXPECT_EQ(Panes(*frame.bar), (std::vector<PaneState>{Fresh(22), kP10, kP11, Fresh(21), kP12, Fresh(23)}));

    WvStatusBarPane pane;
    EXPECT_FALSE(frame.bar->GetStatusPane(-1, pane));
    // Seven panes less pane 20 leaves six, so 6 is the first index past the end.
    EXPECT_FALSE(frame.bar->GetStatusPane(6, pane));
    // Index 2 is now pane 11. Setting its width must leave its style and text alone.
    frame.bar->SetPaneWidth(2, 33);
    EXPECT_EQ(Panes(*frame.bar)[2], (PaneState{11, 33, SBPS_POPOUT, "x: 12"}));

    // On screen, too: the panes in their order with their widths.
    QTest::qWait(10);
    for (int i = 1; i < frame.bar->GetCount(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = frame.bar->GetItemRect(i);
        // QRect::right() is the last pixel inside: a pane at x 0 that is 50 wide ends at 49. The +
        // 1 gives the first pixel after the pane, and the spacing follows from there.
        EXPECT_EQ(r.left(), frame.bar->GetItemRect(i - 1).right() + 1 + WvStatusBarEx::kSpacing);
        // Pane 10 sits at index 1 after the changes above. Its drawn width depends on the window,
        // so it is not compared with the stored one.
        if (i != 1) {  // pane 10 stretches
            EXPECT_EQ(r.width(), Panes(*frame.bar)[i].width);
        }
    }
    EXPECT_EQ(frame.bar->findChild<QWidget*>("pane_21")->geometry().width(), 50);
}

// Where a hosted control must lie for the pane's rectangle r.
QRect Fitted(const QRect& r)
{
    // The inset is taken off both sides. With an inset of i, a pane 120 wide leaves 120 - 2i for
    // the control, which sits 2 pixels higher than the pane at the same height.
    const int inset = WvStatusBarEx::kBorderH + WvStatusBarEx::kSpacing;
    return QRect(r.left() + inset, r.top() - 2, r.width() - 2 * inset, r.height());
}

TEST(StatusBarTest, ControlsFollowTheirPanesAndGoWithThem)
{
    // The controls are held in QPointers, which turn null when the object is deleted, so the test
    // can tell which of them the bar destroyed.
    Frame frame;
    QPointer<WvZoomCombo> combo = frame.bar->AddComboBoxPane(&frame.window, 1, 2, CRect(0, 0, 110, 500));
    ASSERT_FALSE(combo.isNull());
    QPointer<WvStatusBarLogPane> logo = frame.bar->AddLogPane(4, 30, "TALV", 0);
    QPointer<QWidget> mine = new QWidget;

    EXPECT_EQ(frame.bar->GetItemID(1), 2u);
    // The asked width, unless the combo needs more to show "1000%, 1:50m" whole.
    const int inset = WvStatusBarEx::kBorderH + WvStatusBarEx::kSpacing;
    EXPECT_EQ(Panes(*frame.bar)[1].width, std::max(110, combo->minimumSizeHint().width() + 2 * inset));
    EXPECT_GE(combo->width(), combo->minimumSizeHint().width());
    EXPECT_EQ(Panes(*frame.bar)[1].style & SBPS_NOBORDERS, SBPS_NOBORDERS);
    EXPECT_EQ(frame.bar->CommandToIndex(30), 4);
    EXPECT_EQ(Panes(*frame.bar)[4].width, 120) << "width 0 makes 120";
    EXPECT_EQ(logo->objectName(), "idc_120");
    EXPECT_EQ(logo->GetLogoText(), CString("TALV"));
    EXPECT_EQ(logo->GetLogoFont().family(), "Arial");
    EXPECT_EQ(logo->GetLogoFont().pixelSize(), 18);
    EXPECT_TRUE(logo->GetLogoFont().bold());
    EXPECT_TRUE(logo->GetLogoFont().italic());
    // Inserting at 0 moves the combo's pane from index 1 to 2 and the logo's from 4 to 5. From
    // here on panes are looked up by id.
    ASSERT_TRUE(frame.bar->AddIndicator(0, 40));
    // FALSE leaves the ownership with the caller, which decides what happens when the pane or the
    // bar goes.
    ASSERT_TRUE(frame.bar->AddControl(mine, 40, FALSE));

    struct Case {
        const char* name;
        UINT pane;
        QPointer<QWidget> control;
    };
    const std::vector<Case> hosted = {{"combo", 2, combo.data()}, {"logo", 30, logo.data()}, {"caller's", 40, mine}};
    // Both growing and shrinking are covered, starting with the size the window already has.
    for (int width : {800, 1100, 640}) {
        frame.window.resize(width, 400);
        // Lets the resize and layout events run, since the controls are placed in response to
        // them.
        QTest::qWait(20);
        for (const Case& c : hosted) {
            SCOPED_TRACE(testing::Message() << c.name << " at width " << width);
            // The argument is the pane's id, not its index.
            EXPECT_EQ(frame.bar->GetPanControl(static_cast<int>(c.pane))->m_pControl, c.control);
            EXPECT_EQ(c.control->geometry(), Fitted(frame.bar->GetItemRect(frame.bar->CommandToIndex(c.pane))));
        }
    }

    // A pane hosts one control, and only a pane that exists.
    QWidget spare;
    // Pane 2 exists but already holds the combo, and there is no pane 77; both calls must be
    // refused.
    EXPECT_FALSE(frame.bar->AddControl(&spare, 2, FALSE));
    EXPECT_FALSE(frame.bar->AddControl(&spare, 77, FALSE));
    EXPECT_EQ(frame.bar->GetPanControl(77), nullptr);

    frame.bar->RemovePane(2);
    EXPECT_TRUE(combo.isNull()) << "the bar's own control goes with its pane";
    EXPECT_EQ(frame.bar->CommandToIndex(2), -1);
    EXPECT_EQ(frame.bar->GetPanControl(2), nullptr);
    QTest::qWait(20);
    // The combo's entry is left out because its pointer is null by now. The other two must match
    // the places their panes moved to.
    for (const Case& c : {hosted[1], hosted[2]})
        EXPECT_EQ(c.control->geometry(), Fitted(frame.bar->GetItemRect(frame.bar->CommandToIndex(c.pane))))
            << c.name << " fitted again";

    frame.bar->RemovePane(40);
    ASSERT_FALSE(mine.isNull()) << "a control the bar does not own stays";
    // Without a parent no widget will delete the control, so it is the test's to reuse or destroy.
    EXPECT_EQ(mine->parentWidget(), nullptr);
    frame.bar->AddIndicator(0, 40);
    ASSERT_TRUE(frame.bar->AddControl(mine, 40, FALSE));
    frame.window.setStatusBar(nullptr);  // the window deletes its old bar
    // The window removes its old bar with deleteLater, and no event loop is running here to carry
    // that out, so the deferred deletions are delivered by hand. The frame's bar pointer must not
    // be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(logo.isNull());
    ASSERT_FALSE(mine.isNull());
    // The control outlived the bar and has no parent, so the test deletes it.
    delete mine.data();
}

// An empty bar has no last pane to insert before, so an index below, at or beyond the count must
// give the same single pane. The bar is never shown or put into a window.
TEST(StatusBarTest, ABarWithoutPanesTakesTheFirstWhereverAsked)
{
    for (int index : {-1, 0, 5}) {
        WvStatusBarEx bar;
        EXPECT_TRUE(bar.AddIndicator(index, 7)) << index;
        EXPECT_EQ(Panes(bar), std::vector<PaneState>{Fresh(7)}) << index;
    }
}

TEST(StatusBarTest, AnEmptyRectangleMakesAHundredPixelCombo)
{
    Frame frame;
    WvZoomCombo* combo = frame.bar->AddComboBoxPane(&frame.window, 1, 2, CRect());
    ASSERT_NE(combo, nullptr);
    // The inset counts twice because the pane must hold the combo and the margins on both sides of
    // it.
    const int inset = WvStatusBarEx::kBorderH + WvStatusBarEx::kSpacing;
    EXPECT_EQ(Panes(*frame.bar)[1].width, std::max(100, combo->minimumSizeHint().width() + 2 * inset));
    EXPECT_EQ(combo->objectName(), "idc_2");
    EXPECT_GT(combo->count(), 0);
}

TEST(StatusBarTest, TheLogoIsDrawnEngraved)
{
    Frame frame;
    WvStatusBarLogPane* logo = frame.bar->AddLogPane(3, 30, "IIIIIIII", 200);
    QTest::qWait(20);
    const QImage image = logo->grab().toImage();
    const QRgb face = logo->palette().color(QPalette::Button).rgb();
    const QRgb shadow = logo->palette().color(QPalette::Dark).rgb();
    const QRgb light = logo->palette().color(QPalette::Light).rgb();
    // If the palette gave both the same colour, the two boxes below could not be told apart.
    ASSERT_NE(shadow, light);
    // The corner is background; the text's pixels are shadow, and the light
    // copy shows only to the right of and below them.
    EXPECT_EQ(image.pixel(0, 0), face);
    // Both start empty and grow to the bounding box of their colour, one pixel at a time.
    QRect shadowBox, lightBox;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Exact matches only: a pixel blended at a letter's edge belongs to neither box.
            if (image.pixel(x, y) == shadow)
                shadowBox |= QRect(x, y, 1, 1);
            else if (image.pixel(x, y) == light)
                lightBox |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(shadowBox.isEmpty());
    ASSERT_FALSE(lightBox.isEmpty());
    // The light copy is offset to the right and down, so its box must reach beyond the shadow's on
    // those two sides.
    EXPECT_GT(lightBox.right(), shadowBox.right());
    EXPECT_GT(lightBox.bottom(), shadowBox.bottom());
    EXPECT_LT(shadowBox.left(), 20) << "left-aligned";
    EXPECT_NEAR(shadowBox.center().y(), image.height() / 2, 3) << "centred vertically";
}

}  // namespace
