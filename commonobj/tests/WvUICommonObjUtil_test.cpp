/*
 * Checks the helpers around product files: reading level, area and time from a file name, making
 * and finding files, choosing data set classes, converting stored values to float and filling a
 * colour gradient. The name tests set the time zone for each case, because the same digits mean
 * another moment elsewhere. File tests work in a temporary folder. The last test joins several
 * helpers: a product list and a new data set go into the file builder, and the file is read back
 * to compare its window with the source's.
 */
#include "WvCommonObj/WvUICommonObjUtil.h"

#include "WvCommonObj/CGradient.h"

#include <WvParm/WvParmColorTable.h>
#include <WvDataSet/WvDataSetL1B.h>
#include <WvDataSet/WvDataSetL2.h>

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <vector>

namespace {

class TempFolder : public talvtest::TempFolderTest {
protected:
    void Touch(const std::string& name) const { talvtest::WriteText(Path(name), "x"); }
};

}  // namespace

// Expected times are what Python's zoneinfo gives for the same local time.
TEST(FilterFilename, LevelAreaAndLocalTimeOfProductNames)
{
    struct Case {
        const char* zone;
        const char* name;
        int result;
        const char* level;
        const char* area;
        const char* timeText;
        int64_t time;
    };
    // The same digits are read as local time, summer time included: 05:00 on 18 October 2007 is
    // 20:00 UTC the day before in Seoul but 03:00 UTC in Berlin, 25200 seconds later. The result
    // tells whether there were four fields, not whether the time is good, so a bad time still
    // gives 1. Day 30 of February 2007 becomes 2 March.
    const Case cases[] = {
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_20071018050000.he5", 1, "L2A", "GA", "20071018050000", 1192651200},
        {"Europe/Berlin", "ARDE_VEXA_L2A_GA_20071018050000.he5", 1, "L2A", "GA", "20071018050000", 1192676400},
        {"Europe/Berlin", "ARDE_VEXA_L3_GA2_20070701123015.he5", 1, "L3", "GA2", "20070701123015", 1183285815},
        {"Europe/Berlin", "ARDE_VEXA_L3_GA2_20070101123015.he5", 1, "L3", "GA2", "20070101123015", 1167651015},
        // Runs of separators and separators in front count as one.
        {"Asia/Seoul", "__ARDE--VEXA..L2B_GA_19991231235959.he5", 1, "L2B", "GA", "19991231235959", 946652399},
        // Day 30 of February is within 1..31 and rolls over as mktime does.
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_20070230120000.he5", 1, "L2A", "GA", "20070230120000", 1172804400},
        // A piece that is not a number reads 0.
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_2007101805000X.he5", 1, "L2A", "GA", "2007101805000X", 1192651200},
        // Bad times give the zero time.
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_2007.he5", 1, "L2A", "GA", "2007", 0},
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_18991018050000.he5", 1, "L2A", "GA", "18991018050000", 0},
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_20071318050000.he5", 1, "L2A", "GA", "20071318050000", 0},
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_20071018250000.he5", 1, "L2A", "GA", "20071018250000", 0},
        {"Asia/Seoul", "ARDE_VEXA_L2A_GA_20071018056000.he5", 1, "L2A", "GA", "20071018056000", 0},
        {"UTC", "ARDE_VEXA_L2A_GA_19691231235959.he5", 1, "L2A", "GA", "19691231235959", 0},
        // The extension is a field too; missing fields keep what the outputs held.
        {"Asia/Seoul", "ARDE_VEXA_L2A.he5", 1, "L2A", "he5", "20071018050000", 1192651200},
        {"Asia/Seoul", "ARDE_VEXA_L2A", 0, "L2A", "prev", "20071018050000", 1192651200},
        {"Asia/Seoul", "ARDE_VEXA", 0, "prev", "prev", "20071018050000", 1192651200},
        {"Asia/Seoul", "", 0, "prev", "prev", "20071018050000", 1192651200},
    };
    for (const Case& c : cases) {
        talvtest::ScopedZone zone(c.zone);
        // The outputs start with known texts to show which are kept. With no time field the old
        // text stays and is still converted, so "ARDE_VEXA_L2A" returns 0 and yet sets the level
        // and a time.
        CString level = "prev", area = "prev", timeText = "20071018050000";
        // No case expects -5, so a time that was not written would show.
        CTime time(-5);
        EXPECT_EQ(WvUICommonObjUtil::FilterFilename(c.name, level, area, timeText, time), c.result) << c.name;
        EXPECT_STREQ(level, c.level) << c.name;
        EXPECT_STREQ(area, c.area) << c.name;
        EXPECT_STREQ(timeText, c.timeText) << c.name;
        EXPECT_EQ(time.GetTime(), c.time) << c.name << " in " << c.zone;
    }
}

// Counting from 0, fields 5 and 6 are "20071018" and "050000", which join to one time text. In
// "20071018he5" the hour reads 0 and the minute 5, 300 seconds past midnight. A missing sixth
// field means midnight; without the fifth the text is cleared, where the other form keeps it.
TEST(FilterFilename, UniversalTimeFormJoinsFieldsFiveAndSix)
{
    talvtest::ScopedZone zone("UTC");
    struct Case {
        const char* name;
        int result;
        const char* timeText;
        int64_t time;
    };
    const Case cases[] = {
        {"ARDE_VEXA_L1B_GA_X_20071018_050000.he5", 1, "20071018050000", 1192683600},
        // Pieces read their leading digits: "he" is hour 0, "5" minute 5.
        {"ARDE_VEXA_L1B_GA_X_20071018.he5", 1, "20071018he5", 1192665900},
        {"ARDE_VEXA_L1B_GA_X_20071018", 1, "20071018", 1192665600},
        {"ARDE_VEXA_L1B_GA.he5", 0, "", 0},
    };
    for (const Case& c : cases) {
        CString timeText = "stale";
        CTime time(-5);
        EXPECT_EQ(WvUICommonObjUtil::FilterFilename(c.name, timeText, time), c.result) << c.name;
        EXPECT_STREQ(timeText, c.timeText) << c.name;
        EXPECT_EQ(time.GetTime(), c.time) << c.name;
    }
}

TEST(CheckFilename, NeedsFourFields)
{
    // The old text shows that success clears the message. The number of fields decides, not what
    // they hold.
    CString message = "old";
    EXPECT_EQ(WvUICommonObjUtil::CheckFilename("ARDE_VEXA_L2A", message), 0);
    EXPECT_STREQ(message, "Check VEXA File name format[ARDE_VEXA_L2A_GA_20071018050000.he5]");
    EXPECT_EQ(WvUICommonObjUtil::CheckFilename("ARDE_VEXA_L2A_GA", message), 1);
    EXPECT_STREQ(message, "");
    // '.' separates fields as '_' does, so the extension counts.
    EXPECT_EQ(WvUICommonObjUtil::CheckFilename("ARDE_VEXA_L2A.he5", message), 1);
}

TEST_F(TempFolder, TempFilenameIsCreatedAndNeverShared)
{
    const CString folder(Dir().c_str());
    // Readable by others as every product file is: the umask decides.
    const mode_t umask = ::umask(022);
    const CString first = WvUICommonObjUtil::GetTempFilename(folder, "a", "he5", 0);
    ::umask(umask);
    EXPECT_STREQ(first, Path("a.he5").c_str());
    EXPECT_TRUE(std::filesystem::exists(Path("a.he5")));
    EXPECT_EQ(talvtest::FileMode(Path("a.he5")) & 0777, 0644u);
    // The first call created a.he5, so the name is taken and the number goes up to 1. Creating the
    // file is what reserves the name.
    EXPECT_STREQ(WvUICommonObjUtil::GetTempFilename(folder, "a", "he5", 0), Path("a[1].he5").c_str());
    // A number above 0 is used from the start, and a slash at the end of the folder is not
    // doubled.
    EXPECT_STREQ(WvUICommonObjUtil::GetTempFilename(folder + "/", "b", "he5", 3), Path("b[3].he5").c_str());

    // Many threads asking at once each get a name of their own.
    constexpr int kThreads = 8, kEach = 25;
    std::vector<std::vector<std::string>> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                names[static_cast<size_t>(t)].push_back(
                    WvUICommonObjUtil::GetTempFilename(folder, "race", "tmp", 0).GetString());
        });
    for (auto& th : threads)
        th.join();
    std::set<std::string> all;
    for (const auto& v : names)
        all.insert(v.begin(), v.end());
    // A set drops duplicates, so 200 entries mean 200 different names. One failed call could still
    // hide among them as an empty text, hence the next check.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(all.count(""), 0u);

    // A folder that does not exist gives no name.
    EXPECT_STREQ(WvUICommonObjUtil::GetTempFilename(CString(Path("missing").c_str()), "a", "he5", 0), "");
}

TEST_F(TempFolder, SearchFileListsMatchesByMode)
{
    Touch("x1.he5");
    Touch("x2.he5");
    Touch("x3.he5");
    Touch("y.txt");
    CArray<CString, const CString&> found;
    const CString pattern = CString(Dir().c_str()) + "/x*.he5";
    // Mode 0 gives names without extension, 1 with it and 2 the full path; -1 sets no limit.
    EXPECT_EQ(WvUICommonObjUtil::SearchFile(pattern, 0, found, -1), 1);
    ASSERT_EQ(found.GetSize(), 3);
    EXPECT_STREQ(found[0], "x1");
    EXPECT_EQ(WvUICommonObjUtil::SearchFile(pattern, 1, found, 2), 1);
    // Two entries after three show that each search starts the list anew. The checks by index rely
    // on name order, which a folder listing alone does not promise.
    ASSERT_EQ(found.GetSize(), 2);
    EXPECT_STREQ(found[1], "x2.he5");
    EXPECT_EQ(WvUICommonObjUtil::SearchFile(pattern, 2, found, -1), 1);
    EXPECT_STREQ(found[2], Path("x3.he5").c_str());
    EXPECT_EQ(WvUICommonObjUtil::SearchFile(pattern, 7, found, -1), 0);
    EXPECT_EQ(WvUICommonObjUtil::SearchFile(CString(Dir().c_str()) + "/*.*", 1, found, -1), 1);
    EXPECT_EQ(found.GetSize(), 4);  // "." and ".." left out

    EXPECT_EQ(WvUICommonObjUtil::RemoveFile(CString(Path("y.txt").c_str())), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("y.txt")));
    // Removing a file that is already gone still counts as success.
    EXPECT_EQ(WvUICommonObjUtil::RemoveFile(CString(Path("y.txt").c_str())), 1);
}

TEST(CommonObjData, ProductListsAndDataSets)
{
    struct Case {
        int type, kind, count, subType;
    };
    for (const Case& c : {Case{1, 0, 1, 3}, Case{1, 1, 4, 2}, Case{2, 0, 2, 12}, Case{2, 1, 4, 11}, Case{7, 1, 4, 11}}) {
        int count = 0, subType = -1;
        // The caller owns the list and must release it with delete[], which this pointer type
        // does.
        std::unique_ptr<int[]> ids(WvUICommonObjUtil::CreateProductList(c.type, c.kind, count, subType));
        ASSERT_NE(ids, nullptr);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(subType, c.subType);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(ids[static_cast<size_t>(i)], i);
    }
    int count = 9, subType = 9;
    // An unknown kind sets the count to 0 but leaves the subtype alone, so the subtype means
    // nothing after a null result.
    EXPECT_EQ(WvUICommonObjUtil::CreateProductList(2, 2, count, subType), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(subType, 9);

    // The last argument picks the class: 1 for level 1B, 2 for level 2, and 3 gives null.
    std::unique_ptr<WvDataSet> l1b(WvUICommonObjUtil::CreateDataSet("x.he5", 3, 1));
    EXPECT_NE(dynamic_cast<WvDataSetL1B*>(l1b.get()), nullptr);
    std::unique_ptr<WvDataSet> l2(WvUICommonObjUtil::CreateDataSet("x.he5", 3, 2));
    EXPECT_NE(dynamic_cast<WvDataSetL2*>(l2.get()), nullptr);
    EXPECT_EQ(WvUICommonObjUtil::CreateDataSet("x.he5", 3, 3), nullptr);
    // Both calls are refused: a level-1B set with type 2, and a level-2 set with type 3, for which
    // CreateDataSet makes nothing.
    EXPECT_EQ(WvUICommonObjUtil::CreateDataSetFile(l1b.get(), 2, 11, 0, nullptr, l2.get(), nullptr, nullptr), 0);
    EXPECT_EQ(WvUICommonObjUtil::CreateDataSetFile(l2.get(), 3, 11, 0, nullptr, l1b.get(), nullptr, nullptr), 0);
}

TEST(CommonObjData, ConvertFloatDataByStoredType)
{
    // The values show a wrong sign at once: 4000000000 does not fit a signed 32-bit integer, 255
    // no signed byte, and -128 no unsigned one.
    const uint32_t counts[3] = {0, 7, 4000000000u};
    const uint8_t bytes[3] = {0, 128, 255};
    const int8_t signedBytes[3] = {-128, -1, 5};
    float floats[2] = {1.5f, -2};
    int allocated = -1;
    float* f = WvUICommonObjUtil::ConvertFloatData(const_cast<uint32_t*>(counts), 3, 1, allocated);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(allocated, 1);
    EXPECT_FLOAT_EQ(f[2], 4.0e9f);
    // The buffer is released with the same type code it was converted with.
    WvUICommonObjUtil::ConvertedDataFree(f, 1);
    f = WvUICommonObjUtil::ConvertFloatData(const_cast<uint8_t*>(bytes), 3, 5, allocated);
    EXPECT_FLOAT_EQ(f[2], 255);
    WvUICommonObjUtil::ConvertedDataFree(f, 5);
    f = WvUICommonObjUtil::ConvertFloatData(const_cast<int8_t*>(signedBytes), 3, 4, allocated);
    EXPECT_FLOAT_EQ(f[0], -128);
    WvUICommonObjUtil::ConvertedDataFree(f, 4);
    // Floats come back as the caller's own array with allocated at 0, so there is nothing to free.
    // An unknown type also leaves 0 but returns null.
    EXPECT_EQ(WvUICommonObjUtil::ConvertFloatData(floats, 2, 10, allocated), floats);
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(WvUICommonObjUtil::ConvertFloatData(floats, 2, 3, allocated), nullptr);
    EXPECT_EQ(allocated, 0);

    EXPECT_FLOAT_EQ(WvUICommonObjUtil::GetChlConstant(2), 10);
    EXPECT_FLOAT_EQ(WvUICommonObjUtil::GetChlConstant(3), -999);
    EXPECT_FLOAT_EQ(WvUICommonObjUtil::GetTauConstant(0), 0.03f);
    EXPECT_FLOAT_EQ(WvUICommonObjUtil::GetTauConstant(-1), -999);
}

TEST(CommonObjData, CopyScaleColorTakesRangeAndPalette)
{
    DWORD palette[256];
    // Each entry gets a colour of its own, so a shifted or reversed copy would show.
    for (int i = 0; i < 256; ++i)
        palette[i] = RGB(i, 255 - i, 7);
    WvParmColorTable table("t", 0, 0, 2.0f, 10.0f, -999.0f, 0, palette);
    CGradient g;
    // This peg has to be gone afterwards: 257 pegs are the 256 colours and one more at the end,
    // not an addition to it.
    g.AddPeg(RGB(1, 1, 1), 0.5f, 0);
    EXPECT_EQ(WvUICommonObjUtil::CopyScaleColor(&table, &g), 1);
    EXPECT_FLOAT_EQ(g.GetMinValue(), 2);
    EXPECT_FLOAT_EQ(g.GetMaxValue(), 10);
    ASSERT_EQ(g.GetPegCount(), 257);
    EXPECT_EQ(g.GetPeg(0).colour, RGB(0, 255, 7));
    // Peg 128 sits at 128/256 of the range, and 2 + 0.5 x 8 gives its value 6.
    EXPECT_FLOAT_EQ(g.GetPeg(128).position, 0.5f);
    EXPECT_FLOAT_EQ(g.GetPeg(128).value, 6.0f);
    // The closing peg repeats the last palette colour, so the scale reaches its maximum.
    EXPECT_EQ(g.GetPeg(256).colour, RGB(255, 0, 7));

    WvParmColorTable flat("t", 0, 0, 5.0f, 5.0f, -999.0f, 0, palette);
    WvUICommonObjUtil::CopyScaleColor(&flat, &g);
    // A range of no width would divide by zero, so the minimum drops by 1 to 4. The value 5 then
    // lies at (5 - 4) / (5 - 4) = 1, the position of each peg.
    EXPECT_FLOAT_EQ(g.GetMinValue(), 4);
    EXPECT_FLOAT_EQ(g.GetMaxValue(), 5);
    ASSERT_EQ(g.GetPegCount(), 257);
    for (int i = 0; i < 257; ++i)
        ASSERT_FLOAT_EQ(g.GetPeg(i).position, 1.0f);
}

// The workbench's three-band composite: a product list of kind 1 and a
// level-2 file over the source's window.
TEST_F(TempFolder, CreateDataSetFileShapesTheTargetLikeTheSource)
{
    const std::string sourcePath = Path("ARDE_VEXA_L1B_GA_20071018050000.he5");
    {
        // The writing object ends with this block, before the same file is opened again for
        // reading.
        WvDataSetL1B source(1);
        source.SetFileName(sourcePath.c_str());
        const int ids[1] = {0};
        ASSERT_TRUE(source.CreateDataSet(1, 1, ids, 1000, 2000, 40, 30, nullptr, nullptr, nullptr))
            << source.GetLastError().GetString();
    }
    WvDataSetL1B source(3);
    ASSERT_TRUE(source.OpenDataSet(sourcePath.c_str(), 1)) << source.GetLastError().GetString();

    int count = 0, subType = 0;
    // Kind 1 for type 2 gives the ids 0 to 3 and subtype 11, which the target is created and later
    // opened with.
    std::unique_ptr<int[]> ids(WvUICommonObjUtil::CreateProductList(2, 1, count, subType));
    std::unique_ptr<WvDataSet> target(WvUICommonObjUtil::CreateDataSet("", 1, 2));
    const std::string targetPath = Path("composite.he5");
    target->SetFileName(targetPath.c_str());
    // One name for each id, in the same order.
    CStringArray names;
    for (const char* name : {"Red", "Green", "Blue", "Composite"})
        names.Add(name);
    ASSERT_TRUE(WvUICommonObjUtil::CreateDataSetFile(target.get(), 2, subType, count, ids.get(), &source, nullptr,
                                                     &names))
        << target->GetLastError().GetString();
    // The file is closed before another object opens it to check it.
    target->CloseFile();

    WvDataSetL2 check(3, "");
    ASSERT_TRUE(check.OpenDataSet(targetPath.c_str(), subType)) << check.GetLastError().GetString();
    EXPECT_EQ(check.GetDataSetTypeSub(), 11);
    // The window is the source's: start (1000, 2000), size 40 x 30.
    EXPECT_EQ(check.GetStartX(), 1000);
    EXPECT_EQ(check.GetStartY(), 2000);
    EXPECT_EQ(check.GetXDim(), 40);
    EXPECT_EQ(check.GetYDim(), 30);
    // The source has a single image; the count of four comes from the product list.
    EXPECT_EQ(check.GetImageCount(), 4);
}
