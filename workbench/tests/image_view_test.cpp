// The image windows offscreen: where a paint puts the image, the zoom
// steps and the zoom band, picks read back against h5dump, the margin, the
// six-window cap, the mouse modes and a rotation while the view paints.
#include "CChildFrame.h"
#include "CChildView.h"
#include "FrameFixture.h"
#include "WvChildTabCtrl.h"
#include "WvUIViewPointInfo.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RefusedThreadStart.h"
#include "TalvTest/TestSupport.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRubberBand>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

namespace {

using framefixture::kL1B;
constexpr int kColumns = 40;
constexpr int kRows = 30;

// ---- where one paint puts the image ----

struct LayoutCase {
    float zoom;
    CSize client, bitmap, scroll;
    int right, bottom;           // the client rectangle as painted
    CPoint origin, destination;  // the image's corner; where the copy starts
    CPoint source;               // the first bitmap pixel copied
};

TEST(ViewLayout, ClientEdgesOriginAndSourceFollowTheZoom)
{
    const LayoutCase cases[] = {
        // At 300 % the client grows to the next multiple of 3 above it and a
        // centred origin of 151 snaps to 150; the image is taller than the
        // window, so y starts at the margin (150) minus the scroll.
        {300, {1000, 600}, {233, 1000}, {0, 0}, 1002, 603, {150, 150}, {150, 150}, {0, 0}},
        {300, {1000, 600}, {233, 1000}, {0, 31}, 1002, 603, {150, 117}, {150, 117}, {0, 0}},
        // At 200 % also to 1002; 466 pixels centred in 1002.
        {200, {1000, 600}, {233, 1000}, {0, 0}, 1002, 602, {268, 100}, {268, 100}, {0, 0}},
        // A large image at 100 %: the 50-pixel margin minus the scroll; left
        // of the window the copy starts inside the bitmap.
        {100, {1000, 600}, {2000, 2000}, {0, 0}, 1001, 601, {50, 50}, {50, 50}, {0, 0}},
        {100, {1000, 600}, {2000, 2000}, {80, 30}, 1001, 601, {-30, 20}, {0, 20}, {30, 0}},
        // Below 100 % the client stays; source pixels are screen pixels x 2.
        {50, {1000, 600}, {4000, 4000}, {225, 0}, 1000, 600, {-200, 25}, {0, 25}, {400, 0}},
        // A small image is centred on both axes.
        {50, {1000, 600}, {1000, 800}, {0, 0}, 1000, 600, {250, 100}, {250, 100}, {0, 0}},
    };
    for (const LayoutCase& c : cases) {
        const ViewLayout l = ViewLayout::Compute(c.zoom, c.client, c.bitmap, 50, c.scroll);
        SCOPED_TRACE(testing::Message() << c.zoom << "% scroll " << c.scroll.cx << "," << c.scroll.cy);
        EXPECT_EQ(l.client.right, c.right);
        EXPECT_EQ(l.client.bottom, c.bottom);
        EXPECT_EQ(l.origin.x, c.origin.x);
        EXPECT_EQ(l.origin.y, c.origin.y);
        EXPECT_EQ(l.destination.x, c.destination.x);
        EXPECT_EQ(l.destination.y, c.destination.y);
        EXPECT_EQ(l.source.x, c.source.x);
        EXPECT_EQ(l.source.y, c.source.y);
        EXPECT_EQ(l.destinationSize.cx, c.right - c.destination.x);
        EXPECT_EQ(l.sourceSize.cx, static_cast<int>(l.destinationSize.cx * 100 / c.zoom));
        // The white frame hugs the whole scaled image, one pixel outside it.
        EXPECT_EQ(l.frame.left, c.origin.x - 1);
        EXPECT_EQ(l.frame.Width(), static_cast<int>(c.bitmap.cx * c.zoom / 100) + 2);
    }
}

// ---- the workbench with image windows ----

class ImageViewTest : public framefixture::FrameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeFrame(kColumns, kRows, true));
        ASSERT_NO_FATAL_FAILURE(OpenObservation());
    }

    WvObjectTreeItem* Item(int band) const
    {
        return WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(band));
    }

    // Opens band's window and waits until its image is on screen.
    CChildView* Open(int band)
    {
        frame_->OpenItemWindow(Item(band));
        CChildFrame* child = frame_->FindItemWindow(Item(band));
        if (child == nullptr)
            return nullptr;
        CChildView* view = child->GetView();
        WaitFor([view] { return view->GetRenderer() != nullptr && !view->IsBusy(); });
        QCoreApplication::processEvents();  // the posted "Zoom Fit"
        return view;
    }

    template <class Done>
    static bool WaitFor(Done done, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Closed windows go as the event loop would delete them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }

    // The screen point at the middle of image pixel p, on the picture as
    // painted now (the origin is the last paint's).
    static QPoint Middle(CChildView* view, CPoint p)
    {
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        const CPoint at = view->DataToScreen(p);
        const int half = static_cast<int>(view->GetZoom() / 200);
        return QPoint(at.x + half, at.y + half);
    }

    // One stored count and the band's scaling, read with h5dump.
    struct Stored {
        double count, scale, offset;
    };
    Stored H5Dump(int band, int x, int y) const
    {
        const std::string field = "/HDFEOS/GRIDS/Image Data/Data Fields/Band " + std::to_string(band + 1) +
                                  " Image Pixel Values";
        const std::string start = std::to_string(y) + "," + std::to_string(x);
        auto number = [](const std::string& out) {
            std::smatch m;
            const std::regex data("DATA \\{[^}]*?(?:\\([0-9,]+\\): )?(-?[0-9.eE+-]+)\\s*\\}");
            return std::regex_search(out, m, data) ? std::stod(m[1]) : -1e30;
        };
        const std::string file = Path(kL1B);
        return {number(talvtest::RunProgram({"h5dump", "-d", field, "-s", start, "-c", "1,1", file})),
                number(talvtest::RunProgram({"h5dump", "-a", field + "/ScaleFactor", file})),
                number(talvtest::RunProgram({"h5dump", "-a", field + "/Offset", file}))};
    }
};

TEST_F(ImageViewTest, FirstLoadFitsAndTheZoomStepsAsTheCommandsSay)
{
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    // Fit: 100 x the shorter client side over the longer image side, in
    // whole hundreds above 100 %.
    const int side = std::min(view->viewport()->width(), view->viewport()->height());
    const int fit = std::min(100 * side / kColumns / 100 * 100, 1600);
    EXPECT_EQ(view->GetZoom(), static_cast<float>(fit));
    EXPECT_EQ(view->GetImageWidth(), kColumns);
    EXPECT_EQ(view->GetImageHeight(), kRows);

    struct Step {
        float from;
        void (CChildView::*command)();
        float to;
    };
    const Step steps[] = {
        {100, &CChildView::OnZoomIn, 200},   {250, &CChildView::OnZoomIn, 300},  {98, &CChildView::OnZoomIn, 100},
        {1600, &CChildView::OnZoomIn, 1600}, {100, &CChildView::OnZoomOut, 98},  {150, &CChildView::OnZoomOut, 100},
        {300, &CChildView::OnZoomOut, 200},  {6, &CChildView::OnZoomOut, 5},     {5, &CChildView::OnZoomOut, 5},
        {37, &CChildView::OnZoom100, 100},
    };
    for (const Step& s : steps) {
        view->SetZoom(s.from, true);
        (view->*s.command)();
        EXPECT_EQ(view->GetZoom(), s.to) << "from " << s.from;
    }
    // A reload keeps the zoom: no second fit.
    view->SetZoom(300, true);
    view->StartLoadingImage();
    WaitFor([view] { return !view->IsBusy(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetZoom(), 300.0f);
}

// The painted window: each image pixel a zoom-sized block of the loaded
// picture's colour, a white frame one pixel outside the image, the
// background around it, and the red marker when "Draw point" is ticked.
// The colour bar at several zooms, scrolled to the top: it stands above the
// image, as wide as the user set it, and every pixel of the image reads
// as it does without the bar.
TEST_F(ImageViewTest, TheColourBarCoversNoneOfTheImage)
{
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    WvObjectTreeItem* item = Item(0);
    for (float zoom : {100.0f, 300.0f, 800.0f}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom, true);
        view->GetScrollHelper()->ScrollToCustom(0, 0);
        const auto shot = [&](int shown) {
            item->SetShowScale(shown);
            QCoreApplication::processEvents();
            view->viewport()->repaint();
            return view->viewport()->grab().toImage();
        };
        const QImage bare = shot(0), barred = shot(1);
        const CPoint topLeft = view->DataToScreen(CPoint(0, 0));
        const CPoint bottomRight = view->DataToScreen(CPoint(kColumns, kRows));
        const QRect image(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x - 1, bottomRight.y - 1));
        QRect bar;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x)
                if (bare.pixel(x, y) != barred.pixel(x, y))
                    bar |= QRect(x, y, 1, 1);
        ASSERT_FALSE(bar.isEmpty()) << "no colour bar drawn";
        EXPECT_FALSE(bar.intersects(image)) << "bar " << bar.x() << "," << bar.y() << " " << bar.width() << "x"
                                            << bar.height();
        // As wide as the user set it (600) whatever the zoom, up to the window's edge.
        EXPECT_EQ(bar.left(), image.left());
        EXPECT_EQ(bar.width(), std::min(600, bare.width() - image.left()));
    }
    item->SetShowScale(0);
}

TEST_F(ImageViewTest, PaintPlacesThePictureItsFrameAndTheMarker)
{
    frame_->GetPointInfoBar()->show();
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    view->SetZoom(800, true);
    view->viewport()->repaint();
    const QImage& picture = view->GetRenderer()->GetSurfaceImage();
    const CPoint o = view->GetOrigin();
    auto shot = [view] { return view->viewport()->grab().toImage(); };
    std::vector<guitest::ProbePixel> probes = {
        {o.x - 1, o.y + 20, Qt::white},
        {o.x + 8 * kColumns, o.y + 20, Qt::white},
        {o.x - 3, o.y + 20, QColor(0x33, 0x33, 0x33)},
    };
    for (const CPoint p : {CPoint(0, 0), CPoint(7, 3), CPoint(kColumns - 1, kRows - 1), CPoint(25, 12)})
        for (const CPoint corner : {CPoint(0, 0), CPoint(7, 7)})
            probes.push_back({o.x + 8 * p.x + corner.x, o.y + 8 * p.y + corner.y, picture.pixelColor(p.x, p.y)});
    guitest::ExpectPixels(shot(), probes);

    frame_->GetPointInfo()->findChild<QCheckBox*>("1194")->setChecked(true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Middle(view, CPoint(10, 10)));
    const CPoint m = view->DataToScreen(CPoint(10, 10));
    // Arms from -4 to +4 around the pixel's corner; +5 is left out.
    guitest::ExpectPixels(shot(), {{m.x - 4, m.y, Qt::red},
                                   {m.x + 4, m.y, Qt::red},
                                   {m.x, m.y - 4, Qt::red},
                                   {m.x, m.y + 4, Qt::red},
                                   {m.x + 5, m.y + 3, picture.pixelColor(10, 10)}});
}

TEST_F(ImageViewTest, CoordinatesAndTheZoomBand)
{
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    view->SetZoom(300, true);
    const CPoint origin = view->GetOrigin();
    // Screen to image truncates (p - origin) x 100 / zoom; back puts the
    // pixel's corner on the screen.
    EXPECT_EQ(view->ScreenToData(CPoint(origin.x + 3 * 7 + 2, origin.y + 3 * 5)).x, 7);
    EXPECT_EQ(view->ScreenToData(CPoint(origin.x + 3 * 7 + 2, origin.y + 3 * 5)).y, 5);
    EXPECT_EQ(view->DataToScreen(CPoint(7, 5)).x, origin.x + 21);
    EXPECT_EQ(view->DataToScroll(CPoint(7, 5)).x, 21 + 150);

    // A band with no width does nothing; one inside a single image pixel
    // zooms in as far as a one-pixel band instead of dividing by zero.
    view->ZoomToRect(CRect(origin.x, origin.y, origin.x, origin.y + 10));
    EXPECT_EQ(view->GetZoom(), 300.0f);
    view->ZoomToRect(CRect(origin.x + 1, origin.y + 1, origin.x + 2, origin.y + 2));
    EXPECT_EQ(view->GetZoom(), 1600.0f);
    // A band of 10 x 8 image pixels at 100 %: zoom = 100 x the client's
    // shorter side / 8, in whole hundreds.
    view->SetZoom(100, true);
    const CPoint o = view->GetOrigin();
    view->ZoomToRect(CRect(o.x + 4, o.y + 4, o.x + 14, o.y + 12));
    const int c = std::min(view->viewport()->width(), view->viewport()->height());
    EXPECT_EQ(view->GetZoom(), static_cast<float>(std::min(100 * c / 8 / 100 * 100, 1600)));
}

TEST_F(ImageViewTest, PickedPixelShowsTheValuesOfEveryOpenImageAsH5dumpReadsThem)
{
    frame_->GetPointInfoBar()->show();
    CChildView* first = Open(0);
    CChildView* third = Open(2);
    ASSERT_TRUE(first && third);
    const CPoint pick(13, 21);
    QTest::mouseClick(third->viewport(), Qt::LeftButton, {}, Middle(third, pick));
    EXPECT_EQ(third->GetSelectedPoint().x, pick.x);
    EXPECT_EQ(third->GetSelectedPoint().y, pick.y);

    WvUIViewPointInfo* pane = frame_->GetPointInfo();
    EXPECT_EQ(pane->findChild<QLineEdit*>("1188")->text(), "13");
    EXPECT_EQ(pane->findChild<QLineEdit*>("1189")->text(), "21");
    // Bands 1 and 3 have windows, in the tree's order; band 2 has none.
    ASSERT_EQ(pane->GetRecords().size(), 2u);
    const int bands[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        const WvPointInfo& record = pane->GetRecords()[i];
        const Stored truth = H5Dump(bands[i], pick.x, pick.y);
        EXPECT_EQ(record.name, Item(bands[i])->GetImageName());
        EXPECT_FLOAT_EQ(record.digital, static_cast<float>(truth.count));
        EXPECT_NEAR(record.physical, truth.count * truth.scale + truth.offset, 1e-5);
    }
    auto* list = pane->findChild<QTreeWidget*>("1033");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_FALSE(list->isColumnHidden(2));
    // Digital values hide the unit column and list the stored counts.
    pane->findChild<QComboBox*>("1079")->setCurrentIndex(WvUIViewPointInfo::kDigital);
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::asprintf("%g", H5Dump(0, pick.x, pick.y).count));

    // The cursor text over the pixel, and over the margin.
    QString status;
    QObject::connect(third, &CChildView::StatusText, [&](int, const QString& t) { status = t; });
    QTest::mouseMove(third->viewport(), Middle(third, pick));
    EXPECT_TRUE(status.startsWith("13,21 [")) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromUtf8(Item(2)->GetImageName().GetString()) + " : ")) << status.toStdString();
    QTest::mouseMove(third->viewport(), QPoint(2, 2));
    EXPECT_EQ(status, "Invalid pos.");
}

// The tree's window commands reach an image's window through the frame's
// lookup; on an image without a window they change nothing.
TEST_F(ImageViewTest, TreeWindowCommandsReachOnlyAnImageThatHasAWindow)
{
    CChildView* first = Open(0);
    CChildView* third = Open(2);
    ASSERT_TRUE(first && third);
    WvTreeControl* tree = frame_->GetTree();
    tree->expandAll();
    const auto press = [tree](int band) {
        QTreeWidgetItem* node = tree->topLevelItem(0)->child(band);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QCoreApplication::processEvents();
    };
    press(0);
    EXPECT_EQ(frame_->ActiveImageView(), first);
    press(1);
    EXPECT_EQ(frame_->ActiveImageView(), first);
    tree->OnCommand(ID_CLOSE_WINDOW);
    EXPECT_EQ(CChildFrame::WindowCount(), 2);
    press(2);
    EXPECT_EQ(frame_->ActiveImageView(), third);
    tree->OnCommand(ID_CLOSE_WINDOW);
    WaitFor([] { return CChildFrame::WindowCount() == 1; });
    EXPECT_EQ(frame_->FindItemWindow(Item(2)), nullptr);
    EXPECT_NE(frame_->FindItemWindow(Item(0)), nullptr);
}

TEST_F(ImageViewTest, OutsideTheImageNothingIsPickedOrRead)
{
    frame_->GetPointInfoBar()->show();
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Middle(view, CPoint(4, 6)));
    WvUIViewPointInfo* pane = frame_->GetPointInfo();
    ASSERT_EQ(pane->GetRecords().size(), 1u);
    const float before = pane->GetRecords()[0].digital;

    // A click in the margin leaves the point and the pane as they were.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(view->GetSelectedPoint().x, 4);
    EXPECT_EQ(pane->findChild<QLineEdit*>("1188")->text(), "4");
    EXPECT_EQ(pane->GetRecords()[0].digital, before);

    // "left" from column 0 goes to -1: the point moves, no value is read.
    pane->findChild<QLineEdit*>("1188")->setText("0");
    QTest::mouseClick(pane->findChild<QPushButton*>("1114"), Qt::LeftButton);
    EXPECT_EQ(pane->GetColumn(), -1);
    EXPECT_EQ(view->GetSelectedPoint().x, -1);
    ASSERT_EQ(pane->GetRecords().size(), 1u);
    EXPECT_FALSE(pane->GetRecords()[0].inside);
    EXPECT_EQ(pane->findChild<QTreeWidget*>("1033")->topLevelItem(0)->text(1), "Invalid pos.");
    // "right" comes back inside and reads again.
    QTest::mouseClick(pane->findChild<QPushButton*>("1116"), Qt::LeftButton);
    EXPECT_TRUE(pane->GetRecords()[0].inside);
    EXPECT_FLOAT_EQ(pane->GetRecords()[0].digital, static_cast<float>(H5Dump(0, 0, 6).count));
}

TEST_F(ImageViewTest, SixWindowsAtMostAndTheTabsFollowThem)
{
    QTabBar* tabs = frame_->GetTabs()->GetTabBar();
    ASSERT_NE(tabs, nullptr);
    for (int band = 0; band < 6; ++band)
        ASSERT_NE(Open(band), nullptr) << band;
    EXPECT_EQ(CChildFrame::WindowCount(), 6);
    EXPECT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(5), QString("[1]%1").arg(QString::fromUtf8(Item(5)->GetImageName().GetString())));

    frame_->OpenItemWindow(Item(6));
    ASSERT_FALSE(boxes_.texts().empty());
    EXPECT_EQ(boxes_.texts().back(), "You can open maximum 6 images.");
    EXPECT_EQ(frame_->FindItemWindow(Item(6)), nullptr);
    EXPECT_FALSE(Item(6)->IsLoaded());

    // Closing one gives room for the seventh image and resets its icon.
    QTreeWidgetItem* node = frame_->GetTree()->topLevelItem(0)->child(2);
    EXPECT_EQ(WvTreeControl::NodeIcon(node), kIconImageOpen);
    frame_->FindItemWindow(Item(2))->close();
    WaitFor([] { return CChildFrame::WindowCount() == 5; });
    EXPECT_FALSE(Item(2)->IsLoaded());
    EXPECT_EQ(WvTreeControl::NodeIcon(node), kIconImage);
    EXPECT_NE(Open(6), nullptr);
    EXPECT_EQ(CChildFrame::WindowCount(), 6);

    // Clicking a tab activates its window and selects its image node.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->ActiveChild(), frame_->FindItemWindow(Item(0)));
    EXPECT_EQ(frame_->GetTree()->currentItem(), frame_->GetTree()->topLevelItem(0)->child(0));
}

TEST_F(ImageViewTest, MouseModes)
{
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    view->SetZoom(100, true);
    QWidget* port = view->viewport();

    // Zoom in range: the band follows the drag, the release zooms to it
    // and returns to selection.
    view->SetMouseMode(CChildView::kModeZoomRange);
    const CPoint o = view->GetOrigin();
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(o.x + 4, o.y + 4));
    QTest::mouseMove(port, QPoint(o.x + 14, o.y + 12));
    EXPECT_TRUE(view->GetZoomBand()->isVisible());
    EXPECT_EQ(view->GetZoomRect().Width(), 10);
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(o.x + 14, o.y + 12));
    EXPECT_FALSE(view->GetZoomBand()->isVisible());
    EXPECT_GT(view->GetZoom(), 100.0f);
    EXPECT_EQ(view->GetMouseMode(), CChildView::kModeSelection);

    // A right press in another mode only cancels the mode.
    for (int mode : {CChildView::kModeMove, CChildView::kModeZoomRange, CChildView::kModeDrawing}) {
        view->SetMouseMode(mode);
        QTest::mousePress(port, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(port, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(view->GetMouseMode(), CChildView::kModeSelection) << mode;
    }

    // Move: dragging scrolls by the drag, opposite to the mouse.
    view->SetZoom(1600, true);
    view->SetMouseMode(CChildView::kModeMove);
    view->GetScrollHelper()->ScrollToCustom(200, 200);
    const CSize before = view->GetScrollHelper()->GetScrollPos();
    const QPoint start = Middle(view, CPoint(20, 15));
    QTest::mousePress(port, Qt::LeftButton, {}, start);
    QTest::mouseMove(port, start + QPoint(-30, -20));
    QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(-30, -20));
    EXPECT_EQ(view->GetScrollHelper()->GetScrollPos().cx, before.cx + 30);
    EXPECT_EQ(view->GetScrollHelper()->GetScrollPos().cy, before.cy + 20);
    EXPECT_EQ(view->GetMouseMode(), CChildView::kModeMove);

    // Ctrl+wheel zooms; Shift+Ctrl scrolls instead.
    view->SetMouseMode(CChildView::kModeSelection);
    view->SetZoom(300, true);
    QWheelEvent in(QPointF(50, 50), port->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(port, &in);
    EXPECT_EQ(view->GetZoom(), 400.0f);
    QWheelEvent both(QPointF(50, 50), port->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(port, &both);
    EXPECT_EQ(view->GetZoom(), 400.0f);
}

// The status bar's zoom combo shows the zoom of the active window's image
// only: from its first fit on, and again when another window comes forward.
TEST_F(ImageViewTest, ZoomComboShowsTheActiveWindowsZoom)
{
    auto* combo = frame_->findChild<WvZoomCombo*>();
    ASSERT_NE(combo, nullptr);
    CChildView* first = Open(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(combo->GetSelectedItemData(), static_cast<unsigned long>(first->GetZoom()))
        << "the first window's fitted zoom shows";
    CChildView* second = Open(1);
    ASSERT_TRUE(second);
    CChildFrame* firstWindow = frame_->FindItemWindow(Item(0));
    CChildFrame* secondWindow = frame_->FindItemWindow(Item(1));
    ASSERT_EQ(frame_->MdiArea()->activeSubWindow(), secondWindow);

    second->SetZoom(300, true);
    EXPECT_EQ(combo->GetSelectedItemData(), 300u);
    first->SetZoom(500, false);
    EXPECT_EQ(combo->GetSelectedItemData(), 300u) << "a window in the back does not move the combo";

    frame_->MdiArea()->setActiveSubWindow(firstWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->GetSelectedItemData(), 500u);
    second->SetZoom(200, false);
    EXPECT_EQ(combo->GetSelectedItemData(), 500u);

    // A choice in the combo zooms the active window only.
    combo->setCurrentIndex(combo->findText("400%", Qt::MatchStartsWith));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(first->GetZoom(), 400.0f);
    EXPECT_EQ(second->GetZoom(), 200.0f);
}

TEST_F(ImageViewTest, NavigationPanelFollowsAndDrivesTheActiveView)
{
    frame_->GetNavigationBar()->show();
    WvUINavigation* panel = frame_->GetNavigation();
    CChildView* first = Open(0);
    CChildView* second = Open(1);
    ASSERT_TRUE(first && second);
    // The panel shows the focused window's overview and zoom.
    EXPECT_EQ(panel->GetView(), second);
    EXPECT_EQ(panel->GetOriginalSize().cx, kColumns);
    second->SetZoom(1600, true);
    EXPECT_EQ(panel->GetZoom(), 1600.0f);
    // The view's corner pixel is the panel's position: scroll x 100 / zoom.
    second->GetScrollHelper()->ScrollToCustom(320, 160);
    EXPECT_EQ(panel->GetPosition().x, 320 * 100 / 1600);
    EXPECT_EQ(panel->GetPosition().y, 160 * 100 / 1600);

    // A zoom asked on the panel zooms its view only.
    const float other = first->GetZoom();
    panel->SetZoom(800);
    EXPECT_EQ(second->GetZoom(), 800.0f);
    EXPECT_EQ(first->GetZoom(), other);
    // With "Sync" every window follows.
    panel->findChild<QCheckBox*>("idc_21187")->setChecked(true);
    panel->SetZoom(400);
    EXPECT_EQ(second->GetZoom(), 400.0f);
    EXPECT_EQ(first->GetZoom(), 400.0f);

    // A move on the panel scrolls the view: display x offset / overview width.
    WvNavigationRequest move;
    move.kind = WvNavigationRequest::Move;
    move.offset = CPoint(panel->GetSize().cx / 4, panel->GetSize().cy / 4);
    second->OnNavigation(move);
    const CSize display = second->GetScrollHelper()->GetDisplaySize();
    const CSize page = second->GetScrollHelper()->GetPageSize();
    // With the whole width in view (no page) nothing scrolls.
    EXPECT_EQ(second->GetScrollHelper()->GetScrollPos().cx,
              page.cx > 0 ? std::min(display.cx * move.offset.x / panel->GetSize().cx, display.cx - page.cx) : 0);

    // Closing every window lets the panel go of them.
    frame_->MdiArea()->closeAllSubWindows();
    WaitFor([] { return CChildFrame::WindowCount() == 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->GetView(), nullptr);
    EXPECT_FALSE(frame_->GetTabs()->GetTabBar()->isVisible());
}

TEST_F(ImageViewTest, RotationSwapsTurnedCopiesWhileTheFrameWaitsDisabled)
{
    CChildView* view = Open(0);
    ASSERT_NE(view, nullptr);
    view->SetZoom(300, true);
    WvDCMain* shown = view->GetRenderer();
    const QImage before = shown->GetSurfaceImage().copy();
    view->RotateImage(30.0f);
    QWidget* frame = view->parentWidget();
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_TRUE(view->IsRotating());
    // Paints and zoom requests meanwhile leave what is shown alone.
    while (view->IsRotating()) {
        EXPECT_EQ(view->GetRenderer(), shown);
        view->viewport()->repaint();
        view->SetZoom(500, true);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(view->GetZoom(), 300.0f);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_NE(view->GetRenderer(), shown);
    EXPECT_EQ(view->GetRenderer()->GetRotateAngle(), 30.0f);
    EXPECT_EQ(view->GetItem()->GetAngle(), 30.0f);
    // The turned picture is larger than the unturned one, and its source
    // kept the picture it had.
    EXPECT_GT(view->GetImageWidth(), kColumns);
    EXPECT_GT(view->GetImageHeight(), kRows);
    EXPECT_EQ(view->GetRenderer()->GetSurfaceImage(), before);
}

TEST_F(ImageViewTest, ALoadThatCannotStartLeavesTheMainWindowAnswering)
{
    const std::size_t before = boxes_.texts().size();
    {
        talvtest::RefusedThreadStart refused;
        frame_->OpenItemWindow(Item(0));
        ASSERT_EQ(refused.GetRefused(), 1);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes_.texts().size(), before + 1);
    EXPECT_EQ(boxes_.texts().back(), "Resource temporarily unavailable");
    CChildView* failed = frame_->FindItemWindow(Item(0))->GetView();
    EXPECT_FALSE(failed->IsBusy());
    EXPECT_EQ(failed->GetProgress(), nullptr);
    EXPECT_TRUE(frame_->isEnabled());
    // It still answers: the next band opens and loads.
    CChildView* next = Open(1);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->GetRenderer(), nullptr);
    EXPECT_TRUE(frame_->isEnabled());
}

}  // namespace
