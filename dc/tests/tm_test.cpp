// The telemetry time-series chart: the rows' values over their index with
// markers, the time labels under the axis, and the range from the rows or
// from the caller.
#include "WvDC/WvDCTm.h"

#include "WvDB/WvDataQuery.h"

#include "chart_support.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace charttest;

void Fill(WvDataSttm& rows, const std::vector<int>& values, CTime first)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const WvTableSttm row(static_cast<double>(i + 1), first + CTimeSpan(0, 0, static_cast<int>(i) * 5, 0), 3,
                              values[i]);
        rows.AddData(&row);
    }
}

// Row x's value on the plot of the range (0, lo, xmax, hi).
CPoint RowAt(const CRect& plot, float xmax, float lo, float hi, float x, float v)
{
    const int px = xmax == 0 ? 0 : static_cast<int>(static_cast<double>(plot.Width()) * x / xmax);
    return CPoint(plot.left + px,
                  plot.bottom - static_cast<int>(static_cast<double>(plot.Height()) * (v - lo) / (hi - lo)));
}

TEST(TelemetryChartTest, ValuesWithMarkersAndLocalTimeLabels)
{
    // Labels in local time: 13:05 in Seoul is 04:05 UTC.
    const talvtest::ScopedZone zone("Asia/Seoul");
    WvDataSttm rows;
    const std::vector<int> values = {120, 180, 150, 90, 200, 160};
    Fill(rows, values, talvtest::Utc(2026, 12, 15, 4, 5, 0));
    const CRect rect(0, 0, 560, 400);
    WvDCTm chart(nullptr, &rect);
    chart.SetMargin(30, 10);  // room for the last label, centred on the right edge
    chart.SetEdgeSize(3);
    chart.SetAxisX("Time");
    float min = 0, max = 0;
    chart.DrawGraph(&rows, TRUE, min, max, "%H:%M");
    EXPECT_EQ(min, 90);
    EXPECT_EQ(max, 200);
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    const Font label{"tahoma", 13, FW_NORMAL};
    const char* times[] = {"13:05", "13:10", "13:15", "13:20", "13:25", "13:30"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CPoint p = RowAt(plot, 5, 90, 200, static_cast<float>(i), static_cast<float>(values[i]));
        // Marker (p.x - 3, p.y - 3) .. (p.x + 2, p.y + 2) in the line
        // colour; what lies above or below the plot is cleared.
        EXPECT_EQ(Pixel(image, p.x - 3, p.y), kRed);
        EXPECT_EQ(Pixel(image, p.x + 2, p.y), kRed);
        EXPECT_EQ(Pixel(image, p.x - 3, p.y - 3), values[i] == 200 ? RGB(255, 255, 255) : kRed);
        EXPECT_EQ(Pixel(image, p.x + 2, p.y + 2), values[i] == 90 ? RGB(255, 255, 255) : kRed);
        const CPoint foot = RowAt(plot, 5, 90, 200, static_cast<float>(i), 90);
        ExpectText(image, label, TA_CENTER, foot.x, foot.y + 2, times[i], CRect(foot.x, foot.y, foot.x + 1, foot.y + 5));
    }
    // The line between rows 0 and 1 passes their midpoint.
    const CPoint a = RowAt(plot, 5, 90, 200, 0, 120), b = RowAt(plot, 5, 90, 200, 1, 180);
    EXPECT_GT(Count(image, CRect((a.x + b.x) / 2 - 1, (a.y + b.y) / 2 - 1, (a.x + b.x) / 2 + 2, (a.y + b.y) / 2 + 2), kRed),
              0);
}

TEST(TelemetryChartTest, OneRowSitsOnTheLeftEdge)
{
    WvDataSttm rows;
    Fill(rows, {40}, talvtest::Utc(2026, 12, 15, 8, 0, 0));
    const CRect rect(0, 0, 300, 240);
    WvDCTm chart(nullptr, &rect);
    chart.SetMargin(8, 8);
    chart.SetEdgeSize(2);
    float min = 0, max = 80;
    chart.DrawGraph(&rows, FALSE, min, max, "%H:%M");
    const FRect range = chart.GetFRect();
    EXPECT_EQ(range.GetXMin(), 0);
    EXPECT_EQ(range.GetXMax(), 0);
    const CRect plot = chart.GetDrawRect();
    const QImage& image = chart.GetSurfaceImage();
    const CPoint p = RowAt(plot, 0, 0, 80, 0, 40);
    EXPECT_EQ(p.x, plot.left);
    EXPECT_EQ(Pixel(image, p.x - 2, p.y - 2), kRed);
    EXPECT_EQ(Pixel(image, p.x + 1, p.y + 1), kRed);
    // Without rows nothing is drawn and the caller's range stays.
    WvDataSttm none;
    WvDCTm empty(nullptr, &rect);
    float lo = 3, hi = 9;
    empty.DrawGraph(&none, TRUE, lo, hi, "%H:%M");
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 9);
    EXPECT_EQ(Count(empty.GetSurfaceImage(), rect, kRed), 0);
}

}  // namespace
