// Value-to-colour mapping of one table: linear and log ranges, auto range,
// fill and NaN values, levels, equalisation and palette edits.
#include "WvParm/WvParmColorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr DWORD kFillColor = RGB(1, 2, 3);

// Entry i is the colour (i, 255 - i, 7): the index can be read back from red.
WvParmColorTable IndexedTable(float minimum, float maximum, int autoRange = 0)
{
    DWORD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = RGB(i, 255 - i, 7);
    return WvParmColorTable("test", 0, autoRange, minimum, maximum, -999.0f, kFillColor, palette);
}

int IndexOf(DWORD color)
{
    EXPECT_EQ(GetBValue(color), 7) << "not a palette entry";
    return GetRValue(color);
}

TEST(ColorTableMapping, ValueToPaletteEntryOverStoredRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int index;
    } const cases[] = {
        {2.5f, 127},  // 255 / 5 * 2.5 = 127.5, truncated
        {0.0f, 0},    {5.0f, 255},  {7.0f, 255}, {-1.0f, 0},      {0.02f, 1},
        {4.99f, 254}, {nan, 0},     {inf, 255},  {-inf, 0},
    };
    WvParmColorTable table = IndexedTable(0.0f, 5.0f);
    for (const auto& c : cases)
        EXPECT_EQ(IndexOf(table.GetColorFromPos(c.value, 100.0f, 200.0f)), c.index) << c.value;
    // Without the auto-range flag the given range is ignored.
    EXPECT_EQ(table.GetMin(0), 0.0f);
    EXPECT_EQ(table.GetMax(0), 5.0f);
}

TEST(ColorTableMapping, FillValueWinsEvenInsideTheRange)
{
    WvParmColorTable table = IndexedTable(-1000.0f, 1000.0f);
    EXPECT_EQ(table.GetColorFromPos(-999.0f, 0.0f, 0.0f), kFillColor);
    unsigned char r = 0, g = 0, b = 0;
    EXPECT_EQ(table.GetColorFromPos(-999.0f, &r, &g, &b), 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    // The byte split skips null pointers.
    EXPECT_EQ(WvParmColorTable::GetColorByte(RGB(9, 8, 7), nullptr, &g, nullptr), 1);
    EXPECT_EQ(g, 8);
}

TEST(ColorTableMapping, AutoRangeStoresTheLastRangeUsed)
{
    WvParmColorTable table = IndexedTable(0.0f, 0.0f, 1);
    EXPECT_EQ(IndexOf(table.GetColorFromPos(5.0f, 2.0f, 8.0f)), 127);
    EXPECT_EQ(table.GetMin(0), 2.0f);
    EXPECT_EQ(table.GetMax(0), 8.0f);
    // The stored range then serves the value-only form.
    unsigned char r = 0;
    table.GetColorFromPos(8.0f, &r, nullptr, nullptr);
    EXPECT_EQ(r, 255);
}

TEST(ColorTableMapping, DegenerateRanges)
{
    // Zero width: every non-fill value takes entry 0.
    WvParmColorTable flat = IndexedTable(0.0f, 0.0f);
    for (float v : {-5.0f, 0.0f, 3.0f, 1e30f})
        EXPECT_EQ(IndexOf(flat.GetColorFromPos(v, 0.0f, 0.0f)), 0) << v;

    // A maximum below the minimum is raised to the minimum on the first mapping.
    WvParmColorTable inverted = IndexedTable(3.0f, 1.0f);
    EXPECT_EQ(IndexOf(inverted.GetColorFromPos(2.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(inverted.GetMax(0), 3.0f);
    EXPECT_EQ(IndexOf(inverted.GetColorFromPos(10.0f, 0.0f, 0.0f)), 0);

    // A range that is not a number maps without faults to entry 0 or 255.
    WvParmColorTable broken = IndexedTable(std::nanf(""), 5.0f);
    EXPECT_EQ(IndexOf(broken.GetColorFromPos(2.0f, 0.0f, 0.0f)), 0);
}

TEST(ColorTableMapping, IndexFromPosition)
{
    struct Case {
        double value, minimum, maximum;
        int index;
    } const cases[] = {
        {2.5, 0, 5, 127},   {5, 10, 2, 0},  // maximum taken as the minimum
        {7, 3, 3, 0},       {-7, 3, 3, 0},    {1e9, 0, 1, 255}, {-1e9, 0, 1, 0},
        {0.999, 0, 1, 254}, {NAN, 0, 1, 0},   {0.5, NAN, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WvParmColorTable::GetColorIndexFromPos(c.value, c.minimum, c.maximum), c.index)
            << c.value << " in " << c.minimum << ".." << c.maximum;

    // The direct form ignores the table's range, flags and fill value.
    WvParmColorTable table = IndexedTable(100.0f, 200.0f);
    table.SetFillValue(0.5f);
    EXPECT_EQ(IndexOf(table.GetColorFromDirectPos(0.5, 0.0, 1.0)), 127);
    EXPECT_EQ(table.GetMin(0), 100.0f);
}

TEST(ColorTableMapping, LogScaleStoresLogarithms)
{
    WvParmColorTable table = IndexedTable(-2.0f, 1.0f);
    table.SetLogScaleFlg(1);
    EXPECT_FLOAT_EQ(table.GetMin(1), 0.01f);
    EXPECT_FLOAT_EQ(table.GetMax(1), 10.0f);
    EXPECT_EQ(table.GetMin(0), -2.0f);
    EXPECT_EQ(table.GetMax(0), 1.0f);
    // Callers pass log10 of each value; the mapping itself stays linear.
    EXPECT_EQ(IndexOf(table.GetColorFromPos(std::log10(0.1f), 0.0f, 0.0f)), 85);
    EXPECT_EQ(IndexOf(table.GetColorFromPos(std::log10(10.0f), 0.0f, 0.0f)), 255);
    EXPECT_EQ(table.GetColorFromPos(-999.0f, 0.0f, 0.0f), kFillColor);
    table.SetLogScaleFlg(0);
    EXPECT_EQ(table.GetMax(1), 1.0f);
}

TEST(ColorTableMapping, LevelOfAnIndex)
{
    WvParmColorTable table = IndexedTable(-1.0f, 4.0f);
    EXPECT_EQ(table.GetLevel(0), -1.0f);
    EXPECT_EQ(table.GetLevel(255), 4.0f);
    EXPECT_FLOAT_EQ(table.GetLevel(51), 0.0f);
    WvParmColorTable flat = IndexedTable(2.0f, 2.0f);
    for (int i : {0, 17, 255})
        EXPECT_EQ(flat.GetLevel(static_cast<unsigned char>(i)), 2.0f);
}

TEST(ColorTableEqualization, LevelsFromTheCumulativeHistogram)
{
    struct Case {
        std::vector<float> values;
        double fill, minimum, maximum;
        std::vector<unsigned char> output;
        std::vector<std::pair<int, int>> levels;  // (index, level) samples
    } const cases[] = {
        // Indexes 0, 85, 170, 255; cumulative 1..4 of 4, times 63.75, plus 0.5.
        {{0, 1, 2, 3}, -999, 0, 3, {64, 128, 191, 255}, {{0, 64}, {84, 64}, {85, 128}, {255, 255}}},
        // All at the minimum: everything on level 255.
        {{2, 2, 2, 2}, -999, 2, 6, {255, 255, 255, 255}, {{0, 255}, {128, 255}, {255, 255}}},
        // All fill: every level and output byte is 0.
        {{-999, -999, -999}, -999, 0, 1, {0, 0, 0}, {{0, 0}, {255, 0}}},
        // A fill value inside the data range is still skipped.
        {{0, 0.5, 1, 0.5}, 0.5, 0, 1, {128, 0, 255, 0}, {{0, 128}, {127, 128}, {255, 255}}},
        // NaN takes index 0 like any value below the range.
        {{NAN, 1}, -999, 0, 1, {128, 255}, {{0, 128}, {255, 255}}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> output(c.values.size(), 99);
        unsigned char levels[256];
        ASSERT_EQ(WvParmColorTable::Equalization(c.values.data(), output.data(),
                                                 static_cast<int>(c.values.size()), c.fill,
                                                 c.minimum, c.maximum, levels),
                  1);
        EXPECT_EQ(output, c.output);
        for (auto [index, level] : c.levels)
            EXPECT_EQ(levels[index], level) << "index " << index;
    }
}

TEST(ColorTableEqualization, NothingToDo)
{
    unsigned char output[1] = {42};
    unsigned char levels[256] = {42};
    const float one = 1.0f;
    EXPECT_EQ(WvParmColorTable::Equalization(nullptr, output, 1, -999, 0, 1, levels), 0);
    EXPECT_EQ(WvParmColorTable::Equalization(&one, output, 0, -999, 0, 1, levels), 0);
    EXPECT_EQ(output[0], 42);
    EXPECT_EQ(levels[0], 42);
    // Both outputs are optional.
    EXPECT_EQ(WvParmColorTable::Equalization(&one, nullptr, 1, -999, 0, 1, nullptr), 1);
}

TEST(ColorTableEdits, PaletteEditsLeaveTheOtherSettings)
{
    WvParmColorTable table = IndexedTable(1.0f, 2.0f);
    const WvParmColorTable original = table;

    table.ReverseRGB();
    EXPECT_EQ(table.GetColor(0), original.GetColor(255));
    EXPECT_EQ(table.GetColor(200), original.GetColor(55));
    table.ReverseRGB();
    for (DWORD i = 0; i < 256; ++i)
        ASSERT_EQ(table.GetColor(i), original.GetColor(i));

    WvParmColorTable other("other", 1, 1, -5.0f, 5.0f, 0.0f, RGB(9, 9, 9));
    other.CopyRGB(table);
    for (DWORD i = 0; i < 256; ++i)
        ASSERT_EQ(other.GetColor(i), table.GetColor(i));
    EXPECT_EQ(CString(other.m_strName), CString("other"));
    EXPECT_EQ(other.IsLogScale(), 1);
    EXPECT_EQ(other.GetMin(0), -5.0f);
    EXPECT_EQ(other.GetFillValue(), 0.0f);
    EXPECT_EQ(other.GetFillColor(), RGB(9, 9, 9));

    // Out-of-range indexes leave the palette alone.
    EXPECT_EQ(table.SetColor(256, 0xFFFFFFu), 0);
    EXPECT_EQ(table.GetColor(256), 0u);
    EXPECT_EQ(table.GetColor(255), original.GetColor(255));

    const DWORD head[3] = {11, 22, 33};
    table.SetNameAndRGB("renamed", head, 3);
    EXPECT_EQ(CString(table.m_strName), CString("renamed"));
    EXPECT_EQ(table.GetColor(2), 33u);
    EXPECT_EQ(table.GetColor(3), original.GetColor(3));

    unsigned char r = 0, g = 0, b = 0;
    table.GetColor(static_cast<unsigned char>(3), &r, &g, &b);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(g, 252);
    EXPECT_EQ(b, 7);
}

TEST(ColorTableEdits, ConstructionAndCopy)
{
    const WvParmColorTable fresh;
    EXPECT_TRUE(CString(fresh.m_strName).IsEmpty());
    EXPECT_EQ(fresh.IsLogScale(), 0);
    EXPECT_EQ(fresh.IsAutoRange(), 1);
    EXPECT_EQ(fresh.GetMin(0), 0.0f);
    EXPECT_EQ(fresh.GetMax(0), 0.0f);
    EXPECT_EQ(fresh.GetFillValue(), -999.0f);
    EXPECT_EQ(fresh.GetFillColor(), 0u);
    // The default palette: a rainbow from black with white on top.
    EXPECT_EQ(fresh.GetColor(0), RGB(0, 0, 0));
    EXPECT_EQ(fresh.GetColor(240), RGB(255, 0, 0));
    EXPECT_EQ(fresh.GetColor(255), RGB(255, 255, 255));

    WvParmColorTable source = IndexedTable(1.0f, 9.0f, 1);
    source.SetLogScaleFlg(1);
    WvParmColorTable copy(source);
    WvParmColorTable assigned;
    assigned = source;
    for (const WvParmColorTable* t : {&copy, &assigned}) {
        EXPECT_EQ(CString(t->m_strName), CString("test"));
        EXPECT_EQ(t->IsLogScale(), 1);
        EXPECT_EQ(t->IsAutoRange(), 1);
        EXPECT_EQ(t->GetMin(0), 1.0f);
        EXPECT_EQ(t->GetMax(0), 9.0f);
        EXPECT_EQ(t->GetFillColor(), kFillColor);
        for (DWORD i = 0; i < 256; ++i)
            ASSERT_EQ(t->GetColor(i), source.GetColor(i));
    }
}

}  // namespace
