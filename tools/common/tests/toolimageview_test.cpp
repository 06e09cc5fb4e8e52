// The shared image view: what the mouse maps a window point to is the
// picture pixel painted there, at every zoom and scroll position; a
// dragged band is zoomed into and centred; the hand drags the picture
// with it; and the zoom rows a frame asks for.
#include "WvToolCommon/WvToolImageView.h"
#include "WvToolCommon/WvToolMainFrame.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvDC/WvDCMain.h"
#include "WvUtil/WvZoomInOut.h"

#include "TalvTest/GuiTest.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Each pixel of the picture says where it is: red 3x, green 5y.
QRgb Code(int x, int y) { return qRgb(3 * x, 5 * y, 77); }

class PictureView : public WvToolImageView {
public:
    PictureView() : WvToolImageView(100.0f)
    {
        resize(420, 320);
        show();
    }
    void SetPicture()
    {
        const CRect rect(0, 0, kWidth, kHeight);
        m_picture = std::make_unique<WvDCMain>(nullptr, &rect);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                m_picture->FillSolidRect(CRect(x, y, x + 1, y + 1), RGB(3 * x, 5 * y, 77));
        SetDisplayToPicture();
        SetZoom(100.0f, false);
    }
    void SetMouseMode(int mode) override
    {
        m_nMouseMode = mode;
        SetCursorForMode();
    }
    // The picture pixel the mouse read-out takes at client point p, and
    // whether that is inside the picture.
    bool PixelAt(QPoint p, CPoint* pixel) const
    {
        *pixel = ClientToPicture(CPoint(p.x(), p.y()));
        return pixel->x >= 0 && pixel->y >= 0 && pixel->x < kWidth && pixel->y < kHeight;
    }

protected:
    // The mouse as a tool hands it over: the left button's gesture.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            BeginGesture(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        TrackGesture(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        EndGesture();
        if (EndZoomBand())
            SetMouseMode(ModeSelection);
    }
    WvDCMain* Picture() const override { return m_picture.get(); }
    std::unique_ptr<WvDCMain> Draw() override
    {
        const CRect surface = SurfaceRect();
        auto dc = std::make_unique<WvDCMain>(nullptr, &surface);
        dc->FillSolidRect(surface, kBackground);
        if (m_picture)
            DrawFramedPicture(dc.get(), m_picture.get(), surface);
        return dc;
    }

private:
    std::unique_ptr<WvDCMain> m_picture;
};

class ZoomRowsAccess : public WvToolMainFrame {
public:
    using WvToolMainFrame::ZoomCommands;
    using WvToolMainFrame::ZoomRows;
};

class ToolImageViewTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::App(); }

    // Every 7th window point that the mouse maps into the picture shows
    // the pixel it maps to; the number of such points.
    static int ExpectPaintedWhereMapped(PictureView& view)
    {
        const QImage painted = view.Render();
        int inside = 0;
        for (int y = 0; y < painted.height(); y += 7)
            for (int x = 0; x < painted.width(); x += 7) {
                CPoint pixel;
                if (!view.PixelAt(QPoint(x, y), &pixel))
                    continue;
                ++inside;
                EXPECT_EQ(painted.pixel(x, y), Code(pixel.x, pixel.y))
                    << "window " << x << "," << y << " mapped to " << pixel.x << "," << pixel.y;
            }
        return inside;
    }
};

TEST_F(ToolImageViewTest, TheMouseMapsToThePixelPaintedThere)
{
    struct Case {
        float zoom;
        CSize scroll;
        int minInside;  // window points that must fall on the picture
    };
    // Centred while smaller than the window; behind its margin less the
    // scroll position once larger, at the window's top-left and further in.
    const Case cases[] = {
        {100.0f, CSize(0, 0), 50},         {200.0f, CSize(0, 0), 200},         {300.0f, CSize(0, 0), 500},
        {800.0f, CSize(300, 250), 1000},   {800.0f, CSize(430, 250), 1000},    {1200.0f, CSize(700, 500), 1000},
    };
    PictureView view;
    view.SetPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " scroll " << c.scroll.cx << "," << c.scroll.cy);
        view.SetZoom(c.zoom, false);
        view.GetScrollHelper()->ScrollToCustom(c.scroll.cx, c.scroll.cy);
        QCoreApplication::processEvents();
        EXPECT_GE(ExpectPaintedWhereMapped(view), c.minInside);
    }
}

TEST_F(ToolImageViewTest, ADraggedBandIsZoomedIntoAndCentred)
{
    PictureView view;
    view.SetPicture();
    view.SetZoom(400.0f, false);
    QCoreApplication::processEvents();  // the scroll bars take their room
    view.SetMouseMode(WvToolImageView::ModeZoomRange);
    QWidget* port = view.viewport();
    const CPoint origin = view.GetOrigin();
    // Picture pixels 20..30 across and 16..24 down.
    const QPoint from(origin.x + 20 * 4, origin.y + 16 * 4), to(origin.x + 30 * 4, origin.y + 24 * 4);
    guitest::SendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    guitest::SendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    guitest::SendMouse(port, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QCoreApplication::processEvents();

    const int side = std::min(port->width(), port->height());
    EXPECT_FLOAT_EQ(view.GetZoom(), WvZoomInOut::UserZoomIn(side * 100.0f / 8.0f));
    EXPECT_EQ(view.GetMouseMode(), WvToolImageView::ModeSelection);
    // The band's centre, pixel (25, 20), is painted in the middle of the window.
    const QImage painted = view.Render();
    const QPoint middle(port->width() / 2, port->height() / 2);
    const QRgb shown = painted.pixel(middle);
    EXPECT_NEAR(qRed(shown) / 3, 25, 1);
    EXPECT_NEAR(qGreen(shown) / 5, 20, 1);
}

TEST_F(ToolImageViewTest, TheHandDragsThePictureAlong)
{
    PictureView view;
    view.SetPicture();
    view.SetZoom(800.0f, false);
    view.GetScrollHelper()->ScrollToCustom(300, 200);
    view.SetMouseMode(WvToolImageView::ModeScroll);
    QWidget* port = view.viewport();
    const QPoint grip(200, 150), dropped(160, 110);
    const QRgb held = view.Render().pixel(grip);
    const CSize before = view.GetScrollHelper()->GetScrollPos();
    guitest::SendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grip);
    guitest::SendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, dropped);
    guitest::SendMouse(port, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, dropped);
    QCoreApplication::processEvents();

    const CSize after = view.GetScrollHelper()->GetScrollPos();
    EXPECT_EQ(after.cx - before.cx, 40);
    EXPECT_EQ(after.cy - before.cy, 40);
    EXPECT_EQ(view.Render().pixel(dropped), held);
}

TEST_F(ToolImageViewTest, WithoutAPictureNothingZoomsOrPaints)
{
    PictureView view;
    view.OnZoomIn();
    view.SetZoom(400.0f, true);
    view.OnZoomFit();
    EXPECT_FLOAT_EQ(view.GetZoom(), 100.0f);
    const QImage painted = view.Render();
    const COLORREF background = WvToolImageView::kBackground;
    guitest::ExpectPixels(painted, {{0, 0, QColor(GetRValue(background), GetGValue(background),
                                                  GetBValue(background))},
                                    {painted.width() / 2, painted.height() / 2,
                                     QColor(GetRValue(background), GetGValue(background), GetBValue(background))}});
}

TEST_F(ToolImageViewTest, TheZoomRowsAFrameAsksFor)
{
    PictureView view;
    view.SetPicture();
    struct Case {
        ZoomRowsAccess::ZoomRows where;
        std::vector<std::pair<const char*, int>> rows;  // id and toolbar slot
        bool tips;
    };
    const Case cases[] = {
        {{"&View", {}, 4, 10, false},
         {{"ID_ZOOM_IN", 4}, {"ID_ZOOM_OUT", 5}, {"ID_ZOOM_FIT", 6}, {"ID_ZOOM_100", 7}, {"ID_ZOOM_RANGE", 8},
          {"ID_MODE_SELECTION", 10}, {"ID_MODE_SCROLL", 11}},
         false},
        {{"&View", {}, -1, -1, true},
         {{"ID_ZOOM_IN", -1}, {"ID_ZOOM_OUT", -1}, {"ID_ZOOM_FIT", -1}, {"ID_ZOOM_100", -1}, {"ID_ZOOM_RANGE", -1}},
         true},
    };
    for (const Case& c : cases) {
        const std::vector<WvCommand> rows = ZoomRowsAccess::ZoomCommands(&view, c.where);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i].first);
            EXPECT_STREQ(rows[i].id, c.rows[i].first);
            EXPECT_EQ(rows[i].toolbar, c.rows[i].second);
            EXPECT_EQ(rows[i].menu, i < 5 ? c.where.menu : QString());
            EXPECT_EQ(!rows[i].tip.isEmpty(), c.tips);
        }
    }

    // The rows act on the view: zoom in, then the band mode checked.
    const std::vector<WvCommand> rows = ZoomRowsAccess::ZoomCommands(&view, {"&View", {}, 4, 10, false});
    rows[0].handler();
    EXPECT_FLOAT_EQ(view.GetZoom(), WvZoomInOut::ZoomIn(100.0f));
    EXPECT_FALSE(rows[4].checked());
    rows[4].handler();
    EXPECT_EQ(view.GetMouseMode(), WvToolImageView::ModeZoomRange);
    EXPECT_TRUE(rows[4].checked());
    EXPECT_FALSE(rows[5].checked());
}

}  // namespace
