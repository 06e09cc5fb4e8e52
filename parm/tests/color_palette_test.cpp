// The 107 built-in tables: product-table settings, the palettes at their
// published entries, shared palettes and the description lookup.
#include "WvParm/WvDataParmColorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One expected colour: the position of the table in the set, the palette entry from 0 to 255, and
// the channels that must match exactly.
struct Entry {
    int table, index, r, g, b;
};

// Published entries (breakpoints, sampled rows, step runs) of the palettes.
const Entry kPublishedEntries[] = {
    {105, 16, 69, 0, 77}, {105, 144, 0, 255, 12}, {105, 254, 255, 0, 0}, {103, 1, 124, 0, 255},
    {103, 143, 5, 255, 0}, {103, 254, 255, 5, 0}, {98, 1, 0, 0, 131}, {98, 98, 0, 255, 255},
    {98, 254, 131, 0, 0}, {94, 32, 170, 44, 59}, {94, 128, 16, 101, 38},
    {94, 224, 105, 246, 234}, {37, 85, 0, 206, 255}, {37, 98, 0, 255, 255},
    {37, 179, 255, 187, 0}, {38, 151, 0, 150, 255}, {43, 98, 252, 252, 127},
    {43, 101, 255, 255, 128}, {67, 96, 0, 0, 130}, {67, 188, 0, 148, 255},
    {67, 192, 0, 154, 255}, {68, 32, 24, 240, 0}, {68, 128, 216, 0, 108},
    {68, 224, 160, 32, 255}, {69, 120, 173, 0, 0}, {69, 176, 255, 105, 0},
    {69, 190, 255, 132, 0}, {70, 32, 0, 0, 66}, {70, 95, 0, 150, 53}, {70, 144, 200, 0, 0},
    {71, 47, 0, 0, 244}, {71, 128, 255, 81, 0}, {71, 192, 255, 255, 51}, {72, 64, 243, 0, 0},
    {72, 128, 0, 255, 7}, {72, 192, 0, 0, 255}, {73, 32, 88, 0, 9}, {73, 128, 220, 12, 103},
    {73, 224, 252, 140, 226}, {74, 97, 0, 97, 0}, {74, 181, 135, 181, 0}, {75, 124, 48, 82, 32},
    {75, 153, 64, 118, 40}, {75, 184, 122, 159, 47}, {76, 32, 0, 168, 21},
    {76, 128, 20, 56, 196}, {76, 224, 252, 144, 225}, {77, 1, 0, 84, 0}, {77, 15, 0, 84, 0},
    {77, 64, 0, 255, 168}, {77, 79, 0, 255, 168}, {77, 128, 255, 0, 220},
    {77, 143, 255, 0, 220}, {77, 192, 255, 0, 0}, {77, 207, 255, 0, 0},
    {77, 223, 223, 190, 190}, {77, 240, 255, 255, 255}, {77, 255, 255, 255, 255},
    {78, 32, 0, 0, 0}, {78, 128, 63, 0, 0}, {78, 224, 255, 70, 30}, {79, 14, 254, 14, 27},
    {79, 64, 64, 64, 127}, {79, 188, 188, 188, 0}, {80, 1, 167, 112, 255},
    {80, 126, 8, 38, 128}, {80, 253, 249, 193, 1}, {81, 32, 0, 3, 134}, {81, 128, 0, 246, 149},
    {81, 224, 153, 28, 0}, {82, 1, 255, 0, 72}, {82, 150, 0, 255, 255}, {82, 254, 255, 170, 0},
    {83, 32, 241, 40, 187}, {83, 128, 154, 220, 222}, {83, 224, 238, 237, 233},
    {84, 32, 238, 233, 237}, {84, 128, 156, 222, 222}, {84, 224, 241, 201, 42},
    {85, 32, 255, 31, 195}, {85, 128, 126, 250, 255}, {85, 224, 255, 248, 221},
    {86, 32, 255, 222, 246}, {86, 128, 127, 250, 255}, {86, 224, 255, 211, 32},
    {87, 32, 124, 0, 213}, {87, 128, 0, 255, 255}, {87, 224, 255, 178, 30}, {88, 32, 0, 185, 0},
    {88, 128, 76, 0, 72}, {88, 224, 0, 0, 141}, {89, 32, 0, 15, 254}, {89, 128, 0, 254, 62},
    {89, 224, 254, 139, 0}, {90, 32, 0, 0, 229}, {90, 128, 255, 114, 0}, {90, 224, 182, 0, 0},
    {91, 32, 0, 0, 255}, {91, 128, 255, 114, 0}, {91, 224, 175, 0, 0}, {92, 32, 13, 208, 78},
    {92, 128, 96, 162, 254}, {92, 224, 79, 194, 78}, {93, 32, 181, 251, 31},
    {93, 128, 180, 50, 32}, {93, 224, 82, 0, 214}, {95, 32, 0, 32, 0}, {95, 128, 0, 128, 0},
    {95, 224, 0, 224, 0}, {96, 32, 36, 195, 122}, {96, 128, 134, 19, 32},
    {96, 224, 246, 195, 186}, {97, 4, 0, 4, 4}, {97, 128, 0, 0, 255}, {97, 254, 255, 0, 0},
    {99, 32, 8, 35, 27}, {99, 128, 86, 148, 226}, {99, 224, 182, 241, 29},
    {100, 32, 7, 145, 78}, {100, 128, 137, 99, 254}, {100, 224, 110, 142, 78},
    {101, 32, 38, 96, 217}, {101, 128, 128, 97, 127}, {101, 224, 217, 97, 38},
    {102, 32, 87, 0, 145}, {102, 128, 0, 255, 157}, {102, 224, 255, 165, 0},
    {104, 1, 150, 0, 150}, {104, 15, 150, 0, 150}, {104, 64, 100, 100, 255},
    {104, 79, 100, 100, 255}, {104, 128, 150, 200, 0}, {104, 143, 150, 200, 0},
    {104, 192, 255, 160, 0}, {104, 207, 255, 160, 0}, {104, 254, 255, 255, 255},
    {104, 255, 255, 255, 255},
};

// Channels are doubles because the middle of a run often falls between two integers. Table 72
// reaches red 243 at entry 64, so entry 32 is expected at 121.5, and either 121 or 122 is
// accepted.
struct Midpoint {
    int table, index;
    double r, g, b;
};

// Entries halfway along a straight run: each channel within one unit of the line.
const Midpoint kMidpoints[] = {
    {105, 232, 255, 31.5, 0}, {103, 113, 0.5, 254.5, 129.7}, {98, 194, 255, 127.5, 0},
    {94, 208, 136.5, 229.5, 150}, {37, 42, 0, 101.8, 200.4}, {38, 75, 0, 74.5, 192.1},
    {43, 178, 127.5, 191.5, 64}, {67, 48, 0, 0, 65}, {68, 208, 164, 16, 248},
    {69, 60, 86.5, 0, 0}, {70, 199, 227.3, 126.4, 0}, {71, 223, 255, 255, 151.4},
    {72, 32, 121.5, 0, 0}, {73, 208, 252, 102, 206}, {74, 48, 0, 48, 0}, {75, 62, 24.5, 41, 16},
    {76, 208, 252, 80, 210}, {78, 208, 253, 36, 16}, {79, 221, 221, 221, 125.6},
    {80, 64, 130.5, 125.5, 190}, {81, 208, 132, 54, 0}, {82, 47, 255, 0, 162},
    {83, 208, 228.5, 233, 222}, {84, 208, 196.5, 216, 62.5}, {85, 208, 237, 251.5, 205.5},
    {86, 208, 202.5, 233, 48}, {87, 208, 194, 216.5, 15}, {88, 208, 0, 0, 81},
    {89, 208, 239.5, 196.5, 0}, {90, 208, 197.5, 0, 0}, {91, 208, 205, 0, 0},
    {92, 208, 53.5, 183.5, 147}, {93, 208, 49, 6, 126}, {95, 208, 0, 208, 0},
    {96, 208, 223, 107, 118}, {97, 159, 125.5, 0, 255}, {99, 208, 134.5, 168.5, 128},
    {100, 208, 115.5, 130.5, 147}, {101, 208, 236, 97, 19.5}, {102, 208, 216.5, 210, 0},
};

class BuiltInTables : public ::testing::Test {
protected:
    // The set is built from the built-in tables without a file path, and anew for each test.
    WvDataParmColorTable m_set{1};
    // The index must lie between 0 and 106. EXPECT only records a null pointer and does not stop,
    // because a function that returns a value cannot use ASSERT, and the pointer is dereferenced
    // right after.
    const WvParmColorTable& Table(int index)
    {
        const WvParmColorTable* table = m_set.GetColorTable(index);
        EXPECT_NE(table, nullptr) << index;
        return *table;
    }
};

TEST_F(BuiltInTables, ProductTableSettings)
{
    // The count is asserted first because the loops below index the set up to 106.
    ASSERT_EQ(m_set.GetCount(), 107);
    // The rows take samples from the table groups, often their first and last members, to catch a
    // shift by one. The bands come in eights: level-1B from 1, LW from 9, NLW from 17, RRS from 25
    // and Rayleigh from 48. Rows with automatic range have both limits at 0; the others carry
    // fixed limits.
    struct Row {
        int index;
        const char* name;
        int autoRange;
        float minimum, maximum, fill;
    } const rows[] = {
        {0, "default", 1, 0, 0, -999},       {1, "L1B band1", 1, 0, 0, 0},
        {8, "L1B band8", 1, 0, 0, 0},        {9, "LW band1", 1, 0, 0, -999},
        {24, "NLW band8", 1, 0, 0, -999},    {25, "RRS band1", 1, 0, 0, -999},
        {33, "KD", 0, 0, 0.7f, -999},        {35, "CHL", 0, 0, 5, -999},
        {37, "TSS", 0, 0, 10, -999},         {38, "VIS", 0, 6, 13, -999},
        {43, "LAND_NDVI", 0, -0.5f, 1, -999}, {44, "LAND_EVI", 0, -0.2f, 0.2f, -999},
        {45, "A", 0, 0.039106f, 0.2f, -999}, {47, "MASK", 0, 0, 4, -999},
        {48, "RAYLEIGH1", 1, 0, 0, -999},    {55, "RAYLEIGH8", 1, 0, 0, -999},
        {57, "GPP", 0, 0, 2500, -999},       {59, "WQL", 0, 0, 5, -999},
        {60, "SST", 1, 0, 0, -999},          {62, "Composite 3-Band Red", 1, 0, 0, -999},
        {65, "Composite 3-Band Image", 1, 0, 0, -999},
        {66, "extra black/white linear", 1, 0, 0, -999},
        {100, "extra volcno", 1, 0, 0, -999}, {106, "extra rainbow black", 1, 0, 0, -999},
    };
    for (const auto& row : rows) {
        const WvParmColorTable& t = Table(row.index);
        EXPECT_EQ(CString(t.m_strName), CString(row.name)) << row.index;
        EXPECT_EQ(t.IsLogScale(), 0) << row.index;
        EXPECT_EQ(t.IsAutoRange(), row.autoRange) << row.index;
        // The limits are compared exactly, as both sides are float constants and nothing is
        // calculated.
        EXPECT_EQ(t.GetMin(0), row.minimum) << row.index;
        EXPECT_EQ(t.GetMax(0), row.maximum) << row.index;
        EXPECT_EQ(t.GetFillValue(), row.fill) << row.index;
        EXPECT_EQ(t.GetFillColor(), 0u) << row.index;
    }
    // -999 gives black on every table but the level-1B bands, whose fill is 0.
    for (int i = 0; i < 107; ++i) {
        // The fixture hands out const tables, so a copy is taken to call GetColorFromPos on.
        WvParmColorTable copy = Table(i);
        const bool l1b = i >= 1 && i <= 8;
        // The fill value must win over the scaling to the range 0 to 1. Table 45 shows the
        // difference: its entry 0 is white, so treating -999 as a value below the range would not
        // give black.
        EXPECT_EQ(copy.GetColorFromPos(l1b ? 0.0f : -999.0f, 0.0f, 1.0f), 0u) << i;
    }
}

TEST_F(BuiltInTables, PalettesAtPublishedEntries)
{
    for (const auto& e : kPublishedEntries)
        EXPECT_EQ(Table(e.table).GetColor(e.index), RGB(e.r, e.g, e.b))
            << "table " << e.table << " entry " << e.index;
    // Interpolated entries get a tolerance of one unit per channel, so that rounding up or down is
    // equally accepted.
    for (const auto& m : kMidpoints) {
        const DWORD c = Table(m.table).GetColor(m.index);
        // The channel is subtracted from a double, so the difference keeps its sign and cannot
        // wrap around as unsigned bytes would.
        EXPECT_LE(std::abs(GetRValue(c) - m.r), 1.0) << "table " << m.table << " entry " << m.index;
        EXPECT_LE(std::abs(GetGValue(c) - m.g), 1.0) << "table " << m.table << " entry " << m.index;
        EXPECT_LE(std::abs(GetBValue(c) - m.b), 1.0) << "table " << m.table << " entry " << m.index;
    }
}

TEST_F(BuiltInTables, ExactPalettes)
{
    for (int i = 0; i < 256; ++i) {
        // Table 66 is a plain grey ramp from black to white.
        EXPECT_EQ(Table(66).GetColor(i), RGB(i, i, i)) << i;
        // Table 45 runs from white at entry 0 to pure green at entry 255.
        EXPECT_EQ(Table(45).GetColor(i), RGB(255 - i, 255, 255 - i)) << i;
        // Tables 105 and 106 are the same up to entry 254. Only the last entry differs, white in
        // one and black in the other, and it is checked on its own below.
        if (i < 255) {
            EXPECT_EQ(Table(106).GetColor(i), Table(105).GetColor(i)) << i;
        }
    }
    EXPECT_EQ(Table(105).GetColor(0), RGB(0, 0, 0));
    EXPECT_EQ(Table(105).GetColor(255), RGB(255, 255, 255));
    EXPECT_EQ(Table(106).GetColor(255), RGB(0, 0, 0));
    // Step palettes hold their colour over the whole run.
    for (int i = 208; i <= 212; ++i)
        EXPECT_EQ(Table(77).GetColor(i), RGB(220, 190, 190)) << i;
    // The run stops at 253, since entries 254 and 255 of this table are white in the published
    // list.
    for (int i = 240; i <= 253; ++i)
        EXPECT_EQ(Table(104).GetColor(i), RGB(175, 50, 75)) << i;
    // Entry 0 stays black and does not belong to the first step, which begins at entry 1 with
    // RGB(150, 0, 150).
    EXPECT_EQ(Table(104).GetColor(0), RGB(0, 0, 0));
}

TEST_F(BuiltInTables, SharedPalettes)
{
    // The first number in each group is the reference, and the others must match it in all 256
    // entries. In the first groups it is an extra palette; in the last it is product table 43,
    // which lends its palette to 44.
    const std::vector<std::vector<int>> groups = {
        {105, 0, 47, 60},
        {106, 58, 59},
        {66, 1, 8, 9, 16, 17, 24, 25, 32, 48, 55, 61, 62, 63, 64},
        {103, 33, 34, 35, 39, 57},
        {98, 36, 56},
        {94, 40, 41, 42, 46, 65},
        {43, 44},
    };
    for (const auto& group : groups)
        for (int member : group)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(Table(member).GetColor(i), Table(group[0]).GetColor(i))
                    << "table " << member << " entry " << i;
}

TEST_F(BuiltInTables, ExtraPalettesByEnumeration)
{
    // The enumerators double as positions in the set, so each value can be used directly as a
    // table index. Renumbering either side alone would break this loop.
    for (int extra = COLORTABLE_E_BW_LINEAR; extra <= COLORTABLE_E_RAINBOW_BLACK; ++extra) {
        WvParmColorTable table;
        table.SetExtraRGB(static_cast<tagCOLORTABLE_E>(extra));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(table.GetColor(i), Table(extra).GetColor(i)) << extra << " entry " << i;
    }
    // Starting from the grey palette of table 66 makes the change visible. If the call left the
    // table alone, entry 16 would be RGB(16, 16, 16) instead of RGB(69, 0, 77).
    WvParmColorTable other("x", 0, 0, 0, 1, -999, 0, Table(66).m_dwColor);
    // The value 3 ends in the palette of table 105, the same one that the default table uses.
    other.SetExtraRGB(static_cast<tagCOLORTABLE_E>(3));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(other.GetColor(i), Table(105).GetColor(i)) << i;
}

TEST(ColorProductID, DescriptionsToTables)
{
    // A band's table is the first of its group plus the band number minus one: band 3 LW is 9 + 3
    // - 1 = 11, and band 8 RRS is 25 + 8 - 1 = 32. The whole text has to match, so a trailing
    // space, other case, a missing ending or a band beyond 8 gives table 0.
    struct Case {
        const char* description;
        int index;
    } const cases[] = {
        {"", 0},
        {"Band 1 Image Pixel Values", 1},
        {"Band 8 Image Pixel Values", 8},
        {"Band 9 Image Pixel Values", 0},
        {"Band 3 LW Image Pixel Values", 11},
        {"Band 1 NLW Image Pixel Values", 17},
        {"Band 8 RRS Image Pixel Values", 32},
        {"Band 3 A Image Pixel Values", 45},
        {"Band 7 BB Image Pixel Values", 46},
        {"KD490 Image Pixel Values", 33},
        {"CHL Image Pixel Values", 35},
        {"chl image pixel values", 0},
        {"CHL Image Pixel Values ", 0},
        {"DUST AOT Image Pixel Values", 39},
        {"DUST FMF Image Pixel Values", 41},
        {"LAND EVI Image Pixel Values", 44},
        {"Band R Image Pixel Values", 62},
        {"Band B Image Pixel Values", 64},
        {"Composite 3-band Image Pixel Values", 65},
        {"Mask Image Pixel Values", 47},
        {"Landmask Image Pixel Values", 47},
        {"Band 1 Rayleigh Corrected Reflectance Image Pixel Values", 48},
        {"Band 8 Rayleigh Corrected Reflectance Image Pixel Values", 55},
        {"FGI Image Pixel Values", 56},
        {"PAR Image Pixel Values", 61},
        {"Band 10 Image Pixel Values", 0},
        {"Band 1", 0},
    };
    WvDataParmColorTable set(1);
    for (const auto& c : cases) {
        // The lookup is static and works on the text alone, without a set.
        EXPECT_EQ(WvDataParmColorTable::GetProductID(c.description), c.index) << c.description;
        // Pointers are compared, so both calls must hand out the very same table and not an equal
        // copy.
        EXPECT_EQ(set.GetProductTable(c.description), set.GetColorTable(c.index)) << c.description;
    }
    // After ClearList there is no table to hand out.
    set.ClearList();
    EXPECT_EQ(set.GetCount(), 0);
    // The description still leads to index 35, but the empty list has nothing there, so callers
    // have to be ready for null.
    EXPECT_EQ(set.GetProductTable("CHL Image Pixel Values"), nullptr);
    EXPECT_EQ(set.GetColorTable(0), nullptr);
    // Refilling restores the full count, and a cleared set can be used again.
    set.InitColorTable();
    EXPECT_EQ(set.GetCount(), 107);
    // Both neighbours of the valid range are tried: -1 just below the first table and 107 just
    // past the last one, 106.
    EXPECT_EQ(set.GetColorTable(-1), nullptr);
    EXPECT_EQ(set.GetColorTable(107), nullptr);
}

}  // namespace
