/*
 * Checks two holders that keep their data in memory: the settings for drawing four masks and a
 * coastline, and a list of coastline polylines. The first test follows one configuration from its
 * defaults through changes, a copy and a reset, so its steps depend on their order. The second
 * looks at who owns the points and what bad indexes and counts give.
 */
#include "WvCommonObj/WvDataCoastLine.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"

#include <gtest/gtest.h>

TEST(WvDataParmMaskConfig, DefaultsIndexChecksAndCopies)
{
    WvDataParmMaskConfig config;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(config.IsDraw(i), 0);
        EXPECT_EQ(config.GetColor(i), 0u);
        EXPECT_FLOAT_EQ(config.GetTransparency(i), 0.5f);
    }
    EXPECT_EQ(config.GetCoastlineSize(), 1);
    EXPECT_EQ(config.IsDrawCount(), 0);

    // Valid indexes are 0 to 3: outside them the setters return 0 and the getters give 0.
    EXPECT_EQ(config.SetDraw(4, 1), 0);
    EXPECT_EQ(config.SetColor(-1, RGB(1, 2, 3)), 0);
    EXPECT_FLOAT_EQ(config.GetTransparency(4), 0.0f);
    EXPECT_EQ(config.GetColor(-1), 0u);

    EXPECT_EQ(config.SetDraw(1, 1), 1);
    EXPECT_EQ(config.SetColor(1, RGB(0, 255, 255)), 1);
    EXPECT_EQ(config.SetTransparency(3, 0.25f), 1);
    EXPECT_EQ(config.SetDraw(3, 1), 1);
    // Counts the masks switched on, here 1 and 3, and not the highest index.
    EXPECT_EQ(config.IsDrawCount(), 2);
    EXPECT_EQ(config.GetColor(1), RGB(0, 255, 255));
    EXPECT_FLOAT_EQ(config.GetTransparency(3), 0.25f);
    config.SetCoastlineSize(257);
    EXPECT_EQ(config.GetCoastlineSize(), 1);
    config.SetCoastlineSize(3);

    // The record lives in memory only.
    EXPECT_EQ(config.ReadParameters(), 1);
    EXPECT_EQ(config.WriteParameters(), 1);
    EXPECT_EQ(config.IsDrawCount(), 2);

    WvDataParmMaskConfig copy;
    copy = config;
    EXPECT_EQ(copy.IsDrawCount(), 2);
    EXPECT_EQ(copy.GetCoastlineSize(), 3);
    EXPECT_FLOAT_EQ(copy.GetTransparency(3), 0.25f);
    // Resets the settings too, not just key names: the draw count falls from 2 to 0 and the line
    // size from 3 to 1.
    copy.InitKeyString();
    EXPECT_EQ(copy.IsDrawCount(), 0);
    EXPECT_EQ(copy.GetCoastlineSize(), 1);
    EXPECT_TRUE(copy.IsKindOf(RUNTIME_CLASS(WvDataParm)));
}

TEST(WvDataCoastLine, KeepsOwnCopiesOfPolylines)
{
    WvDataCoastLine lines;
    CPoint points[3] = {{1, 2}, {3, 4}, {5, 6}};
    lines.AddData(points, 3);
    lines.AddData(points, 2);
    // Changed after adding, so that a list holding the caller's pointer would show 99.
    points[0] = CPoint(99, 99);
    ASSERT_EQ(lines.GetCount(), 2);
    int count = -1;
    const CPoint* first = lines.GetData(0, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(first[0], CPoint(1, 2));
    EXPECT_EQ(first[2], CPoint(5, 6));
    lines.GetData(1, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines.GetData(lines.GetCount(), count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lines.GetData(-1, count), nullptr);
    lines.RemoveAll();
    EXPECT_EQ(lines.GetCount(), 0);
    // A negative count is stored as an empty polyline: the pointer is not null and the count is 0,
    // which sets it apart from a bad index.
    lines.AddData(points, -4);
    EXPECT_NE(lines.GetData(0, count), nullptr);
    EXPECT_EQ(count, 0);
}
