// The area-division step on real product files: every area of the list
// becomes a file whose fields h5py finds equal to the source's rectangle;
// too small areas are skipped, a failed division stops the run and puts
// no area in place.
#include "WvProc/WvProcDivideArea.h"

#include "Level2Files.h"
#include "ScriptOutput.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmDP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a small level-2 and a level-1B source in a temporary folder, writes an area list to an
// ini file, runs the division step on them and checks its return value, its notices and the files
// it leaves. The DivideArea fixture owns both sources and keeps them open for the whole test, so
// several runs can share one. A test calls WriteList before Run, since the step takes its areas
// from the ini file, and then judges the output folder with OutputFiles and the content of a file
// with Compare.
constexpr int kDivideAreaWidth = 30;
constexpr int kDivideAreaHeight = 20;
const char* const kDivideAreaL2A = "ARDE_VEXA_L2A_GA_20110401031640.he5";
const char* const kDivideAreaL1B = "ARDE_VEXA_L1B_GA_20110401031640.he5";

// Pixel bounds within the source, all four inclusive: left 0 and right 9 make ten columns. The
// index, not the position in the list, becomes the number after GA in the file name.
struct Area {
    const char* name;
    int index, left, top, right, bottom;
};

class DivideArea : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        fs::create_directories(m_out);
        std::vector<float> chl;
        std::vector<uint8_t> mask;
        std::vector<uint32_t> counts;
        // The chl values and the counts grow with k, so a rectangle cut one row or column off does
        // not compare equal. The mask repeats in each row, 30 being a multiple of 3, and shows
        // only column shifts. The counts reach 599 * 77 = 46123, more than a signed 16-bit value
        // holds.
        for (int k = 0; k < kDivideAreaWidth * kDivideAreaHeight; ++k) {
            chl.push_back(k % 9 == 0 ? -999.0f : 0.1f * static_cast<float>(k));
            mask.push_back(static_cast<uint8_t>(k % 3));
            counts.push_back(static_cast<uint32_t>(k * 77));
        }
        ASSERT_EQ(CreateLevel2File(Path(kDivideAreaL2A), 4, {18, 26}, kDivideAreaWidth, kDivideAreaHeight), "");
        ASSERT_TRUE(m_l2a.OpenDataSet(Path(kDivideAreaL2A).c_str(), 4));
        ASSERT_TRUE(m_l2a.WriteProduct(18, nullptr, nullptr, chl.data()));
        ASSERT_TRUE(m_l2a.WriteProduct(26, nullptr, nullptr, mask.data()));
        ASSERT_TRUE(m_l2a.SetProductAttr(18, "OC4", "5", "1,2,3,4,5", "mg/m3"));
        ASSERT_TRUE(m_l2a.WriteFileAttr(2));

        m_l1b.SetFileName(Path(kDivideAreaL1B).c_str());
        const int bands[2] = {0, 3};
        ASSERT_TRUE(m_l1b.CreateDataSet(1, 2, bands, 2300, 2900, kDivideAreaWidth, kDivideAreaHeight, nullptr, nullptr, nullptr));
        // Only band 3 gets counts; band 0 stays as CreateDataSet left it.
        ASSERT_TRUE(m_l1b.WriteProduct(3, nullptr, nullptr, counts.data()));
    }

    // Replaces the whole list, so a test can call it again for its next run. The assertion ends
    // only this helper on failure, not the test that called it.
    void WriteList(const std::vector<Area>& areas)
    {
        WvDataParmDP parm(m_parameters.c_str(), 1);
        parm.ClearList();
        for (const Area& a : areas)
            parm.AddParameter(a.name, a.index, a.left, a.top, a.right, a.bottom);
        ASSERT_TRUE(parm.WriteParameters());
    }

    // Makes a new step for each run, so that nothing but the files and the source carries over
    // from one run to the next. The result is 1 for success and 0 for a stopped run; a skipped
    // area still counts as success.
    int Run(int mode, WvDataSet* source, RecordingOwner& owner)
    {
        tagWvParmWork work;
        work.processMode = mode;
        WvProcDivideArea step(&owner, &work);
        step.Create(8, kDivideAreaWidth, kDivideAreaHeight, m_parameters.c_str(), source, m_out.c_str());
        return step.GenerateL2();
    }

    // Has the Python script compare the area file with the source's rectangle and returns its
    // findings as text by key. The inclusive bounds become a width and height here, hence the + 1.
    // A key the script did not write reads as an empty string, so the caller's comparison fails.
    std::map<std::string, std::string> Compare(const char* source, const std::string& area, const Area& a)
    {
        const std::string out = Path("check.txt");
        EXPECT_EQ(talvtest::RunPython(DIVIDE_CHECK, {out, Path(source), m_out + "/" + area, std::to_string(a.left),
                                                      std::to_string(a.top), std::to_string(a.right - a.left + 1),
                                                      std::to_string(a.bottom - a.top + 1)}),
                  0);
        return ReadKeyValues(out);
    }

    // Lists whatever is in the output folder, so leftovers of a failed run show up too. Sorted
    // because a directory iterator promises no order.
    std::vector<std::string> OutputFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A folder of its own keeps the sources, the ini file and check.txt out of OutputFiles. These
    // initialisers call Path, which works because the base class is constructed first.
    std::string m_out = Path("areas");
    std::string m_parameters = Path("L2ParameterArea.ini");
    WvDataSetL2 m_l2a{2, ""};
    WvDataSetL1B m_l1b{1};
};

TEST_F(DivideArea, EveryAreaBecomesAFileOfTheSourceRectangle)
{
    const Area first{"NORTH", 1, 0, 0, 9, 7};
    // Left and right are both 5, a single column: too small to divide, but no reason to stop the
    // run.
    const Area thin{"THIN", 2, 5, 0, 5, 9};
    const Area last{"SOUTH", 3, 10, 5, 29, 19};
    WriteList({first, thin, last});
    RecordingOwner owner;
    ASSERT_EQ(Run(4, &m_l2a, owner), 1);
    // The skipped area gets the size notice in place of its name notice, and still counts in the
    // total of three.
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{
                                   {2, 12, "[AREA]: Area Name = NORTH [1/3]"},
                                   {1, 7, "[AREA]: Area Size less than Zero"},
                                   {2, 12, "[AREA]: Area Name = SOUTH [3/3]"},
                               }));
    // No GA2: a skipped area leaves a gap in the numbers, and SOUTH keeps its index 3.
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"ARDE_VEXA_L2A_GA1_20110401031640.he5",
                                                       "ARDE_VEXA_L2A_GA3_20110401031640.he5"}));
    auto north = Compare(kDivideAreaL2A, "ARDE_VEXA_L2A_GA1_20110401031640.he5", first);
    EXPECT_EQ(north["window"], "2300,2900,10,8");
    EXPECT_EQ(north["area"], "1");
    EXPECT_EQ(north["kind"], "4");
    EXPECT_EQ(north["fields"], "2");
    EXPECT_EQ(north["equal"], "1");
    auto south = Compare(kDivideAreaL2A, "ARDE_VEXA_L2A_GA3_20110401031640.he5", last);
    // The window is in full-grid pixels: the source starts at 2300,2900, so left 10 and top 5 give
    // 2310,2905, and columns 10 to 29 by rows 5 to 19 give 20 by 15.
    EXPECT_EQ(south["window"], "2310,2905,20,15");
    EXPECT_EQ(south["area"], "3");
    EXPECT_EQ(south["equal"], "1");

    // The data set opens its own area file with the right geometry.
    WvDataSetL2 area(3, "");
    ASSERT_TRUE(area.OpenDataSet((m_out + "/ARDE_VEXA_L2A_GA3_20110401031640.he5").c_str(), 4));
    float lon = 0, lat = 0, lonSource = 0, latSource = 0;
    ASSERT_TRUE(area.GetPixel2LLDeg(0, 0, lon, lat));
    // Pixel (0, 0) of the SOUTH file is pixel (10, 5) of the source. The coordinates must match
    // exactly, without a tolerance.
    ASSERT_TRUE(m_l2a.GetPixel2LLDeg(10, 5, lonSource, latSource));
    EXPECT_EQ(lon, lonSource);
    EXPECT_EQ(lat, latSource);
}

TEST_F(DivideArea, Level1BCountsAreDividedToo)
{
    // Touches the last column and row of the source, which are still inside. Index 7 in a list of
    // one shows that the file name follows the index.
    const Area a{"EAST", 7, 20, 10, 29, 19};
    WriteList({a});
    RecordingOwner owner;
    ASSERT_EQ(Run(1, &m_l1b, owner), 1);
    auto check = Compare(kDivideAreaL1B, "ARDE_VEXA_L1B_GA7_20110401031640.he5", a);
    EXPECT_EQ(check["window"], "2320,2910,10,10");
    EXPECT_EQ(check["kind"], "1");
    EXPECT_EQ(check["equal"], "1");
}

TEST_F(DivideArea, ABadModeListOrAreaStopsTheRun)
{
    RecordingOwner mode;
    // The list itself is valid, so the mode is the only reason left for the run to fail.
    WriteList({{"A", 1, 0, 0, 9, 9}});
    EXPECT_EQ(Run(8, &m_l2a, mode), 0);
    EXPECT_EQ(mode.Notices(), (std::vector<Notice>{{1, 8, "[AREA]: Failed to Calculate Parameter -> Unknown File Mode"}}));

    // An area leaving the source fails and the areas after it are not made.
    WriteList({{"OUT", 1, 25, 0, 40, 9}, {"IN", 2, 0, 0, 9, 9}});
    RecordingOwner outside;
    EXPECT_EQ(Run(4, &m_l2a, outside), 0);
    ASSERT_EQ(outside.Notices().size(), 1u);
    EXPECT_EQ(outside.Notices()[0].code, 6);
    EXPECT_NE(outside.Notices()[0].message.find("Failed to Divide Area"), std::string::npos);
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{});

    // An area name is a plain name: one leading out of a folder fails the list.
    WriteList({{"A", 1, 0, 0, 9, 9}});
    // Written straight into the ini file after WriteList, over the name of the first entry, whose
    // section number is 0.
    WritePrivateProfileString("DIVIDE_AREA_0", "NAME", "../../A", m_parameters.c_str());
    RecordingOwner name;
    EXPECT_EQ(Run(4, &m_l2a, name), 0);
    ASSERT_EQ(name.Notices().size(), 1u);
    // The same code as for a skipped small area; the return value of 0 tells the two apart.
    EXPECT_EQ(name.Notices()[0].code, 7);
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
}

// Real products at the areas' names: a run whose second area fails (it
// leaves the source) or names the first one's file again leaves every one
// byte for byte and nothing beside them; a run that succeeds replaces them
// all.
TEST_F(DivideArea, AFailedRunLeavesEveryAreaFileAsItWas)
{
    const std::vector<std::string> names = {"ARDE_VEXA_L2A_GA1_20110401031640.he5",
                                            "ARDE_VEXA_L2A_GA2_20110401031640.he5"};
    // Reads the file through standard input, so the sum's text does not contain the file name.
    const auto sum = [this](const std::string& name) { return talvtest::Shell("sha256sum < '" + m_out + "/" + name + "'"); };
    std::vector<std::string> before;
    for (const std::string& name : names) {
        // The old files are copies of the whole 30 by 20 source, so an area written over one of
        // them would change its sum.
        fs::copy_file(Path(kDivideAreaL2A), m_out + "/" + name);
        before.push_back(sum(name));
    }
    // In both cases the first area is good and the failure comes with the second, when the first
    // has already been accepted. Index 1 given twice leads to the same file name.
    const struct {
        const char* what;
        std::vector<Area> areas;
    } cases[] = {
        {"the second area leaves the source", {{"A", 1, 0, 0, 9, 9}, {"OUT", 2, 25, 0, 40, 9}}},
        {"the second area is the first one's file", {{"A", 1, 0, 0, 9, 9}, {"B", 1, 10, 0, 19, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(c.areas);
        RecordingOwner owner;
        EXPECT_EQ(Run(4, &m_l2a, owner), 0);
        ASSERT_FALSE(owner.Notices().empty());
        // Only the last notice is checked, as notices about the good first area may come before
        // it.
        EXPECT_EQ(owner.Notices().back().code, 6);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(sum(names[i]), before[i]) << names[i];
        // Any temporary file left in the output folder would make this list longer.
        EXPECT_EQ(OutputFiles(), names);
    }
    WriteList({{"A", 1, 0, 0, 9, 9}, {"B", 2, 10, 5, 29, 19}});
    RecordingOwner owner;
    ASSERT_EQ(Run(4, &m_l2a, owner), 1);
    EXPECT_EQ(OutputFiles(), names);
    // The old whole-source copies could not pass as these rectangles, so equality proves that both
    // files were replaced.
    EXPECT_EQ(Compare(kDivideAreaL2A, names[0], {"A", 1, 0, 0, 9, 9})["equal"], "1");
    EXPECT_EQ(Compare(kDivideAreaL2A, names[1], {"B", 2, 10, 5, 29, 19})["equal"], "1");
}

}  // namespace
