// The ocean step frame's pixel loop: the same bytes on one processor as on
// all of them, on a synthetic observation; and a stop noticed within a
// chunk, the product left unwritten.
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2CHL.h"

#include "Level2Files.h"
#include "OneProcessor.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmCHL.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace wvproc;

// Runs an ocean step over a whole window of both files to its end; the
// owner's notices.
template <class Step>
std::vector<Notice> RunFrameStep(int mode, int optionMask, int width, int height, const std::string& parameters,
                                 WvDataSetL2& l2p, WvDataSetL2& l2a)
{
    // work and owner are declared before step, which holds pointers to them, so they are destroyed
    // after it.
    tagWvParmWork work;
    work.processMode = mode;
    work.optionMask = optionMask;
    RecordingOwner owner;
    Step step(&owner, &work);
    int start[2] = {0, 0};
    int edge[2] = {width, height};
    step.Create(8, width, height, parameters.c_str(), &l2p, &l2a, start, edge);
    step.Start();
    // Not a fatal assertion, as the function returns a value; after a timeout Stop is still called
    // to end the step.
    EXPECT_TRUE(owner.WaitForExit(std::chrono::seconds(120)));
    DWORD exitCode = 1;
    step.Stop(exitCode);
    return owner.Notices();
}

// The product is read from its own stored file, taken as floats. A missing file or a failed read
// gives an empty vector, which the caller has to tell from real data by its size.
std::vector<unsigned char> ProductBytes(WvDataSetL2& l2a, int id, const char* suffix)
{
    WvDataSetL2 set(3, "");
    if (!set.OpenDataSet(l2a.MakeGridFileName(id, suffix, "he5"), 4))
        return {};
    const auto* values = static_cast<const unsigned char*>(set.ReadProduct(id, nullptr, nullptr, nullptr));
    // The bytes are copied out because the data set is destroyed on return.
    return values ? std::vector<unsigned char>(values, values + sizeof(float) * set.GetTotalDim())
                  : std::vector<unsigned char>();
}

// Every chlorophyll mode over a synthetic observation of many chunks, run
// once on one processor and once on all: each product file holds the same
// bytes.
TEST(OceanFrame, SameBytesOnOneAndOnAllProcessors)
{
    constexpr int kW = 300, kH = 200;
    // 60000 pixels make more than eight chunks, so several workers have something to share.
    static_assert(kW * kH > 8 * kPixelChunk);
    talvtest::TempFolder folder;
    int status = -1;
    const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", folder.Path(), "--start", "2300", "2900", "--size",
                                        std::to_string(kW), std::to_string(kH), "--time", "20071018030000"},
                                       &status);
    ASSERT_EQ(status, 0) << out;
    const std::string l2aFile = folder.File("ARDE_VEXA_L2A_GA_20071018030000.he5");
    const std::string l2pFile = folder.File("ARDE_VEXA_L2P_GA_20071018030000.he5");
    ASSERT_EQ(CreateLevel2File(l2aFile, 4, {18, 26}, kW, kH), "");
    ASSERT_EQ(CreateLevel2File(l2pFile, 8, {0, 1, 2, 3, 4, 5, 6, 24}, kW, kH), "");
    WvDataSetL2 truthP(3, ""), truthA(3, "");
    ASSERT_TRUE(truthP.OpenDataSet(folder.File("TRUTH_L2P_GA_20071018030000.he5").c_str(), 8));
    ASSERT_TRUE(truthA.OpenDataSet(folder.File("TRUTH_L2A_GA_20071018030000.he5").c_str(), 4));
    WvDataSetL2 l2a(2, ""), l2p(2, "");
    ASSERT_TRUE(l2a.OpenDataSet(l2aFile.c_str(), 4));
    ASSERT_TRUE(l2p.OpenDataSet(l2pFile.c_str(), 8));
    // The synthetic truth becomes the stored input, mask and seven bands, and neither run changes
    // it, so both start from the same data.
    ASSERT_TRUE(l2a.WriteProductFile(26, nullptr, nullptr, truthA.ReadProduct(26, nullptr, nullptr, nullptr), ""));
    for (int band = 0; band < 7; ++band)
        ASSERT_TRUE(
            l2p.WriteProductFile(band, nullptr, nullptr, truthP.ReadProduct(band, nullptr, nullptr, nullptr), ""));

    // Both runs write files of the same names, so the products are read into memory before the
    // next run replaces them.
    const auto runAllModes = [&] {
        const auto notices =
            RunFrameStep<WvProcL2CHL>(0, 0b111111, kW, kH, folder.File("L2ParameterCHL.ini"), l2p, l2a);
        // The last notice is the exit notice, whose code is 1 for success; the stopped step below
        // ends with -1.
        EXPECT_EQ(notices.back().code, 1);
        std::vector<std::vector<unsigned char>> products;
        for (int mode = 0; mode < WvProcL2CHL::MODE_COUNT; ++mode)
            products.push_back(ProductBytes(l2a, 18, WvProcL2CHL::GetProcessModeName(mode)));
        return products;
    };
    std::vector<std::vector<unsigned char>> one;
    {
        // The pinning is confined to this block. The check makes sure that it took hold, or two
        // equally parallel runs would be compared.
        OneProcessor pinned;
        ASSERT_EQ(platform::UsableProcessors(), 1);
        one = runAllModes();
    }
    const auto all = runAllModes();
    ASSERT_EQ(one.size(), all.size());
    for (size_t mode = 0; mode < one.size(); ++mode) {
        // Two missing products would compare as equal empty vectors; the size check, 4 * 60000 =
        // 240000 bytes, rules that out.
        ASSERT_EQ(one[mode].size(), sizeof(float) * kW * kH) << mode;
        EXPECT_TRUE(one[mode] == all[mode]) << WvProcL2CHL::GetProcessModeName(static_cast<int>(mode)).GetString();
    }
}

// Counts the calls of the rule over all workers, hence atomic. It must be 0 before a run, or no
// call would ask for the stop.
std::atomic<int64_t> g_pixels{0};

// A rule that asks for a stop at its first pixel.
float StopAtOnce(const float*, const float* const*, int64_t, float)
{
    // fetch_add returns the count before the addition, so exactly one call sees 0, whichever
    // worker makes it. Relaxed order is enough, as no other data depends on the counter.
    if (g_pixels.fetch_add(1, std::memory_order_relaxed) == 0)
        WvProcess::SetForceStopFlag(1);
    return 1.0f;
}

int NoCoefficients(const WvDataParm&, float*) { return 0; }

// The one mode reads a single band, index 0, which is why the test below stores no other band.
const OceanMode kStopModes[] = {
    {"STOP", OceanInput::Rrs, 1, {0}, &NoCoefficients, "[Rrs1]=%f", 0, "STOP", "", &OceanChunkOf<StopAtOnce>},
};
const OceanStep kStopStep = {.processName = "[L2 STOP]",
                             .productId = WvProductId::L2A_CHL,
                             .tag = "CHL",
                             .unit = "-",
                             .newRecord = &NewOceanRecord<WvDataParmCHL>,
                             .modes = kStopModes};

// The destructor calls DestroyForDeletion while the object is still a whole StopStep; in a base
// destructor, virtual calls would no longer reach this class.
class StopStep : public WvProcL2Ocean {
public:
    StopStep(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kStopStep) {}
    ~StopStep() override { DestroyForDeletion(); }
};

// A stop during the pixel loop: the chunks under way finish, no other
// begins, the mode saves nothing and the step fails.
TEST(OceanFrame, StopsWithinAChunk)
{
    constexpr int kW = 400, kH = 300;
    // The workers are counted as 16 at most, each with one chunk. With more than 16 chunks in the
    // image, the upper limit checked below is less than all the pixels, so a step that ignored the
    // stop would exceed it.
    static_assert(kW * kH > 16 * kPixelChunk);
    talvtest::TempFolder folder;
    const std::string l2aFile = folder.File("ARDE_VEXA_L2A_GA_20071018030000.he5");
    const std::string l2pFile = folder.File("ARDE_VEXA_L2P_GA_20071018030000.he5");
    ASSERT_EQ(CreateLevel2File(l2aFile, 4, {18, 26}, kW, kH), "");
    ASSERT_EQ(CreateLevel2File(l2pFile, 8, {0}, kW, kH), "");
    WvDataSetL2 l2a(2, ""), l2p(2, "");
    ASSERT_TRUE(l2a.OpenDataSet(l2aFile.c_str(), 4));
    ASSERT_TRUE(l2p.OpenDataSet(l2pFile.c_str(), 8));
    // No pixel is masked and every reflectance is a positive, valid value, so the inputs give no
    // reason to pass over a pixel before the rule counts it.
    std::vector<unsigned char> water(kW * kH, 0);
    std::vector<float> rrs(kW * kH, 0.004f);
    ASSERT_TRUE(l2a.WriteProductFile(26, nullptr, nullptr, water.data(), ""));
    ASSERT_TRUE(l2p.WriteProductFile(0, nullptr, nullptr, rrs.data(), ""));

    g_pixels = 0;
    const auto notices = RunFrameStep<StopStep>(0, 0, kW, kH, folder.File("L2ParameterCHL.ini"), l2p, l2a);
    // The flag is shared by the whole process and would stop the steps of later tests as well.
    WvProcess::SetForceStopFlag(0);

    // The whole list is compared, so a notice of a saved product between start and exit would fail
    // the test too.
    EXPECT_EQ(notices, (std::vector<Notice>{
                                   {WORK_STAT_PROGRESS, 0, "[L2 STOP]: Process Started"},
                                   {WORK_STAT_EXIT, -1, "[L2 STOP]: Failed, None Products Generated"},
                               }));
    // Each worker finishes at most the chunk it holds.
    const int64_t workers = std::min<int64_t>(platform::UsableProcessors(), 16);
    // At least one call shows that the stop came from inside the loop and not before it. With 4
    // workers the limit is 4 * kPixelChunk.
    EXPECT_GE(g_pixels.load(), 1);
    EXPECT_LE(g_pixels.load(), workers * kPixelChunk);
    EXPECT_FALSE(std::filesystem::exists(l2a.MakeGridFileName(18, "", "he5").GetString()));
}

}  // namespace
