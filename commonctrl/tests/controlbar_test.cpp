// Three bars in an offscreen main window: docked at every edge, floated,
// held at their minimums, hidden by the close button and shown again; the
// gripper, close button and caption checked by probe pixels worked out
// from the drawing rules; the sizes kept in the profile.
#include "WvCommonCtrl/WvControlBarCF.h"
#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvViewBar.h"

#include "WvUtil/WvQtBridge.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Builds one main window with three kinds of dockable bar and checks their docking state, geometry
// and painted pixels. The fixture makes the window, bars and edit lines anew for each test. The
// tests move the bars with Qt's own dock calls and run Settle before reading geometry or focus,
// because both change through queued events. Expected pixel positions are computed from the
// gripper's current width or height, not from a stored image. The profile test stands apart: it
// uses its own window, which it does not show, over an isolated store.
QColor Palette(QPalette::ColorRole role) { return QApplication::palette().color(role); }

// The bars and edit lines are plain pointers owned through Qt's parent chain, so destroying frame
// destroys them and no test may delete one. Each test starts with tree at the left and with
// caption and view sharing the right side.
class BarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No QWidget can be constructed before the application object exists, so this comes before
        // the main window.
        guitest::App();
        frame = std::make_unique<QMainWindow>();
        frame->setCentralWidget(new QWidget);
        frame->resize(1000, 800);
        tree = new WvControlBarG(frame.get());
        ASSERT_TRUE(tree->Create("DataSet", frame.get(), 1, 100));
        tree->setWidget(new QWidget);
        caption = new WvControlBarCF(frame.get());
        ASSERT_TRUE(caption->Create("Mouse Information.", frame.get(), 1, 101));
        edit = new QLineEdit;
        caption->setWidget(Form(edit));
        view = new WvViewBar(frame.get());
        form = new QLineEdit;
        // Unlike the other two bars, the view bar gets its size and its content in Create, so
        // there is no setWidget call for it. The 220 by 300 given here is what later tests expect
        // as its side and floating size.
        ASSERT_TRUE(view->Create(CSize(220, 300), frame.get(), Form(form), "Navigation", 1, 102));
        frame->addDockWidget(Qt::LeftDockWidgetArea, tree);
        frame->addDockWidget(Qt::RightDockWidgetArea, caption);
        frame->addDockWidget(Qt::RightDockWidgetArea, view);
        frame->show();
        // Grabs, clicks and focus changes need a window that is really on screen, so a window that
        // is not exposed in time ends the setup here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        Settle();
    }

    // A form holding one edit line, free to take any size.
    static QWidget* Form(QLineEdit* line)
    {
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(line);
        layout->addStretch();
        return form;
    }

    static void Settle()
    {
        // Handling one batch of events can queue more, such as a layout request that leads to a
        // resize, so a single pass may stop halfway. processEvents does not wait, so a change that
        // hangs on a later timer is not covered.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Moves the rectangle into the window's coordinates, so that widgets with different parents
    // can be compared. The window must be an ancestor of w, as mapTo requires.
    QRect InFrame(QWidget* w) const { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); }

    std::unique_ptr<QMainWindow> frame;
    WvControlBarG* tree = nullptr;
    WvControlBarCF* caption = nullptr;
    WvViewBar* view = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* form = nullptr;
};

TEST_F(BarsTest, DocksAtEveryEdgeWithItsGripperAlongTheEdge)
{
    // Each row ties a Qt area to its dock bar id, its orientation and the one edge flag for the
    // side facing the central widget. A bar at the top, for example, has its flag at the bottom.
    const struct {
        Qt::DockWidgetArea area;
        UINT id;
        bool horz;
        DWORD edge;
    } cases[] = {
        {Qt::TopDockWidgetArea, AFX_IDW_DOCKBAR_TOP, true, SCBS_EDGEBOTTOM},
        {Qt::LeftDockWidgetArea, AFX_IDW_DOCKBAR_LEFT, false, SCBS_EDGERIGHT},
        {Qt::RightDockWidgetArea, AFX_IDW_DOCKBAR_RIGHT, false, SCBS_EDGELEFT},
        {Qt::BottomDockWidgetArea, AFX_IDW_DOCKBAR_BOTTOM, true, SCBS_EDGETOP},
    };
    // The casts give the braced list one element type; without them the loop would not compile.
    for (WvControlBarG* bar : {tree, static_cast<WvControlBarG*>(caption), static_cast<WvControlBarG*>(view)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(bar->windowTitle().toStdString() + " at " + std::to_string(c.id));
            // A bar that is already docked is moved by this call. The last case is the bottom
            // edge, so each finished bar stays there while the next one goes round.
            frame->addDockWidget(c.area, bar);
            Settle();
            EXPECT_EQ(bar->GetDockBarID(), c.id);
            EXPECT_EQ(bar->IsHorzDocked(), c.horz ? TRUE : FALSE);
            EXPECT_EQ(bar->IsVertDocked(), c.horz ? FALSE : TRUE);
            // The mask drops the other style bits, and the equality then demands exactly the one
            // edge flag, so a flag left over from the previous edge fails the test.
            EXPECT_EQ(bar->GetSCBStyle() & SCBS_EDGEALL, c.edge);
            const QRect r = InFrame(bar);
            const QRect centre = InFrame(frame->centralWidget());
            switch (c.area) {
            case Qt::TopDockWidgetArea:
                // QRect::bottom() is the last row inside the rectangle, not the one after it. A
                // bar in rows 0 to 99 has bottom 99, and a centre starting at row 100 passes.
                EXPECT_LE(r.bottom(), centre.top());
                break;
            case Qt::LeftDockWidgetArea:
                EXPECT_LE(r.right(), centre.left());
                break;
            case Qt::RightDockWidgetArea:
                EXPECT_GE(r.left(), centre.right());
                break;
            default:
                EXPECT_GE(r.top(), centre.bottom());
            }
            // The width across the edge is the placement's kept size.
            const CSize kept = c.horz ? bar->GetHorzSize() : bar->GetVertSize();
            // Only the size across the edge is compared, since the layout stretches the other one.
            // The view bar at the left, with a kept size of 220 by 300, must be 220 wide whatever
            // its height.
            EXPECT_EQ(c.horz ? r.height() : r.width(), c.horz ? kept.cy : kept.cx);
            QWidget* gripper = bar->GetGripper();
            ASSERT_NE(gripper, nullptr);
            EXPECT_TRUE(gripper->isVisible());
            const QRect g = InFrame(gripper);
            if (c.horz) {
                // At the top and bottom edges the band stands upright, so its 14 pixels are a
                // width; at the sides they are a height.
                EXPECT_EQ(g.width(), 14);
                EXPECT_EQ(g.left(), r.left()) << "upright band at the bar's left";
                EXPECT_EQ(g.height(), r.height());
            } else {
                EXPECT_EQ(g.height(), 14);
                EXPECT_EQ(g.top(), r.top()) << "band along the bar's top";
                EXPECT_EQ(g.width(), r.width());
            }
            const QRect content = InFrame(bar->widget());
            // With a band from x 0 to 13, g.right() is 13 and content starting at 14 passes. The
            // content must not lie under the gripper.
            EXPECT_TRUE(c.horz ? content.left() >= g.right() : content.top() >= g.bottom());
        }
    }
}

TEST_F(BarsTest, FloatsWithoutGripperAndDocksBackWithIt)
{
    EXPECT_EQ(view->GetFloatSize(), CSize(220, 300));
    view->setFloating(true);
    Settle();
    EXPECT_TRUE(view->IsFloating());
    EXPECT_EQ(view->GetDockBarID(), AFX_IDW_DOCKBAR_FLOAT);
    EXPECT_FALSE(view->HasGripper());
    EXPECT_EQ(view->GetGripper(), nullptr);
    EXPECT_EQ(view->titleBarWidget(), nullptr) << "the floating window's own title";
    EXPECT_EQ(view->size(), QSize(220, 300));
    // The new size differs from the one given to Create, so the check after the second float can
    // pass only if the user's size was kept through docking.
    view->resize(260, 330);
    Settle();
    view->setFloating(false);
    Settle();
    EXPECT_EQ(view->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
    ASSERT_NE(view->GetGripper(), nullptr);
    EXPECT_TRUE(view->GetGripper()->isVisible());
    view->setFloating(true);
    Settle();
    EXPECT_EQ(view->size(), QSize(260, 330)) << "the floating size is kept";

    // A double click on the gripper floats a docked bar.
    QWidget* gripper = tree->GetGripper();
    ASSERT_NE(gripper, nullptr);
    // The tree is docked at the left, so its gripper is a band 14 pixels high: y 7 is its middle,
    // and half the width keeps clear of the close button at the right end.
    QTest::mouseDClick(gripper, Qt::LeftButton, {}, QPoint(gripper->width() / 2, 7));
    Settle();
    EXPECT_TRUE(tree->IsFloating());
}

TEST_F(BarsTest, NeverSmallerThanTheMinimum)
{
    tree->SetMinSize(CSize(150, 120));
    // One pixel is far below the minimum, so the bar must stop at exactly 150, and the kept side
    // size must follow the clamped width rather than the request.
    frame->resizeDocks({tree}, {1}, Qt::Horizontal);
    Settle();
    EXPECT_EQ(tree->width(), 150);
    EXPECT_EQ(tree->GetVertSize().cx, 150);
    frame->resizeDocks({tree}, {300}, Qt::Horizontal);
    Settle();
    EXPECT_EQ(tree->width(), 300);
    EXPECT_EQ(tree->GetVertSize().cx, 300) << "the user's width is kept";
    // Side and top-or-bottom sizes are kept apart. Shrinking the bar to its minimum height at the
    // bottom must leave the 300 pixel side width alone.
    frame->addDockWidget(Qt::BottomDockWidgetArea, tree);
    Settle();
    frame->resizeDocks({tree}, {1}, Qt::Vertical);
    Settle();
    EXPECT_EQ(tree->height(), 120);
    frame->addDockWidget(Qt::LeftDockWidgetArea, tree);
    Settle();
    EXPECT_EQ(tree->width(), 300) << "docked again at the side, its side width comes back";
    tree->setFloating(true);
    Settle();
    // There is no Settle before the check, so the minimum must already hold when resize returns.
    tree->resize(10, 10);
    EXPECT_EQ(tree->size(), QSize(150, 120));
}

TEST_F(BarsTest, CloseButtonHidesAndTheToggleShowsAgain)
{
    for (WvControlBarG* bar : {tree, static_cast<WvControlBarG*>(caption), static_cast<WvControlBarG*>(view)}) {
        SCOPED_TRACE(bar->windowTitle().toStdString());
        QWidget* gripper = bar->GetGripper();
        ASSERT_NE(gripper, nullptr);
        // The button's rectangle is in gripper coordinates, which is why the clicks go to the
        // gripper and not to the bar.
        const QPoint button = ToQRect(bar->GetCloseButton().GetRect()).center();
        // A press off the button does not close.
        QTest::mouseClick(gripper, Qt::LeftButton, {}, QPoint(button.x() - 30, button.y()));
        EXPECT_TRUE(bar->isVisible());
        QTest::mouseClick(gripper, Qt::LeftButton, {}, button);
        Settle();
        EXPECT_FALSE(bar->isVisible());
        // The toggle action has to follow the bar's visibility. If it stayed checked after the
        // close, the trigger below would uncheck it and the bar would stay hidden.
        EXPECT_FALSE(bar->toggleViewAction()->isChecked());
        bar->toggleViewAction()->trigger();
        Settle();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(bar->IsFloating()) << "back at its place";
    }
}

TEST_F(BarsTest, NoFrameMeansNoGripperAndTheWholeBarForTheContent)
{
    // The style argument is 0 here, where the fixture's bars pass 1, and that is what leaves out
    // the gripper.
    auto* bare = new WvControlBarG(frame.get());
    ASSERT_TRUE(bare->Create("Bare", frame.get(), 0, 103));
    EXPECT_FALSE(bare->Create("Again", frame.get(), 0, 104)) << "created once";
    bare->setWidget(new QWidget);
    frame->addDockWidget(Qt::LeftDockWidgetArea, bare);
    Settle();
    // The object name is built from the id. Seeing 103 and not 104 also shows that the refused
    // second Create changed nothing.
    EXPECT_EQ(bare->objectName(), "idw_103");
    EXPECT_EQ(bare->GetGripper(), nullptr);
    EXPECT_EQ(bare->widget()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(bare->widget()->size(), bare->size());
}

// Gripper of a bar docked at the left: band 14 pixels high along the top,
// close button at (width - 12, 1), two raised lines at y 3..5 and 6..8 from
// x 1 to 3 before the button; the cross 3 pixels inside the button.
TEST_F(BarsTest, GripperAndCloseButtonPixels)
{
    QWidget* gripper = tree->GetGripper();
    ASSERT_NE(gripper, nullptr);
    const int w = gripper->width();
    // The button is 11 pixels square, so it spans bx to bx + 10 and leaves one free column at the
    // right: for a width of 240 that is columns 228 to 238.
    const int bx = w - 12, by = 1;
    const QColor face = Palette(QPalette::Button), hi = Palette(QPalette::Light),
                 lo = Palette(QPalette::Dark), text = Palette(QPalette::ButtonText);
    // First column after the raised lines, so their last pixel is at end - 1 and end itself shows
    // the plain face colour.
    const int end = bx - 3;
    const int l = bx + 3, t = by + 3;
    // Each raised line is three rows: light, face, dark, with a light left end and a dark right
    // end. The cross is two diagonals of a 5 by 5 square, so its corners and centre have the text
    // colour and the middle of its top row does not. The button has no border until the mouse is
    // over it.
    const std::vector<guitest::ProbePixel> flat = {
        {0, 0, face},      {5, 3, hi},        {5, 4, face},       {5, 5, lo},   {1, 4, hi},
        {end - 1, 4, lo},  {end - 1, 3, lo},  {5, 6, hi},         {5, 8, lo},   {5, 9, face},
        {end, 4, face},    {l, t, text},      {l + 4, t + 4, text}, {l, t + 4, text},
        {l + 4, t, text},  {l + 2, t + 2, text}, {l + 2, t, face}, {l + 5, t + 5, face},
        {bx, by, face},    {bx + 10, by + 10, face},
    };
    guitest::ExpectPixels(gripper->grab().toImage(), flat);

    const QPoint button = ToQRect(tree->GetCloseButton().GetRect()).center();
    QTest::mouseMove(gripper, button);
    guitest::SendMouse(gripper, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, button);
    EXPECT_TRUE(tree->GetCloseButton().bRaised);
    // The dark right and bottom sides own the shared corners: the light top side ends at bx + 9,
    // and both bx + 10 at the top and by + 10 at the left are dark.
    guitest::ExpectPixels(gripper->grab().toImage(),
                          {{bx, by, hi}, {bx + 9, by, hi}, {bx + 10, by, lo}, {bx + 10, by + 10, lo},
                           {bx, by + 10, lo}, {l, t, text}});
    guitest::SendMouse(gripper, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, button);
    EXPECT_TRUE(tree->GetCloseButton().bPushed);
    // Pressed, light and dark change places and the cross moves one pixel right and down, so its
    // old corner at (l, t) shows the face again.
    guitest::ExpectPixels(gripper->grab().toImage(),
                          {{bx, by, lo}, {bx + 10, by + 10, hi}, {l + 1, t + 1, text}, {l, t, face}});
    // Leaving with the button still down releases nothing.
    guitest::SendMouse(gripper, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(2, 2));
    EXPECT_FALSE(tree->GetCloseButton().bPushed);
    guitest::SendMouse(gripper, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(2, 2));
    EXPECT_TRUE(tree->isVisible());
}

// The caption band of a bar docked at the right, from x 1 to 3 before the
// button: 64 steps, step i covering [(len*i)>>6, (len*(i+1))>>6), coloured
// (first*(64-i) + second*i) >> 6; the focus inside switches to the active
// pair, except on a view bar.
TEST_F(BarsTest, CaptionShadesAndFollowsTheFocus)
{
    // A one-letter title keeps the text away from the probes, which start at step 40 of 64.
    caption->setWindowTitle("M");
    Settle();
    auto expectBand = [](QWidget* gripper, QColor first, QColor second) {
        // The band runs from x 1 up to, not including, width - 15. A width of 240 gives a length
        // of 224, and step 40 starts at 1 + (224 * 40 >> 6) = 141.
        const int len = (gripper->width() - 12 - 3) - 1;
        std::vector<guitest::ProbePixel> probes;
        for (int i : {40, 50, 63}) {
            const int x = 1 + ((len * i) >> 6);
            // From 128 to 192, step 40 gives (128 * 24 + 192 * 40) >> 6 = 168. The last step, 63,
            // gives 191, so the band ends just short of the second colour.
            auto mix = [i](int a, int b) { return (a * (64 - i) + b * i) >> 6; };
            const QColor c(mix(first.red(), second.red()), mix(first.green(), second.green()),
                           mix(first.blue(), second.blue()));
            probes.push_back({x, 12, c});
            probes.push_back({x, 2, c});
        }
        // First column after the band, in the gap before the button, where the face colour must
        // show.
        probes.push_back({len + 1, 5, QApplication::palette().color(QPalette::Button)});
        guitest::ExpectPixels(gripper->grab().toImage(), probes);
    };
    const QColor inactive(128, 128, 128), inactive2(192, 192, 192);
    const QColor active(10, 36, 106), active2(166, 202, 240);
    ASSERT_NE(caption->GetGripper(), nullptr);
    // A widget gets the keyboard focus only in the active window, so the window is activated
    // before the first setFocus.
    frame->activateWindow();
    form->setFocus();
    Settle();
    EXPECT_FALSE(caption->IsActive());
    expectBand(caption->GetGripper(), inactive, inactive2);

    edit->setFocus();
    Settle();
    EXPECT_TRUE(caption->IsActive());
    expectBand(caption->GetGripper(), active, active2);

    form->setFocus();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), form);
    EXPECT_FALSE(caption->IsActive());
    EXPECT_FALSE(view->IsActive()) << "a view bar's caption stays inactive";
    // The focus is in this bar's own form at this point, so the inactive colours here come from
    // the bar's kind and not from the focus being elsewhere.
    expectBand(view->GetGripper(), inactive, inactive2);

    // Docked at the top the band stands upright below the button and shades
    // from its bottom up: step i covers rows bottom - 1 - [from, to).
    frame->addDockWidget(Qt::TopDockWidgetArea, caption);
    Settle();
    {
        QWidget* gripper = caption->GetGripper();
        ASSERT_NE(gripper, nullptr);
        // The button takes rows 1 to 11 and a gap of 3 follows, so the band starts at row 15. The
        // bottom value is one past its last row.
        const int top = 1 + 11 + 3, bottom = gripper->height() - 1;
        const int len = bottom - top;
        std::vector<guitest::ProbePixel> probes;
        for (int i : {40, 50, 63}) {
            auto mix = [i](int a, int b) { return (a * (64 - i) + b * i) >> 6; };
            const QColor c(mix(128, 192), mix(128, 192), mix(128, 192));
            // With a height of 116, bottom is 115 and the length 100; step 40 starts 62 rows up,
            // at y 52. The focus is still in the other form, so the inactive pair applies.
            const int y = bottom - 1 - ((len * i) >> 6);
            probes.push_back({1, y, c});
            probes.push_back({12, y, c});
        }
        probes.push_back({6, top - 2, QApplication::palette().color(QPalette::Button)});
        guitest::ExpectPixels(gripper->grab().toImage(), probes);
    }
    // Back at the side the gripper lies along the top again, so the title starts at the left,
    // where the search below looks.
    frame->addDockWidget(Qt::RightDockWidgetArea, caption);
    Settle();

    // The title is drawn in the caption text colour somewhere near the start.
    const QImage image = caption->GetGripper()->grab().toImage();
    // Only exact matches count, because smoothed glyph edges blend with the band. The low
    // threshold leaves room for different fonts.
    int textPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 30; ++x)
            textPixels += QColor(image.pixel(x, y)) == QColor(212, 208, 200);
    EXPECT_GT(textPixels, 5);
}

TEST_F(BarsTest, ViewBarHostsItsForm)
{
    // The host is the widget handed to Create, which is the edit line's parent. Asking for it as a
    // QLineEdit yields null, because the typed form checks the class.
    EXPECT_EQ(view->GetView(), form->parentWidget());
    EXPECT_EQ(view->GetView<QLineEdit>(), nullptr);
    EXPECT_EQ(view->windowTitle(), "Navigation");
    EXPECT_EQ(view->objectName(), "idw_102");
    EXPECT_EQ(view->GetMinSize(), CSize(10, 10));
    EXPECT_EQ(view->GetVertSize(), CSize(220, 300));
    EXPECT_TRUE(view->isAncestorOf(form));
}

class BarStateTest : public talvtest::IsolatedStore {};

TEST_F(BarStateTest, SizesComeBackFromTheProfileNeverBelowTheMinimum)
{
    guitest::App();
    QMainWindow frame;
    auto* bar = new WvControlBarG(&frame);
    // The second bar is created only after the save, so the stored state comes from this bar
    // alone. Its minimum lies below 200 by 210, so the size is saved unchanged.
    ASSERT_TRUE(bar->Create("DataSet", &frame, CSize(200, 210), 1, 7));
    bar->SetMinSize(CSize(50, 60));
    WvControlBar::GlobalSaveState(&frame, "Workbench");

    auto* other = new WvControlBarG(&frame);
    ASSERT_TRUE(other->Create("DataSet", &frame, 1, 7));
    // The minimum is set before the load and works on each axis by itself: the stored width 200
    // rises to 205, while the height 210 is above 50 and stays.
    other->SetMinSize(CSize(205, 50));
    other->LoadState("Workbench");
    EXPECT_EQ(other->GetHorzSize(), CSize(205, 210)) << "raised to the minimum";
    EXPECT_EQ(other->GetVertSize(), CSize(205, 210));
    EXPECT_EQ(other->GetFloatSize(), CSize(205, 210));

    auto* unknown = new WvControlBarG(&frame);
    // This bar shares neither title nor id with the saved one, so the load finds nothing for it
    // and the 240 by 500 from Create remains.
    ASSERT_TRUE(unknown->Create("Other", &frame, 1, 8));
    unknown->LoadState("Workbench");
    EXPECT_EQ(unknown->GetVertSize(), CSize(240, 500)) << "no state keeps the defaults";
}

}  // namespace
