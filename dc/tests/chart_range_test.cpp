// How each chart takes its y range when the smallest and largest values are
// equal: the rules differ from chart to chart, and a negative value widened
// by halves gives a range that runs downwards.
#include "WvDC/WvDCHistogram.h"
#include "WvDC/WvDCScatterDiagram.h"
#include "WvDC/WvDCSpectralProfile.h"
#include "WvDC/WvDCTm.h"

#include "WvCommonObj/WvSpectralBand.h"
#include "WvDB/WvDataQuery.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const CRect kRect(0, 0, 300, 200);

FRect Histogram(float v)
{
    std::vector<float> x = {0, 1, 2}, counts(3, v);
    WvDCHistogram chart(nullptr, &kRect);
    chart.DrawHistogram(x.data(), counts.data(), 3, 0, 2);
    return chart.GetFRect();
}

FRect Scatter(float v)
{
    std::vector<float> x = {0, 1, 2}, y(3, v);
    WvDCScatterDiagram chart(nullptr, &kRect);
    chart.DrawScatterDiagram(x.data(), y.data(), 3, 1, -999, -999);
    return chart.GetFRect();
}

FRect Spectral(float v)
{
    WvSpectralBand series;
    series.AddBandData(v, 1);
    WvSpectralBandList list;
    list.AddTail(&series);
    WvDCSpectralProfile chart(nullptr, &kRect);
    chart.DrawSpectralProfile(&list, nullptr, v, v);
    return chart.GetFRect();
}

FRect Telemetry(float v)
{
    WvDataSttm rows;
    for (int i = 0; i < 3; ++i) {
        const WvTableSttm row(i, talvtest::Utc(2026, 1, 1, i, 0, 0), 1, static_cast<int>(v));
        rows.AddData(&row);
    }
    WvDCTm chart(nullptr, &kRect);
    float min = 0, max = 0;
    chart.DrawGraph(&rows, TRUE, min, max, "%H");
    // The caller sees the rows' values, not the widened ones.
    EXPECT_EQ(min, v);
    EXPECT_EQ(max, v);
    return chart.GetFRect();
}

TEST(ChartRangeTest, EqualMinimumAndMaximum)
{
    struct Case {
        const char* chart;
        FRect (*draw)(float);
        float value;
        float ymin, ymax;
    };
    const Case cases[] = {
        {"histogram", Histogram, 7, 7, 7},
        {"scatter", Scatter, 3, 3, 3},
        {"spectral", Spectral, 4, 2, 6},
        {"spectral negative", Spectral, -4, -2, -6},
        {"spectral zero", Spectral, 0, 0, 0},
        {"telemetry", Telemetry, 10, 5, 15},
        {"telemetry negative", Telemetry, -10, -5, -15},
    };
    for (const Case& c : cases) {
        const FRect range = c.draw(c.value);
        EXPECT_EQ(range.GetYMin(), c.ymin) << c.chart;
        EXPECT_EQ(range.GetYMax(), c.ymax) << c.chart;
    }
}

}  // namespace
