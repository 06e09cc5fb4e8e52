// The product file names of a kind, an area and a time, and the level-2 names
// made from a level-1B name. The names built from files (with their checks)
// are exercised over fixture files by the GUI kit's file-name tests.
#include "WvDataSet/WvProductFileNames.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Pins the zone to UTC before each test, so the local time in a name does not depend on the
// machine. tzset makes the C library take up the new TZ, which then holds for the whole process.
class ProductFileNames : public ::testing::Test {
protected:
    void SetUp() override { setenv("TZ", "UTC", 1), tzset(); }
};

TEST_F(ProductFileNames, NamesCarryTheLevelWordAreaAndLocalTime)
{
    const CTime time(2007, 10, 18, 5, 0, 0);
    // The daily grids carry neither the system's prefix nor an area.
    const struct {
        // Area 0 stands for a name without an area number; another area adds its number, so 3
        // gives _GA3.
        int subType, area;
        const char *prefix, *areaText;
    } cases[] = {
        {SUBTYPE_L2A, 0, "ARDE_VEXA_L2A", "_GA"},   {SUBTYPE_L2A, 3, "ARDE_VEXA_L2A", "_GA3"},
        {SUBTYPE_L2B, 12, "ARDE_VEXA_L2B", "_GA12"}, {SUBTYPE_L2C, 0, "ARDE_VEXA_L2C", "_GA"},
        {SUBTYPE_L2P, 0, "ARDE_VEXA_L2P", "_GA"},   {SUBTYPE_L3, 1, "ARDE_VEXA_L3", "_GA1"},
        {SUBTYPE_L3P, 0, "ARDE_VEXA_L3P", "_GA"},   {SUBTYPE_SST, 0, "SST", ""},
        {SUBTYPE_PAR, 4, "PAR", ""},
    };
    // For L2B and area 12 this expects ARDE_VEXA_L2B_GA12_20071018050000.he5. PAR is given area 4
    // and must drop it.
    for (const auto& c : cases)
        EXPECT_EQ(WvProductFileNames::GetFileName(c.subType, c.area, time).str(),
                  std::string(c.prefix) + c.areaText + "_20071018050000.he5")
            << c.subType;
    EXPECT_TRUE(WvProductFileNames::GetFileName(77, 0, time).IsEmpty()) << "a kind the catalogue lacks";
    EXPECT_EQ(WvProductFileNames::GetAreaText(0).str(), "_GA");
    EXPECT_EQ(WvProductFileNames::GetAreaText(12).str(), "_GA12");
}

TEST_F(ProductFileNames, LevelTwoNamesByReplacementOpenNoFile)
{
    // One slot for each level-2 kind, filled in the order A, B, C, P. The level word changes,
    // while the area and the time are carried over.
    CString names[4];
    ASSERT_EQ(WvProductFileNames::ReplaceL1BFileName("ARDE_VEXA_L1B_GA7_20071018050000.he5", names), 1);
    EXPECT_EQ(names[0].str(), "ARDE_VEXA_L2A_GA7_20071018050000.he5");
    EXPECT_EQ(names[1].str(), "ARDE_VEXA_L2B_GA7_20071018050000.he5");
    EXPECT_EQ(names[2].str(), "ARDE_VEXA_L2C_GA7_20071018050000.he5");
    EXPECT_EQ(names[3].str(), "ARDE_VEXA_L2P_GA7_20071018050000.he5");
    // Filled beforehand, so that a refusal that still wrote to the first name would show.
    CString untouched[4] = {"a", "b", "c", "d"};
    EXPECT_EQ(WvProductFileNames::ReplaceL1BFileName("SST_20071018050000.he5", untouched), 0);
    EXPECT_EQ(untouched[0].str(), "a");
}

TEST_F(ProductFileNames, LevelThreeRefusalIsTextNotAMessage)
{
    CStringArray paths;
    // The folder does not exist, so opening the file must fail.
    paths.Add("/nowhere/ARDE_VEXA_L2A_GA_20071018050000.he5");
    CString l3("untouched"), error;
    EXPECT_EQ(WvProductFileNames::GetL3FileNames(paths, &l3, nullptr, &error), 0);
    // rfind with position 0 tests how the text begins: with the bare file name. The full path has
    // to follow somewhere after it.
    EXPECT_EQ(error.str().rfind("[ARDE_VEXA_L2A_GA_20071018050000.he5] is open fail. ", 0), 0u) << error.str();
    EXPECT_NE(error.str().find("/nowhere/ARDE_VEXA_L2A_GA_20071018050000.he5"), std::string::npos) << error.str();
    EXPECT_EQ(l3.str(), "untouched");
    // An empty list also gives 0, here with no place for an error text.
    EXPECT_EQ(WvProductFileNames::GetL3FileNames(CStringArray(), &l3, nullptr, nullptr), 0);
}

}  // namespace
