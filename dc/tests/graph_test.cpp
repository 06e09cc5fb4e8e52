// The chart frame: the plot rectangle the layout rule gives, its boundary
// and the clearing outside it, and where the titles go.
#include "WvDC/WvDCGraph.h"

#include "chart_support.h"

#include <gtest/gtest.h>

namespace {

using namespace charttest;

// Opens the frame's protected steps to the test.
class Frame : public WvDCGraph {
public:
    using WvDCGraph::WvDCGraph;
    // Writes the inherited fields directly, so no chart data is needed. Call it before InitGraph,
    // which works out the plot rectangle from the range and the tick-label flag.
    void SetRange(FRect range, BOOL tickLabelSpace)
    {
        m_range = range;
        m_tickLabelSpace = tickLabelSpace;
    }
    using WvDCGraph::DrawAxisXTitle;
    using WvDCGraph::DrawAxisYTitle;
    using WvDCGraph::DrawBoundary;
    using WvDCGraph::DrawBoundaryOutside;
    using WvDCGraph::DrawTitle;
};

// Pixels run from 0 to 399 and 0 to 299. The expected numbers in the tests below are worked out
// from this size, so they change with it.
const CRect kSurface(0, 0, 400, 300);

TEST(ChartFrameTest, ConstructionPlotIsInsideTheFixedMargins)
{
    Frame frame(nullptr, &kSurface);
    const CRect plot = frame.GetDrawRect();
    // Neither SetMargin nor InitGraph has run yet: 20 is left free on the left, 10 at the top, 400
    // - 390 = 10 on the right and 300 - 260 = 40 at the bottom.
    talvtest::ExpectRect(plot, 20, 10, 390, 260);
    const FRect range = frame.GetFRect();
    EXPECT_EQ(range.GetXMin(), 0);
    EXPECT_EQ(range.GetYMax(), 10);
}

TEST(ChartFrameTest, LayoutMakesRoomForTitlesAndTickLabels)
{
    // The widest tick label is the range's maximum as "%.0f", measured in
    // the surface's own font.
    const CSize label = Extent(nullptr, "12346");
    // Expected edges start from the margin of 10: the far edges are 400 - 10 - 1 = 389 and 300 -
    // 10 - 1 = 289. A title moves the top down by 15, an x title moves the bottom up by 30, and
    // tick labels move the left edge by their width plus 15. A y title takes the width (level) or
    // height (upright) of the widest tick label, not of its own text.
    struct Case {
        const char* name;
        const char* title;
        const char* axisX;
        const char* axisY;
        int align;
        BOOL tickSpace;
        int left, top, right, bottom;
    };
    const int lx = label.cx, ly = label.cy;
    const Case cases[] = {
        {"bare", "", "", "", 0, FALSE, 10, 10, 389, 289},
        {"title", "Chl", "", "", 0, FALSE, 10, 25, 389, 289},
        {"x title", "", "Band", "", 0, FALSE, 10, 10, 389, 259},
        {"both titles", "Chl", "Band", "", 0, FALSE, 10, 25, 389, 259},
        {"y title level", "", "", "Count", 0, FALSE, 10 + lx, 10, 389, 289},
        {"y title upright", "", "", "Count", 1, FALSE, 10 + ly, 10, 389, 289},
        {"tick labels", "", "", "", 0, TRUE, 10 + lx + 15, 10, 389, 289},
        {"everything", "Chl", "Band", "Count", 1, TRUE, 10 + ly + lx + 15, 25, 389, 259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, so no title or alignment carries over from the one before.
        Frame frame(nullptr, &kSurface);
        frame.SetMargin(10, 10);
        frame.SetTitle(c.title);
        frame.SetAxisX(c.axisX);
        frame.SetAxisY(c.axisY);
        frame.SetAlignAxisY(c.align);
        // The y maximum of 12345.6 rounds to the "12346" measured above; the two must be changed
        // together.
        frame.SetRange(FRect(0, 0, 1, 12345.6f, FALSE), c.tickSpace);
        frame.InitGraph();
        talvtest::ExpectRect(frame.GetDrawRect(), c.left, c.top, c.right, c.bottom);
    }
    // A title set and then emptied keeps no room.
    Frame frame(nullptr, &kSurface);
    frame.SetMargin(10, 10);
    frame.SetTitle("Chl");
    frame.SetAxisX("Band");
    frame.SetTitle("");
    frame.SetAxisX("");
    frame.SetRange(FRect(), FALSE);
    frame.InitGraph();
    // Room kept for the emptied titles would show as a top of 25 and a bottom of 259.
    talvtest::ExpectRect(frame.GetDrawRect(), 10, 10, 389, 289);
}

TEST(ChartFrameTest, BoundaryFillsThePlotAndOutsideClearsAboveAndBelow)
{
    Frame frame(nullptr, &kSurface);
    frame.SetMargin(10, 10);
    frame.SetRange(FRect(), FALSE);
    frame.InitGraph();
    // Something drawn everywhere, then the plot's boundary over it.
    frame.FillSolidRect(kSurface, RGB(0, 128, 0));
    frame.SetPlotColor(RGB(200, 220, 240));
    EXPECT_EQ(frame.DrawBoundary(), 1);
    // Held by reference and read again after DrawBoundaryOutside, so the second set of probes sees
    // the later drawing.
    const QImage& image = frame.GetSurfaceImage();
    const COLORREF black = RGB(0, 0, 0), plot = RGB(200, 220, 240), green = RGB(0, 128, 0);
    // The plot is (10, 10, 389, 289): edges on both its first and its last
    // row and column.
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // Probes sit on both sides of an edge: column 9 is still green, 10 is black and 11 has the
    // plot colour.
    for (const Probe& p : {Probe{10, 10, black}, Probe{389, 10, black}, Probe{389, 289, black},
                           Probe{10, 289, black}, Probe{200, 10, black}, Probe{200, 289, black},
                           Probe{10, 150, black}, Probe{389, 150, black}, Probe{11, 11, plot},
                           Probe{388, 288, plot}, Probe{9, 150, green}, Probe{390, 150, green},
                           Probe{200, 9, green}, Probe{200, 290, green}})
        EXPECT_EQ(Pixel(image, p.x, p.y), p.colour) << p.x << ", " << p.y;
    // Has to follow the first probes, as it whitens (200, 9) and (200, 290), which they expect to
    // be green.
    EXPECT_EQ(frame.DrawBoundaryOutside(), 1);
    const COLORREF white = RGB(255, 255, 255);
    // Above: (1, 1) to (389, 10); below: (1, 290) to (389, 299). The plot's
    // right edge column and everything right of it keep their pixels.
    for (const Probe& p : {Probe{1, 1, white}, Probe{388, 9, white}, Probe{1, 290, white},
                           Probe{388, 298, white}, Probe{389, 5, green}, Probe{395, 5, green},
                           Probe{0, 5, green}, Probe{5, 150, green}, Probe{200, 299, green},
                           Probe{10, 10, black}, Probe{200, 289, black}, Probe{200, 150, plot}})
        EXPECT_EQ(Pixel(image, p.x, p.y), p.colour) << p.x << ", " << p.y;
}

TEST(ChartFrameTest, TitlesAreCentredOnThePlot)
{
    const Font bold{"tahoma", 14, FW_BOLD};
    for (int align : {0, 1}) {
        SCOPED_TRACE(align);
        Frame frame(nullptr, &kSurface);
        frame.SetMargin(10, 10);
        frame.SetTitle("Chlorophyll");
        frame.SetAxisX("Wavelength");
        frame.SetAxisY("Radiance");
        frame.SetAlignAxisY(align);
        frame.SetRange(FRect(), TRUE);
        frame.InitGraph();
        // Read after InitGraph, because the title positions below are all derived from the final
        // plot.
        const CRect plot = frame.GetDrawRect();
        EXPECT_EQ(frame.DrawTitle(), 1);
        EXPECT_EQ(frame.DrawAxisXTitle(), 1);
        EXPECT_EQ(frame.DrawAxisYTitle(), 1);
        const QImage& image = frame.GetSurfaceImage();
        const CSize title = Extent(&bold, "Chlorophyll"), axisX = Extent(&bold, "Wavelength");
        // Each width is halved on its own, which matters for odd sizes: 100 / 2 - 51 / 2 is 25,
        // while (100 - 51) / 2 is 24.
        ExpectText(image, bold, TA_LEFT, plot.left + plot.Width() / 2 - title.cx / 2, plot.top - title.cy - 2,
                   "Chlorophyll");
        // The extra text height above the title leaves a row free for tick labels directly under
        // the plot.
        ExpectText(image, bold, TA_LEFT, plot.left + plot.Width() / 2 - axisX.cx / 2, plot.bottom + axisX.cy + 5,
                   "Wavelength");
        // The angle is in tenths of a degree, so 900 is a quarter turn and the text reads upwards.
        const Font turned{"tahoma", 14, FW_BOLD, align == 1 ? 900 : 0};
        const CSize axisY = Extent(&bold, "Radiance");
        // Upright text starts at its lower end: with a plot height of 200 and a text length of 60
        // it begins 70 above the bottom and ends 70 below the top. The level title uses the same
        // starting point.
        ExpectText(image, turned, TA_LEFT, 10, plot.bottom - (plot.Height() - axisY.cx) / 2, "Radiance");
    }
}

}  // namespace
