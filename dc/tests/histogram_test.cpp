// The histogram chart: its curve through the pixels numpy's counts map to,
// the equal-count case, the labels of both axes, and the colour-scale view
// with its ranges, palette curve and range lines.
#include "WvDC/WvDCHistogram.h"

#include "chart_support.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using namespace charttest;

constexpr COLORREF kBlack = RGB(0, 0, 0);

class HistogramChartTest : public talvtest::TempFolderTest {
protected:
    // numpy's histogram of a fixed mixture of two normal distributions.
    void Counts(int bins, std::vector<float>& x, std::vector<float>& counts)
    {
        ASSERT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/chart_oracle.py",
                                      {"histogram", Path("counts.txt"), "11", std::to_string(bins), "0", "10"}),
                  0);
        std::istringstream in(talvtest::ReadText(Path("counts.txt")));
        float c = 0, n = 0;
        while (in >> c >> n) {
            x.push_back(c);
            counts.push_back(n);
        }
        ASSERT_EQ(static_cast<int>(x.size()), bins);
    }

    // The pixels the oracle maps the values to on the plot.
    std::vector<CPoint> Pixels(const std::vector<float>& x, const std::vector<float>& y, FRect range, CRect plot)
    {
        std::ostringstream text;
        text.precision(9);
        for (std::size_t i = 0; i < x.size(); ++i)
            text << x[i] << ' ' << y[i] << '\n';
        talvtest::WriteText(Path("values.txt"), text.str());
        auto s = [](double v) {
            std::ostringstream o;
            o.precision(9);
            o << v;
            return o.str();
        };
        EXPECT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/chart_oracle.py",
                                      {"points", Path("pixels.txt"), Path("values.txt"), s(range.GetXMin()),
                                       s(range.GetYMin()), s(range.GetXMax()), s(range.GetYMax()),
                                       std::to_string(plot.left), std::to_string(plot.top),
                                       std::to_string(plot.right), std::to_string(plot.bottom)}),
                  0);
        std::vector<CPoint> pixels;
        std::istringstream in(talvtest::ReadText(Path("pixels.txt")));
        int px = 0, py = 0;
        while (in >> px >> py)
            pixels.emplace_back(px, py);
        EXPECT_EQ(pixels.size(), x.size());
        return pixels;
    }
};

TEST_F(HistogramChartTest, CurvePassesThroughTheCountsOfNumpy)
{
    std::vector<float> x, counts;
    Counts(100, x, counts);
    const CRect rect(0, 0, 500, 360);
    WvDCHistogram chart(nullptr, &rect);
    chart.SetMargin(8, 8);
    chart.DrawHistogram(x.data(), counts.data(), 100, 0, 10);
    const FRect range = chart.GetFRect();
    EXPECT_EQ(range.GetYMin(), *std::min_element(counts.begin(), counts.end()));
    EXPECT_EQ(range.GetYMax(), *std::max_element(counts.begin(), counts.end()));
    const CRect plot = chart.GetDrawRect();
    const std::vector<CPoint> pixels = Pixels(x, counts, range, plot);
    const QImage& image = chart.GetSurfaceImage();
    // Every point but the last (a line leaves out its last pixel).
    for (std::size_t i = 0; i + 1 < pixels.size(); ++i)
        EXPECT_EQ(Pixel(image, pixels[i].x, pixels[i].y), kRed) << "bin " << i;
    // Nothing of the curve outside the plot, and no labels without titles.
    const int red = Count(image, rect, kRed);
    EXPECT_EQ(Count(image, CRect(plot.left, plot.top, plot.right + 1, plot.bottom + 1), kRed), red);
    EXPECT_EQ(Count(image, CRect(0, plot.bottom + 1, 500, 360), kBlack), 2 * (358 - plot.bottom) + 500)
        << "only the surface's frame below the plot";
}

TEST_F(HistogramChartTest, EqualCountsLieOnTheBottomEdge)
{
    std::vector<float> x(50), counts(50, 7.0f);
    for (int i = 0; i < 50; ++i)
        x[i] = static_cast<float>(i);
    const CRect rect(0, 0, 300, 200);
    WvDCHistogram chart(nullptr, &rect);
    chart.SetMargin(5, 5);
    chart.DrawHistogram(x.data(), counts.data(), 50, 0, 49);
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    EXPECT_EQ(chart.GetFRect().GetHeight(), 0);
    EXPECT_EQ(Count(image, CRect(plot.left, plot.bottom, plot.right, plot.bottom + 1), kRed), plot.Width());
    EXPECT_EQ(Count(image, CRect(0, 0, 300, plot.bottom), kRed), 0);
}

TEST_F(HistogramChartTest, AxisLabelsAtTheirTicks)
{
    std::vector<float> x, counts;
    Counts(100, x, counts);
    // Tall enough that neighbouring y labels do not touch.
    const CRect rect(0, 0, 520, 900);
    WvDCHistogram chart(nullptr, &rect);
    chart.SetMargin(6, 6);
    chart.SetAxisX("Chlorophyll");
    chart.SetAxisY("Count");
    chart.DrawHistogram(x.data(), counts.data(), 100, 0, 10);
    const QImage& image = chart.GetSurfaceImage();
    const CRect plot = chart.GetDrawRect();
    const FRect range = chart.GetFRect();
    // x labels: x[0] at the left, x[50] centred, x[99] ending at the right.
    const Font thin{"tahoma", 14, FW_THIN};
    const CString middle = Fmt("%.2f", x[50]), last = Fmt("%.2f", x[99]);
    ExpectText(image, thin, TA_LEFT, plot.left, plot.bottom + 1, Fmt("%.2f", x[0]));
    ExpectText(image, thin, TA_LEFT, plot.left + plot.Width() / 2 - Extent(&thin, middle).cx / 2, plot.bottom + 1,
               middle);
    ExpectText(image, thin, TA_LEFT, plot.right - Extent(&thin, last).cx, plot.bottom + 1, last);
    // 20 y ticks; labels at 0, 5, 10, 15 and the last, half a text height
    // (that of the x title) above their tick.
    const Font normal{"tahoma", 14, FW_NORMAL};
    const int th = Extent(&normal, "Chlorophyll").cy;
    // The y title lies level at the left margin, across the middle ticks.
    const Font bold{"tahoma", 14, FW_BOLD};
    const int titleEnd = 6 + Extent(&bold, "Count").cx;
    const float step = range.GetHeight() / 19;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const float v = range.GetYMin() + static_cast<float>(i) * step;
        const int y = plot.bottom - static_cast<int>(static_cast<double>(plot.Height()) * (v - range.GetYMin()) /
                                                      range.GetHeight());
        for (int dx = 1; dx <= 4; ++dx)
            EXPECT_EQ(Pixel(image, plot.left - dx, y), kBlack) << "tick";
        const bool labelled = i % 5 == 0 || i == 19;
        if (labelled)
            ExpectText(image, normal, TA_RIGHT, plot.left - 5, y - th / 2, Fmt("%.0f", v));
        else
            EXPECT_EQ(Count(image, CRect(titleEnd, y - th / 2, plot.left - 5, y + th / 2), kBlack), 0);
    }
}

TEST_F(HistogramChartTest, ColourScaleRangesPaletteCurveAndRangeLines)
{
    // Whole data over 0 .. 255, displayed range 64 .. 192 flat (so its
    // curve lies on the bottom edge, clear of the grey one).
    const int n = 256;
    std::vector<float> x(n), y(n, 3.0f), x2(n), y2(n);
    std::vector<BYTE> palette(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 64 + static_cast<float>(i) / 2;
        x2[i] = static_cast<float>(i);
        y2[i] = 1000 + 400 * std::sin(static_cast<float>(i) / 20);
        palette[i] = static_cast<BYTE>(i);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    y[10] = nan;
    y[20] = -inf;
    y2[255] = inf;
    y2[254] = nan;
    const CRect rect(0, 0, 600, 300);
    for (int count : {256, 255}) {
        SCOPED_TRACE(count);
        WvDCHistogram chart(nullptr, &rect);
        chart.SetMargin(10, 10);
        chart.DrawColorScale(x.data(), y.data(), x2.data(), y2.data(), count, 64, 192, 0, 255, palette.data());
        const QImage& image = chart.GetSurfaceImage();
        const CRect plot = chart.GetDrawRect();
        // The tick-label room is dropped: the plot starts at the margin.
        EXPECT_EQ(plot.left, 10);
        const FRect range = chart.GetFRect();
        EXPECT_EQ(range.GetYMin(), 3.0f);
        EXPECT_EQ(range.GetYMax(), 3.0f);
        // The range lines: 64 and 192 of the whole range, over the plot's height.
        const int c64 = plot.left + static_cast<int>(plot.Width() * 64.0 / 255);
        const int c192 = plot.left + static_cast<int>(plot.Width() * 192.0 / 255);
        for (int column : {c64, c192})
            EXPECT_EQ(Count(image, CRect(column, plot.top + 1, column + 1, plot.bottom), RGB(255, 255, 0)),
                      plot.Height() - 1)
                << column;
        // The grey curve of the whole data, its range without the NaN and
        // infinity; points near the range lines are covered by them.
        float lo = 1e38f, hi = -1e38f;
        for (int i = 0; i < 254; ++i) {
            lo = std::min(lo, y2[i]);
            hi = std::max(hi, y2[i]);
        }
        const std::vector<float> xs(x2.begin(), x2.begin() + 253), ys(y2.begin(), y2.begin() + 253);
        const std::vector<CPoint> grey = Pixels(xs, ys, FRect(0, lo, 255, hi, FALSE), plot);
        int checked = 0;
        for (std::size_t i = 0; i < grey.size(); ++i) {
            if (std::abs(grey[i].x - c64) <= 2 || std::abs(grey[i].x - c192) <= 2)
                continue;
            // The palette curve (its own range 0 .. 255, a diagonal) may
            // cross it, the flat red one lies on the bottom edge.
            if (Pixel(image, grey[i].x, grey[i].y) == RGB(0x80, 0, 0) || grey[i].y == plot.bottom)
                continue;
            EXPECT_EQ(Pixel(image, grey[i].x, grey[i].y), RGB(128, 128, 128)) << "point " << i;
            ++checked;
        }
        EXPECT_GT(checked, 200);
        // The palette curve only with 256 entries, over the whole data's x
        // in its own range (64 .. 192, 0 .. 255), drawn over the grey one.
        if (count == 256) {
            std::vector<float> px, pv;
            for (int i = 70; i <= 185; ++i) {
                px.push_back(x2[i]);
                pv.push_back(palette[i]);
            }
            for (const CPoint& p : Pixels(px, pv, FRect(64, 0, 192, 255, FALSE), plot)) {
                if (std::abs(p.x - c64) <= 2 || std::abs(p.x - c192) <= 2)
                    continue;  // under a range line
                EXPECT_EQ(Pixel(image, p.x, p.y), RGB(0x80, 0, 0)) << p.x << ", " << p.y;
            }
        } else {
            EXPECT_EQ(Count(image, rect, RGB(0x80, 0, 0)), 0);
        }
    }
}

}  // namespace

namespace {

// A view redraws the same chart: its boundary is in the surface's pen
// again, not in the last pen a curve or range line used.
TEST(HistogramRedrawTest, BoundaryStaysBlackWhenDrawnAgain)
{
    std::vector<float> x(256), y(256);
    for (int i = 0; i < 256; ++i) {
        x[i] = static_cast<float>(i);
        y[i] = static_cast<float>(i % 17);
    }
    const CRect rect(0, 0, 400, 260);
    WvDCHistogram chart(nullptr, &rect);
    chart.SetMargin(10, 10);
    for (int pass = 0; pass < 2; ++pass) {
        chart.DrawColorScale(x.data(), y.data(), x.data(), y.data(), 256, 64, 192, 0, 255, nullptr);
        const CRect plot = chart.GetDrawRect();
        for (const CPoint& p : {CPoint(plot.left + 100, plot.top), CPoint(plot.right, plot.top + 50),
                                CPoint(plot.left, plot.top + 50)})
            EXPECT_EQ(charttest::Pixel(chart.GetSurfaceImage(), p.x, p.y), RGB(0, 0, 0)) << "pass " << pass;
    }
}

}  // namespace
