// The area division: each area's file holds exactly h5dump's hyperslab of
// the source for every chosen band, with the band's own fill value and the
// absolute start; a failing area leaves no file of its own, an earlier one
// as it was, and fails the job.
#include "WvMask/WvProcGUIDivideArea.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmDP.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// The window's place in the grid. Areas are given relative to the window, so an area with left 10
// starts at 110 in the output file.
constexpr int kStartX = 100, kStartY = 200, kWidth = 40, kHeight = 30;
constexpr int kChl = 18, kTss = 20, kMask = 26;  // L2A product ids
constexpr double kTssFill = -5.5;

const std::string kFields = "/HDFEOS/GRIDS/Image Data/Data Fields/";

// An L2A window of three products with random values, TSS with a fill value
// of its own, so that a fill taken from another image shows.
std::string MakeSource(const talvtest::TempFolder& folder)
{
    const std::string path = folder / "ARDE_VEXA_L2A_GA_20071018030000.he5";
    WvDataSetL2 source(WvDataSet::kModeCreate, "");
    source.SetFileName(path.c_str());
    const int ids[3] = {kChl, kTss, kMask};
    // Parallel to ids: the fill at each index belongs to the product at that index.
    const double fills[3] = {-999.0, kTssFill, 255.0};
    EXPECT_TRUE(source.CreateDataSet(4, 3, ids, kStartX, kStartY, kWidth, kHeight, nullptr, 0, fills, nullptr))
        << source.GetLastError().GetString();
    // The fixed seed repeats the same pixel values on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Values from 0 to 50 cannot meet the fills -999 and -5.5, and the mask values 0 to 3 below
    // stay clear of 255, so no pixel is fill by chance.
    std::uniform_real_distribution<float> value(0.0f, 50.0f);
    std::vector<float> floats(kWidth * kHeight);
    std::vector<uint8_t> bytes(kWidth * kHeight);
    for (int id : {kChl, kTss}) {
        for (float& v : floats)
            v = value(random);
        EXPECT_TRUE(source.WriteProduct(id, nullptr, nullptr, floats.data()));
    }
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random() % 4);
    EXPECT_TRUE(source.WriteProduct(kMask, nullptr, nullptr, bytes.data()));
    EXPECT_TRUE(source.WriteFileAttr(2));
    EXPECT_TRUE(source.CloseFile());
    return path;
}

// The fields' names as the file layout gives them.
std::string FieldName(int id)
{
    switch (id) {
    case kChl: return "CHL Image Pixel Values";
    case kTss: return "TSS Image Pixel Values";
    default: return "Mask Image Pixel Values";
    }
}

// Reads the expected bytes with h5dump, independently of the library under test. HDF5 counts rows
// first, so y goes before x and height before width: the area "middle" becomes start 20,10 and
// count 5,21. x and y are relative to the image, not to the grid.
std::string Slab(const talvtest::TempFolder& folder, const std::string& file, int id, int x, int y, int w, int h)
{
    const std::string out = folder / "slab.bin";
    int code = -1;
    talvtest::RunProgram({"h5dump", "-d", kFields + FieldName(id), "-s", std::to_string(y) + "," + std::to_string(x),
                          "-c", std::to_string(h) + "," + std::to_string(w), "-b", "LE", "-o", out, file},
                         &code);
    EXPECT_EQ(code, 0);
    return talvtest::ReadText(out);
}

// Dumps without a selection, so an output that is larger or smaller than its area differs from the
// slab in length as well.
std::string Whole(const talvtest::TempFolder& folder, const std::string& file, int id)
{
    const std::string out = folder / "whole.bin";
    int code = -1;
    talvtest::RunProgram({"h5dump", "-d", kFields + FieldName(id), "-b", "LE", "-o", out, file}, &code);
    EXPECT_EQ(code, 0);
    return talvtest::ReadText(out);
}

// Both edges are inclusive: left 0 and right 9 are ten columns.
struct Area {
    const char* name;
    int left, top, right, bottom;
};

struct Division {
    StepRun run;
    std::vector<std::string> outputs;
};

// Builds the area list and the request, runs the job to its end and returns the result with the
// output paths, in the order of the areas. Areas without an entry in names get their own name plus
// .he5 in the folder.
Division Divide(const talvtest::TempFolder& folder, const std::string& source, const std::vector<Area>& areas,
           const std::vector<int>& bands, const std::vector<std::string>& names = {})
{
    WvDataParmDP list(0);
    // Emptied first, so that the list holds just the areas added below whatever the constructor
    // put in.
    list.ClearList();
    Division r;
    WvDivideAreaRequest request{.kind = 2, .path = source.c_str(), .areas = &list, .bands = bands};
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        // The second argument numbers the areas from 1.
        list.AddParameter(a.name, static_cast<int>(i + 1), a.left, a.top, a.right, a.bottom);
        r.outputs.push_back(i < names.size() ? names[i] : folder / (std::string(a.name) + ".he5"));
        request.outputs.push_back(r.outputs.back().c_str());
    }
    RecordingOwner owner;
    WvProcGUIDivideArea job(&owner);
    job.SetData(request);
    // The job works with the addresses of the local list and owner, so it has to be finished with
    // both before Divide returns.
    r.run = RunToExit(job, owner);
    return r;
}

TEST(DivideAreaTest, EveryAreaIsTheSourceHyperslabWithTheBandsOwnFill)
{
    talvtest::TempFolder folder;
    const std::string source = MakeSource(folder);
    // One area of full height at the left edge, one single pixel at the last column and row, and
    // one inside that touches no edge.
    const std::vector<Area> areas = {
        {"west", 0, 0, 9, 29}, {"corner", 39, 29, 39, 29}, {"middle", 10, 20, 30, 24}};
    const Division r = Divide(folder, source, areas, {kTss, kMask});
    EXPECT_EQ(r.run.result, RESULT_FINISHED);
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        SCOPED_TRACE(a.name);
        // The added 1 accounts for the inclusive edges: "middle" is 30 - 10 + 1 = 21 wide and 24 -
        // 20 + 1 = 5 high.
        const int w = a.right - a.left + 1, h = a.bottom - a.top + 1;
        for (int id : {kTss, kMask}) {
            const std::string expected = Slab(folder, source, id, a.left, a.top, w, h);
            // Guards the comparison below, which two empty dumps would pass. Mask pixels take one
            // byte and the others four, so "middle" has 105 and 420 bytes.
            ASSERT_EQ(expected.size(), static_cast<size_t>(w * h * (id == kMask ? 1 : 4)));
            EXPECT_EQ(Whole(folder, r.outputs[i], id), expected) << "product " << id;
        }
        WvDataSetL2 out(WvDataSet::kModeRead, "");
        ASSERT_TRUE(out.OpenDataSet(r.outputs[i].c_str(), 0)) << out.GetLastError().GetString();
        EXPECT_EQ(out.GetImageIndex(kChl), -1) << "only the chosen bands";
        EXPECT_EQ(out.GetStartX(), kStartX + a.left);
        EXPECT_EQ(out.GetStartY(), kStartY + a.top);
        EXPECT_EQ(out.GetXDim(), w);
        EXPECT_EQ(out.GetYDim(), h);
        // The attribute is read with h5dump, so the check does not rest on the library that wrote
        // it; grep keeps the line that carries the value.
        const std::string fill = talvtest::Shell("h5dump -a '" + kFields + FieldName(kTss) + "/_FillValue' '" +
                                                 r.outputs[i] + "' | grep '(0)'");
        EXPECT_NE(fill.find("-5.5"), std::string::npos) << fill;
    }
    // Progress restarts for each area under the area's own name.
    EXPECT_TRUE(r.run.Reported("[Divide Area : Divide corner - 2/3]: 50.00%")) << ::testing::PrintToString(r.run.notices);
}

// The areas' files are one set: an area that fails, after those before it
// are written, fails the job and no area's file is made or replaced; a
// real product at the first area's name keeps every byte.
TEST(DivideAreaTest, AFailingAreaLeavesNoFileAndFailsTheJob)
{
    talvtest::TempFolder folder;
    const std::string source = MakeSource(folder);
    const std::string kept = folder / "kept.he5";
    struct Case {
        const char* name;
        std::vector<Area> areas;
        std::vector<std::string> outputs;  // empty: beside the source
    };
    const Case cases[] = {
        {"area leaves the image", {{"a", 0, 0, 4, 4}, {"b", 35, 25, 40, 29}, {"c", 5, 5, 9, 9}}, {}},
        {"output cannot be made", {{"a", 0, 0, 4, 4}, {"b", 5, 5, 9, 9}},
         {folder / "a.he5", folder / "no/such/folder/b.he5"}},
        {"the first replaces a product", {{"a", 0, 0, 4, 4}, {"b", 5, 5, 9, 9}},
         {kept, folder / "no/such/folder/b.he5"}},
    };
    // Made once and used by all three cases, though only the last names it as an output. The
    // checksum taken here is the reference for each of them.
    std::filesystem::copy_file(source, kept);
    const std::string keptSum = talvtest::Shell("sha256sum < '" + kept + "'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Division r = Divide(folder, source, c.areas, {kChl}, c.outputs);
        EXPECT_EQ(r.run.result, RESULT_FAILED);
        // Each case has exactly one failing area, so the count is 1 whatever the number of areas.
        EXPECT_TRUE(r.run.Reported("1 of " + std::to_string(c.areas.size()) + " areas could not be divided")) << ::testing::PrintToString(r.run.notices);
        EXPECT_TRUE(r.run.Reported("No area was written.")) << ::testing::PrintToString(r.run.notices);
        // The one output that may exist is the product that was there before; the checksum below
        // shows that it was not rewritten.
        for (const std::string& output : r.outputs)
            EXPECT_EQ(talvtest::Exists(output), output == kept) << output;
        EXPECT_EQ(talvtest::Shell("sha256sum < '" + kept + "'"), keptSum);
        // Nothing beside the files: no temporary, no journal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);  // source, kept
    }
}

TEST(DivideAreaTest, AWriteFailingAfterTheFileIsMadeKeepsTheEarlierFile)
{
    talvtest::TempFolder folder;
    const std::string source = MakeSource(folder);
    const std::vector<Area> whole = {{"probe", 0, 0, kWidth - 1, kHeight - 1}};
    // An unrestricted run comes first, because the size of its file is needed to work out the
    // limit.
    ASSERT_EQ(Divide(folder, source, whole, {kChl}).run.result, RESULT_FINISHED);
    const auto made = static_cast<rlim_t>(std::filesystem::file_size(folder / "probe.he5"));
    // Room for the file's frame but not for the band's values, which come after.
    const rlim_t limit = made - kWidth * kHeight * sizeof(float) / 2;
    const std::string earlier = folder / "earlier.he5";
    talvtest::WriteText(earlier, "an earlier file of that name");
    // The limit is set in a child process because it holds for the whole process and, once the
    // hard limit is lowered, an ordinary process cannot raise it again. Other tests would run into
    // it.
    const pid_t child = talvtest::ForkChild([&] {
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the job can handle and report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        setrlimit(RLIMIT_FSIZE, &small);
        // A failed EXPECT in the child would not reach the parent's test results, so the outcome
        // is handed back as the return value.
        return Divide(folder, source, {{"a", 0, 0, kWidth - 1, kHeight - 1}}, {kChl}, {earlier}).run.result ==
               RESULT_FAILED;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
    EXPECT_EQ(talvtest::ReadText(earlier), "an earlier file of that name");
    // A temporary file left behind by the failed write would make this count 4.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);  // source, probe, earlier
}

TEST(DivideAreaTest, UnreadableInputOrUnknownKindGeneratesNothing)
{
    talvtest::TempFolder folder;
    // Plain text under a product's file name: the file exists, so it is the loading that fails and
    // not the search for it.
    talvtest::WriteText(folder / "broken.he5", "not a product file");
    const Division r = Divide(folder, folder / "broken.he5", {{"a", 0, 0, 4, 4}}, {kChl});
    EXPECT_EQ(r.run.result, RESULT_FAILED);
    EXPECT_TRUE(r.run.Reported("Failed to Load Image -> " + folder / "broken.he5"));
    EXPECT_FALSE(talvtest::Exists(r.outputs[0]));

    // This job is run without SetData, so its request still has the initial kind.
    RecordingOwner owner;
    WvProcGUIDivideArea job(&owner);
    EXPECT_EQ(RunToExit(job, owner).result, RESULT_FAILED) << "kind -1 until set";
}

}  // namespace
