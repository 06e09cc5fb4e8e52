// The spectral profile chart: one curve with markers per series, the
// current one on top in red, band names and ticks under the axis, y labels.
#include "WvDC/WvDCSpectralProfile.h"

#include "WvCommonObj/WvSpectralBand.h"

#include "chart_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace charttest;

// Renders spectral charts off screen and probes single pixels and small boxes where curves,
// markers, ticks and labels must fall. Series builds the test curves, the fixture lists two of
// them, and BandAt repeats the chart's mapping from band and value to pixel. Each test draws first
// and reads the plot rectangle and image afterwards, since the expected positions depend on the
// layout that drawing leaves behind.
constexpr COLORREF kGreen = RGB(0, 160, 0);

std::unique_ptr<WvSpectralBand> Series(COLORREF colour, const std::vector<float>& values,
                                       const std::vector<int>& draw = {})
{
    auto s = std::make_unique<WvSpectralBand>(0, 0, 0.0f, 0.0f, colour);
    // Without a draw list each band is flagged 1; a list that is given must be at least as long as
    // the values, as it is indexed unchecked.
    for (std::size_t k = 0; k < values.size(); ++k)
        s->AddBandData(values[k], draw.empty() ? 1 : draw[k]);
    return s;
}

// Band k's value on the plot of the range (-0.5, lo, count + 0.5, hi).
CPoint BandAt(const CRect& plot, int count, float lo, float hi, float k, float v)
{
    // The axis spans count + 1 bands, with half a band before band 0. For 8 bands on a plot 450
    // pixels wide, band 4 lies at 450 * 4.5 / 9 = 225. The casts drop fractions, so a change in
    // rounding can move a probe by one pixel.
    const float xmin = -0.5f, xmax = static_cast<float>(count) + 0.5f;
    return CPoint(plot.left + static_cast<int>(static_cast<double>(plot.Width()) * (k - xmin) / (xmax - xmin)),
                  plot.bottom - static_cast<int>(static_cast<double>(plot.Height()) * (v - lo) / (hi - lo)));
}

class SpectralChartTest : public ::testing::Test {
protected:
    SpectralChartTest()
        : m_eight(Series(kBlue, {10, 30, 50, 70, 90, 80, 60, 40})),
          m_six(Series(kGreen, {95, 15, 85, 25, 75, 35}, {1, 1, 0, 1, 1, 1}))
    {
        m_list.AddTail(m_six.get());
        m_list.AddTail(m_eight.get());
    }

    std::unique_ptr<WvSpectralBand> m_eight, m_six;
    // Holds plain pointers to the series above; declared last, it is destroyed before them.
    WvSpectralBandList m_list;
};

TEST_F(SpectralChartTest, CurvesMarkersAndTheCurrentSeriesOnTop)
{
    const CRect rect(0, 0, 500, 380);
    // First the current series is in the list and its curve turns red. Then it is an outsider: the
    // eight keeps its blue, no red appears, and the outsider's 3 bands leave the range at 8.5.
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        auto outsider = Series(kBlue, {20, 20, 20});
        WvSpectralBand* current = listed ? m_eight.get() : outsider.get();
        WvDCSpectralProfile chart(nullptr, &rect);
        chart.SetMargin(10, 10);
        // Size 2 gives a 4 x 4 marker, from 2 pixels before the point to 1 after it.
        chart.SetEdgeSize(2);
        EXPECT_EQ(chart.DrawSpectralProfile(&m_list, current, 0, 100), 1);
        const FRect range = chart.GetFRect();
        EXPECT_EQ(range.GetXMin(), -0.5f);
        EXPECT_EQ(range.GetXMax(), 8.5f);
        const CRect plot = chart.GetDrawRect();
        const QImage& image = chart.GetSurfaceImage();
        const COLORREF eight = listed ? kRed : kBlue;
        for (int k = 0; k < 8; ++k) {
            const CPoint p = BandAt(plot, 8, 0, 100, static_cast<float>(k), m_eight->GetBandData(k));
            // The marker covers (p.x - 2, p.y - 2) .. (p.x + 1, p.y + 1).
            EXPECT_EQ(Pixel(image, p.x - 2, p.y - 2), eight) << k;
            EXPECT_EQ(Pixel(image, p.x + 1, p.y + 1), eight) << k;
            EXPECT_NE(Pixel(image, p.x + 2, p.y + 2), eight) << k;
        }
        // Band 2 of the six is not drawn: no marker there, the line joins
        // bands 1 and 3 through their midpoint.
        const CPoint skipped = BandAt(plot, 8, 0, 100, 2, 85);
        EXPECT_EQ(Count(image, CRect(skipped.x - 2, skipped.y - 2, skipped.x + 2, skipped.y + 2), kGreen), 0);
        const CPoint p1 = BandAt(plot, 8, 0, 100, 1, 15), p3 = BandAt(plot, 8, 0, 100, 3, 25);
        // The line from 15 to 25 over two bands is flatter than 45 degrees, so it sets one pixel
        // per column: 3 in a box 3 columns wide.
        EXPECT_EQ(Count(image, CRect((p1.x + p3.x) / 2 - 1, (p1.y + p3.y) / 2 - 1, (p1.x + p3.x) / 2 + 2,
                                     (p1.y + p3.y) / 2 + 2),
                        kGreen),
                  3)
            << "the joining line crosses the middle";
        if (!listed) {
            EXPECT_EQ(Count(image, rect, kRed), 0);
        }
    }
}

TEST_F(SpectralChartTest, BandNamesTicksAndYLabels)
{
    // Tall, so that neighbouring y labels do not touch; values above the
    // maximum are cleared above the plot. The x title keeps room for the
    // band names.
    m_eight->SetBandData(4, 130, 1);
    const CRect rect(0, 0, 600, 800);
    WvDCSpectralProfile chart(nullptr, &rect);
    chart.SetMargin(10, 10);
    chart.SetAxisX("Wavelength");
    // With no current series the eight stays blue, the colour searched for above the plot.
    EXPECT_EQ(chart.DrawSpectralProfile(&m_list, nullptr, 0, 100), 1);
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    EXPECT_EQ(Count(image, CRect(1, 1, plot.right, plot.top), kBlue), 0);
    const Font label{"tahoma", 13, FW_NORMAL};
    for (int k = 0; k < 8; ++k) {
        const CPoint p = BandAt(plot, 8, 0, 100, static_cast<float>(k), 0);
        EXPECT_EQ(p.y, plot.bottom);
        EXPECT_EQ(Count(image, CRect(p.x, p.y + 1, p.x + 1, p.y + 5), RGB(0, 0, 0)), 4) << "tick " << k;
        // The name begins 2 pixels below the axis and so meets the tick; the last rectangle is
        // that tick's column.
        ExpectText(image, label, TA_CENTER, p.x, p.y + 2, m_eight->GetBandName(k), CRect(p.x, p.y, p.x + 1, p.y + 5));
    }
    // 17 minor ticks 3 pixels long, half a band apart, from -0.5.
    for (int half = -1; half <= 15; ++half) {
        // Odd halves fall between bands, such as 3 at 1.5; even ones share a band's position, such
        // as 4 at band 2, where the longer tick covers the pixel too.
        const CPoint p = BandAt(plot, 8, 0, 100, static_cast<float>(half) / 2, 0);
        EXPECT_EQ(Pixel(image, p.x, p.y + 2), RGB(0, 0, 0)) << half;
    }
    // 21 y ticks, labels at 0, 5, 10, 15 and 20 only.
    const int th = Extent(&label, "").cy;
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const float v = static_cast<float>(i) * 5;
        const CPoint p = BandAt(plot, 8, 0, 100, -0.5f, v);
        EXPECT_EQ(p.x, plot.left);
        EXPECT_EQ(Pixel(image, p.x - 4, p.y), RGB(0, 0, 0));
        // Each tick is worth 5, so the labelled ones read 0, 25, 50, 75 and 100; the others must
        // have no black where a label would stand.
        if (i % 5 == 0)
            ExpectText(image, label, TA_RIGHT, p.x - 5, p.y - th / 2, Fmt("%.0f", v));
        else
            EXPECT_EQ(Count(image, CRect(1, p.y - th / 2, p.x - 5, p.y + th / 2), RGB(0, 0, 0)), 0);
    }
}

TEST_F(SpectralChartTest, NothingToDrawLeavesTheEmptyFrame)
{
    const CRect rect(0, 0, 300, 200);
    WvSpectralBandList empty;
    // The cast gives both entries one type; with a bare nullptr the list's element type could not
    // be deduced.
    for (WvSpectralBandList* list : {&empty, static_cast<WvSpectralBandList*>(nullptr)}) {
        WvDCSpectralProfile chart(nullptr, &rect);
        chart.SetMargin(5, 5);
        EXPECT_EQ(chart.DrawSpectralProfile(list, nullptr, 0, 10), 0);
        const CRect plot = chart.GetDrawRect();
        const QImage& image = chart.GetSurfaceImage();
        EXPECT_EQ(Pixel(image, plot.left, plot.top), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(image, plot.right, plot.bottom), RGB(0, 0, 0));
        // Zero bands put the right end at 0 + 0.5, so the range still has a width.
        EXPECT_EQ(chart.GetFRect().GetXMax(), 0.5f);
        // No ticks below the plot.
        EXPECT_EQ(Count(image, CRect(plot.left + 1, plot.bottom + 1, plot.right, plot.bottom + 5), RGB(0, 0, 0)), 0);
    }
}

}  // namespace
