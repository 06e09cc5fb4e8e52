// The scatter diagram: sampled pairs as red squares where their values map,
// fill values out of ranges and plot, the labels of both axes.
#include "WvDC/WvDCScatterDiagram.h"

#include "chart_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace charttest;

constexpr float kFill = -999.0f;

// Where a value pair lands on the plot, y growing upwards.
CPoint At(const CRect& plot, float xmin, float ymin, float xmax, float ymax, float x, float y)
{
    return CPoint(plot.left + static_cast<int>(static_cast<double>(plot.Width()) * (x - xmin) / (xmax - xmin)),
                  plot.bottom - static_cast<int>(static_cast<double>(plot.Height()) * (y - ymin) / (ymax - ymin)));
}

TEST(ScatterChartTest, EveryStepthPairIsCountedAndPlotted)
{
    const int n = 41;
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = static_cast<float>(i);
        y[i] = static_cast<float>((i * 7) % 13);
    }
    // Odd pairs only would widen both ranges.
    x[39] = 100;
    y[39] = -50;
    const CRect rect(0, 0, 420, 320);
    WvDCScatterDiagram chart(nullptr, &rect);
    chart.SetMargin(10, 10);
    chart.DrawScatterDiagram(x.data(), y.data(), n, 2, kFill, kFill);
    const FRect range = chart.GetFRect();
    float ylo = 1e9f, yhi = -1e9f;
    for (int i = 0; i < n; i += 2) {
        ylo = std::min(ylo, y[i]);
        yhi = std::max(yhi, y[i]);
    }
    EXPECT_EQ(range.GetXMin(), 0);
    EXPECT_EQ(range.GetXMax(), 40);
    EXPECT_EQ(range.GetYMin(), ylo);
    EXPECT_EQ(range.GetYMax(), yhi);
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    std::vector<CPoint> even;
    for (int i = 0; i < n; i += 2) {
        const CPoint p = At(plot, 0, ylo, 40, yhi, x[i], y[i]);
        even.push_back(p);
        // The square (p.x - 1, p.y - 1) .. (p.x, p.y).
        for (const CPoint& q : {CPoint(p.x - 1, p.y - 1), CPoint(p.x, p.y - 1), CPoint(p.x - 1, p.y), p})
            EXPECT_EQ(Pixel(image, q.x, q.y), kRed) << "pair " << i;
        EXPECT_NE(Pixel(image, p.x + 1, p.y), kRed) << "pair " << i;
        EXPECT_NE(Pixel(image, p.x, p.y + 1), kRed) << "pair " << i;
    }
    // Exactly the squares of the even pairs are red.
    QImage squares(image.size(), QImage::Format_RGB888);
    squares.fill(Qt::white);
    for (const CPoint& p : even)
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 0; ++dx)
                squares.setPixelColor(p.x + dx, p.y + dy, Qt::red);
    EXPECT_EQ(Count(image, rect, kRed), Count(squares, rect, kRed));
}

TEST(ScatterChartTest, FillValuesStayOutOfRangesAndPlot)
{
    // Pair 3 has a fill x and a valid y: its y still counts.
    std::vector<float> x = {1, 2, 3, kFill, 5, 6};
    std::vector<float> y = {10, 20, kFill, 90, 30, 40};
    const CRect rect(0, 0, 300, 240);
    WvDCScatterDiagram chart(nullptr, &rect);
    chart.SetMargin(8, 8);
    chart.DrawScatterDiagram(x.data(), y.data(), 6, 1, kFill, kFill);
    const FRect range = chart.GetFRect();
    EXPECT_EQ(range.GetXMin(), 1);
    EXPECT_EQ(range.GetXMax(), 6);
    EXPECT_EQ(range.GetYMin(), 10);
    EXPECT_EQ(range.GetYMax(), 90);
    // Four pairs plotted: 0, 1, 4, 5.
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    for (int i : {0, 1, 4, 5}) {
        const CPoint p = At(plot, 1, 10, 6, 90, x[i], y[i]);
        EXPECT_EQ(Pixel(image, p.x, p.y), kRed) << i;
    }
    EXPECT_EQ(Count(image, rect, kRed), 16);
}

TEST(ScatterChartTest, OnlyFillValuesLeaveTheSurfaceAsMade)
{
    std::vector<float> x(20, kFill), y(20, 5.0f);
    const CRect rect(0, 0, 200, 150);
    for (int step : {1, 0}) {
        WvDCScatterDiagram chart(nullptr, &rect);
        chart.SetAxisX("Band 1");
        chart.SetAxisY("Band 2");
        chart.DrawScatterDiagram(x.data(), y.data(), 20, step, kFill, kFill);
        // White inside the surface's own frame: no boundary, no labels.
        EXPECT_EQ(Count(chart.GetSurfaceImage(), CRect(1, 1, 199, 149), RGB(255, 255, 255)), 198 * 148) << step;
    }
}

TEST(ScatterChartTest, LabelsAtTheEndsAndMiddleOfBothAxes)
{
    std::vector<float> x = {0.5f, 3.0f, 7.25f, 12.0f}, y = {-2.0f, 4.0f, 1.5f, 18.0f};
    const CRect rect(0, 0, 480, 360);
    WvDCScatterDiagram chart(nullptr, &rect);
    chart.SetMargin(10, 10);
    chart.SetAxisX("Band 1");
    chart.SetAxisY("Band 2");
    chart.DrawScatterDiagram(x.data(), y.data(), 4, 1, kFill, kFill);
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    const Font thin{"tahoma", 14, FW_THIN};
    // x: 0.50 at the left, 6.25 centred under its point, 12.00 ending at the right.
    const CPoint mid = At(plot, 0.5f, -2, 12, 18, 6.25f, -2);
    ExpectText(image, thin, TA_LEFT, plot.left, plot.bottom + 1, "0.50");
    ExpectText(image, thin, TA_LEFT, mid.x - Extent(&thin, "6.25").cx / 2, plot.bottom + 2, "6.25");
    ExpectText(image, thin, TA_LEFT, plot.right - Extent(&thin, "12.00").cx, plot.bottom + 1, "12.00");
    // y, reading upwards left of the axis: -2.00 from its point up, 8.00
    // centred on its point, 18.00 ending at its point.
    const Font turned{"tahoma", 14, FW_THIN, 900};
    const int th = Extent(&thin, "8.00").cy;
    const CPoint p8 = At(plot, 0.5f, -2, 12, 18, 0.5f, 8);
    ExpectText(image, turned, TA_LEFT, plot.left - th, plot.bottom, "-2.00");
    ExpectText(image, turned, TA_LEFT, plot.left - th, p8.y + Extent(&thin, "8.00").cx / 2, "8.00");
    ExpectText(image, turned, TA_LEFT, plot.left - th, plot.top + Extent(&thin, "18.00").cx, "18.00");
}

}  // namespace
