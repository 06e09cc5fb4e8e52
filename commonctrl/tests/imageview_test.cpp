// The kit's image view: its zoom steps, the fit, the scroll ranges at a
// zoom, the editors following a scroll, and the zoom combo following the
// view of the active window. Expected values are worked out here from the
// stated rules, not taken from the code under test.
#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvImageView.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvDC/WvDCMain.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {

// A picture's margin on every side.
constexpr int kMargin = 50;

// A picture of a given size, none when empty, placed behind its margin less
// the scroll position.
class PictureView : public WvImageView {
public:
    explicit PictureView(QWidget* parent = nullptr) : WvImageView(100.0f, parent)
    {
        setFrameShape(QFrame::NoFrame);
        AttachOverlays(&annotation, &objects);
    }

    void SetPicture(CSize size)
    {
        const CRect rect(0, 0, size.cx, size.cy);
        m_picture = size.cx > 0 ? std::make_unique<WvDCMain>(nullptr, &rect) : nullptr;
        if (m_picture)
            m_picture->SetSpaceValue(CPoint(kMargin, kMargin));
        SetDisplayToPicture();
    }

    WvUIAnnotationHelper annotation;
    WvUIDrawingObjectHelper objects;
    int placed = 0;  // PlacePicture calls

protected:
    WvDCMain* Picture() const override { return m_picture.get(); }
    void PlacePicture() override
    {
        ++placed;
        const int margin = static_cast<int>(kMargin * m_fZoom / 100.0f);
        const CSize scroll = m_pScroll->GetScrollPos();
        SetOrigin(CPoint(margin - scroll.cx, margin - scroll.cy));
    }
    void paintEvent(QPaintEvent*) override { QPainter(viewport()).fillRect(viewport()->rect(), Qt::black); }

private:
    std::unique_ptr<WvDCMain> m_picture;
};

std::unique_ptr<PictureView> ShownView(CSize picture, int width, int height)
{
    guitest::App();
    auto view = std::make_unique<PictureView>();
    view->resize(width, height);
    view->show();
    view->SetPicture(picture);
    return view;
}

// The zoom steps: below 100 % by 2, from 100 % by whole hundreds (down
// from 101..199 to 100), within 5..1600 %.
float StepIn(int z)
{
    return static_cast<float>(std::clamp(z >= 100 ? z / 100 * 100 + 100 : z + 2, 5, 1600));
}

float StepOut(int z)
{
    return static_cast<float>(std::clamp(z > 100 ? std::max(z / 100 * 100 - 100, 100) : z - 2, 5, 1600));
}

// A fitted zoom: whole percents, whole hundreds from 100 %, within 5..1600 %.
float FitStep(double percent)
{
    int z = static_cast<int>(percent);
    if (z >= 100)
        z = z / 100 * 100;
    return static_cast<float>(std::clamp(z, 5, 1600));
}

TEST(ImageViewTest, ZoomStepsAreWholeStepsWithinTheRange)
{
    const auto view = ShownView(CSize(1000, 400), 420, 320);
    QSignalSpy zooms(view.get(), &WvImageView::ZoomChanged);
    struct Case {
        float from;
        void (WvImageView::*command)();
        float expected;
    };
    const Case cases[] = {
        {100, &WvImageView::OnZoomIn, StepIn(100)},   {250, &WvImageView::OnZoomIn, StepIn(250)},
        {40, &WvImageView::OnZoomIn, StepIn(40)},     {1600, &WvImageView::OnZoomIn, StepIn(1600)},
        {100, &WvImageView::OnZoomOut, StepOut(100)}, {150, &WvImageView::OnZoomOut, StepOut(150)},
        {300, &WvImageView::OnZoomOut, StepOut(300)}, {6, &WvImageView::OnZoomOut, StepOut(6)},
        {37, &WvImageView::OnZoom100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        view->SetZoom(c.from, false);
        (view.get()->*c.command)();
        EXPECT_EQ(view->GetZoom(), c.expected);
        EXPECT_EQ(view->annotation.GetZoom(), c.expected) << "the editors take every zoom";
        ASSERT_FALSE(zooms.isEmpty());
        EXPECT_EQ(zooms.last().at(0).toFloat(), c.expected);
    }
    EXPECT_EQ(StepIn(100), 200.0f);
    EXPECT_EQ(StepOut(150), 100.0f);
}

TEST(ImageViewTest, WithoutAPictureNothingZooms)
{
    const auto view = ShownView(CSize(0, 0), 420, 320);
    QSignalSpy zooms(view.get(), &WvImageView::ZoomChanged);
    view->OnZoomIn();
    view->OnZoomFit();
    view->SetZoom(400, true);
    EXPECT_EQ(view->GetZoom(), 100.0f);
    EXPECT_TRUE(zooms.isEmpty());
    // Before a picture the display is the window: nothing to scroll.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

TEST(ImageViewTest, FitPutsThePictureWidthWithMarginsIntoTheShorterSide)
{
    struct Case {
        CSize picture;
        int width, height;
    };
    const Case cases[] = {
        {CSize(1000, 400), 420, 320},  // wide: a fraction
        {CSize(400, 1000), 420, 320},  // tall: still only the width counts
        {CSize(100, 100), 700, 500},   // small: whole hundreds
        {CSize(2000, 1500), 900, 700}, // large: a few percent
        {CSize(1, 1), 900, 900},       // a pixel: the margins keep it below 1000 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.cx << " x " << c.picture.cy);
        const auto view = ShownView(c.picture, c.width, c.height);
        const int side = std::min(view->viewport()->width(), view->viewport()->height());
        view->OnZoomFit();
        EXPECT_EQ(view->GetZoom(), FitStep(side * 100.0 / (c.picture.cx + 2 * kMargin)));
    }
}

TEST(ImageViewTest, ScrollRangesAreTheZoomedPictureWithMargins)
{
    const auto view = ShownView(CSize(1000, 400), 420, 320);
    const int across = view->verticalScrollBar()->sizeHint().width();
    const int down = view->horizontalScrollBar()->sizeHint().height();
    struct Case {
        float zoom;
        int displayWidth, displayHeight;
    };
    // (picture + 2 margins) x zoom / 100, truncated.
    const Case cases[] = {{200, 2200, 1000}, {100, 1100, 500}, {50, 550, 250}, {25, 275, 125}, {37, 407, 185}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        view->SetZoom(c.zoom, false);
        EXPECT_EQ(view->GetScrollHelper()->GetDisplaySize(), CSize(c.displayWidth, c.displayHeight));
        // A bar scrolls the display, widened by the other bar, past the
        // window; a display inside the window does not scroll.
        const int hMax = c.displayWidth > 420 ? c.displayWidth + across - 420 : 0;
        const int vMax = c.displayHeight > 320 ? c.displayHeight + down - 320 : 0;
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), hMax);
        EXPECT_EQ(view->verticalScrollBar()->maximum(), vMax);
        if (hMax > 0) {
            EXPECT_EQ(view->horizontalScrollBar()->pageStep(), 420);
        }
    }
    // A new zoom keeps the contents' point at the window's corner there.
    view->SetZoom(100, false);
    view->GetScrollHelper()->ScrollToCustom(300, 100);
    view->SetZoom(200, false);
    EXPECT_EQ(view->GetScrollHelper()->GetScrollPos(), CSize(600, 200));
}

TEST(ImageViewTest, TheEditorsFollowAScrollAndAZoom)
{
    const auto view = ShownView(CSize(1000, 400), 420, 320);
    view->SetZoom(200, false);
    // Behind its margin at 200 %: 100 pixels in.
    EXPECT_EQ(view->GetOrigin(), CPoint(100, 100));
    EXPECT_EQ(view->annotation.GetPointMain(), CPoint(100, 100));

    // The user scrolls: one line step right, one page down.
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const CSize scrolled = view->GetScrollHelper()->GetScrollPos();
    EXPECT_EQ(scrolled.cx, CScrollHelper::kLineStep);
    EXPECT_EQ(scrolled.cy, 320);
    EXPECT_EQ(view->GetOrigin(), CPoint(100 - scrolled.cx, 100 - scrolled.cy));
    EXPECT_EQ(view->annotation.GetPointMain(), view->GetOrigin()) << "the editor draws where the picture is";

    // A zoom moves them too, at once.
    view->SetZoom(400, false);
    const CSize at400 = view->GetScrollHelper()->GetScrollPos();
    EXPECT_EQ(view->annotation.GetPointMain(), CPoint(200 - at400.cx, 200 - at400.cy));
    EXPECT_EQ(view->annotation.GetZoom(), 400.0f);
}

// A frame does its work once: a zoom step sets both bars' ranges and
// positions, then places the picture (and the editors) once where the new
// scroll position puts it; a scroll of both axes likewise.
TEST(ImageViewTest, AZoomStepPlacesThePictureOnce)
{
    const auto view = ShownView(CSize(3000, 2000), 420, 320);
    view->GetScrollHelper()->ScrollToCustom(900, 600);
    for (const float zoom : {200.0f, 400.0f, 50.0f, 100.0f}) {
        SCOPED_TRACE(zoom);
        view->placed = 0;
        view->SetZoom(zoom, false);
        EXPECT_EQ(view->placed, 1);
        const CSize pos = view->GetScrollHelper()->GetScrollPos();
        const int margin = static_cast<int>(kMargin * zoom / 100.0f);
        EXPECT_EQ(view->GetOrigin(), CPoint(margin - pos.cx, margin - pos.cy));
        EXPECT_EQ(view->annotation.GetPointMain(), view->GetOrigin());
    }
}

// Two windows, one combo: it shows the zoom of the active window's view
// only, and picks up a window's zoom when that window becomes active.
TEST(ZoomComboTest, FollowsTheViewOfTheActiveWindow)
{
    guitest::App();
    QWidget owner;
    WvZoomCombo combo(&owner);
    QMdiArea area;
    area.resize(800, 600);
    auto* first = new PictureView;
    auto* second = new PictureView;
    QMdiSubWindow* firstWindow = area.addSubWindow(first);
    QMdiSubWindow* secondWindow = area.addSubWindow(second);
    QObject::connect(&area, &QMdiArea::subWindowActivated, &combo, [&](QMdiSubWindow* window) {
        combo.Follow(window ? qobject_cast<WvImageView*>(window->widget()) : nullptr);
    });
    area.show();
    first->SetPicture(CSize(1000, 400));
    second->SetPicture(CSize(1000, 400));

    area.setActiveSubWindow(firstWindow);
    first->SetZoom(300, false);
    EXPECT_EQ(combo.GetSelectedItemData(), 300u);
    second->SetZoom(400, false);
    EXPECT_EQ(combo.GetSelectedItemData(), 300u) << "a window in the back does not move the combo";

    area.setActiveSubWindow(secondWindow);
    EXPECT_EQ(combo.GetSelectedItemData(), 400u) << "the newly active window's zoom shows at once";
    first->SetZoom(500, false);
    EXPECT_EQ(combo.GetSelectedItemData(), 400u);
    second->OnZoomOut();
    EXPECT_EQ(combo.GetSelectedItemData(), 300u);

    // The followed window goes: the combo stays and follows the next one.
    delete secondWindow;
    area.setActiveSubWindow(firstWindow);
    EXPECT_EQ(combo.GetSelectedItemData(), 500u);
    first->OnZoomIn();
    EXPECT_EQ(combo.GetSelectedItemData(), 600u);
}

}  // namespace
