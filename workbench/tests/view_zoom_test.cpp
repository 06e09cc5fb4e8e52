// A view zoomed and scrolled over a level-2 band: every probed window
// pixel is the colour the band's value takes in the colour table, as
// h5py and NumPy compute it from the file, at the image pixel the zoom puts
// there; an annotation drawn after a zoom is painted where the coordinate
// maps put its corners, and follows the next zooms.
#include "CChildView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvGshhs.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvParmColorTable.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kViewZoomColumns = 300;
constexpr int kViewZoomRows = 200;
constexpr float kFill = -999.0f;
constexpr COLORREF kFillColour = RGB(10, 20, 30);
const QColor kBackground(0x33, 0x33, 0x33);

class ViewZoomTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Neighbouring pixels 37 and 101 palette steps apart, so a pixel off
        // by one shows; a fill every 53rd pixel.
        std::vector<float> band(kViewZoomColumns * kViewZoomRows);
        for (int r = 0; r < kViewZoomRows; ++r)
            for (int c = 0; c < kViewZoomColumns; ++c)
                band[r * kViewZoomColumns + c] =
                    (r * kViewZoomColumns + c) % 53 == 7 ? kFill : ((c * 37 + r * 101) % 256 + 0.5f) * 20.0f / 256.0f;
        WvDataSetL2 set(WvDataSet::kModeCreate, "");
        set.SetFileName(Path("band.he5").c_str());
        int ids[1] = {WvProductId::L2A_CHL};
        int start[2] = {0, 0}, edge[2] = {kViewZoomColumns, kViewZoomRows};
        ASSERT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 1, ids, 0, 0, kViewZoomColumns, kViewZoomRows, nullptr, nullptr, nullptr) &&
                    set.WriteProduct(ids[0], start, edge, band.data()) && set.CloseFile())
            << set.GetLastError().GetString();

        const int index = m_headers.AddHeader(Dir().c_str(), "band.he5", &m_tables);
        ASSERT_GE(index, 0);
        m_item = m_headers.GetHeader(index)->GetItem(0);
        ASSERT_NE(m_item, nullptr);
        m_item->SetColorTable(WvParmColorTable("CHL", 0, 0, 0.0f, 20.0f, kFill, kFillColour, nullptr));
        m_item->SetLoad(1);
        m_view.resize(420, 330);
        m_view.show();
        m_view.SetItem(m_item, nullptr, &m_coast);
        QElapsedTimer timer;
        timer.start();
        while ((m_view.GetRenderer() == nullptr || m_view.IsBusy()) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_NE(m_view.GetRenderer(), nullptr);
        QCoreApplication::processEvents();

        // The picture the colour table makes of the file, rows from the top.
        std::ofstream(Path("palette.u32"), std::ios::binary)
            .write(reinterpret_cast<const char*>(m_item->GetColorTable()->m_dwColor), 1024);
        ASSERT_EQ(talvtest::RunPython(IMAGE_ORACLE, {Path("picture"), Path("overview"), Path("band.he5"),
                                                     std::to_string(WvProductId::L2A_CHL), Path("palette.u32"),
                                                     "-999", std::to_string(kFillColour), "0", "0", "0", "20", "0"}),
                  0);
        m_expected = talvtest::ReadText(Path("picture"));
        ASSERT_EQ(m_expected.size(), static_cast<size_t>(kViewZoomColumns * kViewZoomRows * 3));
    }

    QColor Expected(int x, int y) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(m_expected.data()) + 3 * (y * kViewZoomColumns + x);
        return QColor(p[2], p[1], p[0]);
    }

    // The window as the next event loop turn paints it.
    QImage Shot()
    {
        QCoreApplication::processEvents();
        return m_view.viewport()->grab().toImage();
    }

    void Scroll(int x, int y)
    {
        m_view.GetScrollHelper()->ScrollToCustom(x, y);
        QCoreApplication::processEvents();
    }

    WvUIDataHeaderManager m_headers;
    WvDataParmColorTable m_tables{CString(), 0};
    WvGshhs m_coast;
    CChildView m_view;
    WvObjectTreeItem* m_item = nullptr;
    std::string m_expected;
};

// Each probe is an image pixel; at and above 100 % its block's first and
// last screen pixels, below it the one screen pixel that samples it.
TEST_F(ViewZoomTest, ZoomedAndScrolledPixelsAreTheTableColoursOfTheBand)
{
    struct Case {
        float zoom;
        CSize scroll;
    };
    const Case cases[] = {{25, {0, 0}},    {50, {0, 0}},     {100, {0, 0}},   {100, {37, 11}},
                          {200, {90, 40}}, {300, {333, 99}}, {400, {0, 0}},   {400, {611, 301}},
                          {800, {1711, 905}}, {50, {0, 0}}};
    for (const Case& c : cases) {
        m_view.SetZoom(c.zoom, false);
        Scroll(c.scroll.cx, c.scroll.cy);
        const QImage shot = Shot();
        const CPoint o = m_view.GetOrigin();
        SCOPED_TRACE(testing::Message() << c.zoom << " % scrolled " << c.scroll.cx << "," << c.scroll.cy
                                        << ", origin " << o.x << "," << o.y);
        std::vector<guitest::ProbePixel> probes;
        auto probe = [&](int sx, int sy, const QColor& colour) {
            if (sx >= 0 && sy >= 0 && sx < shot.width() && sy < shot.height())
                probes.push_back({sx, sy, colour});
        };
        if (c.zoom >= 100) {
            const int k = static_cast<int>(c.zoom / 100);
            // The image pixels whose blocks fall inside the window.
            const int x0 = std::max(0, -o.x / k), y0 = std::max(0, -o.y / k);
            for (int i = 0; i < 9; ++i)
                for (int j = 0; j < 9; ++j) {
                    const int x = std::min(kViewZoomColumns - 1, x0 + j * 7), y = std::min(kViewZoomRows - 1, y0 + i * 5);
                    for (const int corner : {0, k - 1})
                        probe(o.x + k * x + corner, o.y + k * y + corner, Expected(x, y));
                }
        } else {
            const int f = static_cast<int>(100 / c.zoom);
            for (int sy = std::max(0, o.y); sy < o.y + kViewZoomRows / f; sy += 9)
                for (int sx = std::max(0, o.x); sx < o.x + kViewZoomColumns / f; sx += 5)
                    probe(sx, sy, Expected(f * (sx - o.x), f * (sy - o.y)));
            // Around the image the background shows, past its white frame.
            probe(o.x - 2, o.y + 5, kBackground);
            probe(o.x + 5, o.y - 2, kBackground);
        }
        ASSERT_GT(probes.size(), 20u);
        guitest::ExpectPixels(shot, probes);
    }
}

TEST_F(ViewZoomTest, AnnotationDrawnAfterAZoomLandsWhereTheCoordinateMapsSay)
{
    m_item->GetAnnoInfo()->ClearList();
    m_view.SetZoom(300, false);
    Scroll(120, 60);
    WvUIAnnotationHelper* helper = m_view.GetAnnotationHelper();
    // Unfilled, so the outline is drawn opaque over the picture.
    helper->SetLineColor(RGB(0, 255, 0));
    helper->SetFillColor(RGB(255, 0, 0), FALSE);
    m_view.AddAnnotation(ANNO_RECT);
    // Drawn with the mouse from one screen point to another; at 300 % the
    // points snap down to whole image pixels.
    Shot();
    const CPoint image = m_view.GetOrigin();
    const QPoint from(image.x + 61, image.y + 47), to(image.x + 200, image.y + 151);
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, from);
    for (const QPoint at : {QPoint(image.x + 130, image.y + 100), to}) {
        QMouseEvent move(QEvent::MouseMove, at, m_view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(m_view.viewport(), &move);
    }
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(m_item->GetAnnoInfo()->GetCount(), 1);
    const CRect stored = m_item->GetAnnoInfo()->GetParameter(0)->GetRect();
    const CPoint a = m_view.ScreenToData(CPoint(from.x(), from.y()));
    const CPoint b = m_view.ScreenToData(CPoint(to.x(), to.y()));
    EXPECT_EQ(stored.TopLeft(), a);
    EXPECT_EQ(stored.BottomRight(), b);

    // The outline's corners at the maps' screen points of the stored
    // corners, at this zoom and the next ones; the inside shows the image.
    struct Case {
        float zoom;
        CSize scroll;
    };
    for (const Case& c : {Case{300, {120, 60}}, Case{100, {0, 0}}, Case{400, {200, 100}}, Case{50, {0, 0}}}) {
        m_view.SetZoom(c.zoom, false);
        Scroll(c.scroll.cx, c.scroll.cy);
        const QImage shot = Shot();
        SCOPED_TRACE(testing::Message() << c.zoom << " %");
        const CPoint tl = m_view.DataToScreen(stored.TopLeft());
        const CPoint br = m_view.DataToScreen(stored.BottomRight());
        // The image pixel under a screen point: a zoom-sized block from the
        // origin, or below 100 % every (100 / zoom)th pixel.
        const CPoint o = m_view.GetOrigin();
        auto under = [&](int x, int y) {
            return c.zoom >= 100 ? Expected((x - o.x) * 100 / static_cast<int>(c.zoom),
                                            (y - o.y) * 100 / static_cast<int>(c.zoom))
                                 : Expected((x - o.x) * static_cast<int>(100 / c.zoom),
                                            (y - o.y) * static_cast<int>(100 / c.zoom));
        };
        const CPoint inside = m_view.DataToScreen(CPoint(stored.left + 3, stored.top + 4));
        std::vector<guitest::ProbePixel> probes = {{tl.x, tl.y, Qt::green},
                                                   {(tl.x + br.x) / 2, tl.y, Qt::green},
                                                   {tl.x, (tl.y + br.y) / 2, Qt::green},
                                                   {tl.x - 1, tl.y + 5, under(tl.x - 1, tl.y + 5)},
                                                   {tl.x + 1, tl.y - 1, under(tl.x + 1, tl.y - 1)},
                                                   {inside.x, inside.y, under(inside.x, inside.y)}};
        // Whole zooms keep the far edges on the maps' points too.
        if (c.zoom >= 100)
            for (const CPoint p : {CPoint(br.x - 1, tl.y), CPoint(tl.x, br.y - 1), CPoint(br.x - 1, br.y - 1)})
                probes.push_back({p.x, p.y, Qt::green});
        guitest::ExpectPixels(shot, probes);
    }
}

}  // namespace

namespace {

// The scroll bars sit where the picture is: after a zoom, a scroll, a drag
// of a thumb and a resize, each bar's value is the picture's scroll
// position (its origin the zoomed margin less the value); with the whole
// picture in view the keys move nothing.
TEST_F(ViewZoomTest, ScrollBarsAndPictureMoveTogether)
{
    m_view.resize(200, 150);
    QCoreApplication::processEvents();
    QScrollBar* across = m_view.horizontalScrollBar();
    QScrollBar* down = m_view.verticalScrollBar();
    auto expectInStep = [&](const char* step) {
        SCOPED_TRACE(step);
        QCoreApplication::processEvents();
        const CSize pos = m_view.GetScrollHelper()->GetScrollPos();
        EXPECT_EQ(across->value(), pos.cx);
        EXPECT_EQ(down->value(), pos.cy);
        const int margin = static_cast<int>(m_view.GetRenderer()->GetSpaceValue().x * m_view.GetZoom() / 100.0f);
        const CPoint origin = m_view.GetOrigin();
        EXPECT_EQ(origin.x, margin - across->value()) << "bar " << across->value();
        EXPECT_EQ(origin.y, margin - down->value()) << "bar " << down->value();
    };
    m_view.SetZoom(300, false);
    Scroll(333, 99);
    expectInStep("300 % scrolled");
    m_view.SetZoom(100, false);
    expectInStep("back to 100 %");
    across->setSliderPosition(across->maximum());
    across->triggerAction(QAbstractSlider::SliderMove);
    expectInStep("thumb dragged to the right");
    EXPECT_EQ(across->value(), across->maximum());
    m_view.resize(260, 190);
    expectInStep("resized");

    // The whole picture in view: Down scrolls nothing.
    m_view.SetZoom(25, false);
    QCoreApplication::processEvents();
    const CPoint fitted = m_view.GetOrigin();
    QTest::keyClick(&m_view, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view.GetScrollHelper()->GetScrollPos(), CSize(0, 0));
    EXPECT_EQ(m_view.GetOrigin(), fitted);
}

}  // namespace
