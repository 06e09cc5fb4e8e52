// The mask step on small product files: thresholds at and around their
// value, level-1B fill, the band-ratio tests, land, the four files written
// in order, and the failures that leave no mask behind.
#include "WvProc/WvProcL2Mask.h"
#include "TalvTest/TestSupport.h"

#include "TalvTest/RecordingOwner.h"

#include "WvParm/WvDataParmMask.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>
#include <vector>

namespace {

// The image is tiny so that each pixel can carry its own case. Pixel p is column p % 4 of row p /
// 4, giving indices 0 to 11.
constexpr int kW = 4;
constexpr int kH = 3;
constexpr int kN = kW * kH;

TEST(MaskIndex, SingleBitPositions)
{
    // Positions count from 1, so 128, which is 2 to the power 7, gives 8. Zero is left for values
    // without exactly one bit, such as 3, and for a bit above the 32nd.
    const std::pair<unsigned long, unsigned long> cases[] = {
        {1, 1}, {2, 2}, {4, 3}, {128, 8}, {0x80000000UL, 32}, {3, 0}, {0, 0}, {0x100000000UL, 0}};
    for (const auto& [flag, index] : cases)
        EXPECT_EQ(WvProcL2Mask::GetMaskIndex(flag), index) << flag;
}

// A test changes counts, land and cosine first and then calls MakeFiles, which writes them out.
// WriteThresholds, Run and StoredMask follow in that order; later changes to the arrays do not
// reach the files.
class MaskStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Band radiance counts (x 1e-5): dark water everywhere.
        counts.assign(8, std::vector<uint32_t>(kN, 1000000));  // 10 W m-2 um-1 sr-1
        land.assign(kN, 0);
        cosine.assign(kN, 0.5f);
        parameters = dir.File("L2ParameterMask.ini");
    }

    std::string Path(const char* level) const
    {
        return dir.File(std::string("ARDE_VEXA_") + level + "_GA_20071018030000.he5");
    }

    void MakeFiles()
    {
        WvDataSetL1B l1b(1);
        l1b.SetFileName(Path("L1B").c_str());
        const int bandIds[] = {0, 1, 2, 3, 4, 5, 6, 7};
        ASSERT_TRUE(l1b.CreateDataSet(1, 8, bandIds, 100, 200, kW, kH, nullptr, nullptr, nullptr))
            << l1b.GetLastError().GetString();
        for (int b = 0; b < 8; ++b)
            ASSERT_TRUE(l1b.WriteProduct(b, nullptr, nullptr, counts[b].data()));
        ASSERT_TRUE(l1b.CloseFile());
        // Each mask product is created but left unwritten, so StoredMask finds one only after the
        // step has stored it. The L2P set also carries the land mask and cosine the step reads.
        const struct {
            const char* level;
            int kind;
            std::vector<int> ids;
        } outputs[] = {
            {"L2A", SUBTYPE_L2A, {WvProductId::L2A_MASK}},
            {"L2B", SUBTYPE_L2B, {WvProductId::L2B_MASK}},
            {"L2C", SUBTYPE_L2C, {WvProductId::L2C_MASK}},
            {"L2P", SUBTYPE_L2P, {WvProductId::L2P_LANDMASK, WvProductId::L2P_COSSZ, WvProductId::L2P_MASK}}};
        for (const auto& out : outputs) {
            WvDataSetL2 set(1, "");
            set.SetFileName(Path(out.level).c_str());
            ASSERT_TRUE(set.CreateDataSet(out.kind, static_cast<int>(out.ids.size()), out.ids.data(), 100, 200, kW,
                                          kH, nullptr, nullptr, nullptr))
                << set.GetLastError().GetString();
            if (out.kind == SUBTYPE_L2P) {
                ASSERT_TRUE(set.WriteProductFile(WvProductId::L2P_LANDMASK, nullptr, nullptr, land.data(), ""));
                ASSERT_TRUE(set.WriteProductFile(WvProductId::L2P_COSSZ, nullptr, nullptr, cosine.data(), ""));
            }
            ASSERT_TRUE(set.CloseFile());
        }
    }

    // The physical radiance the step sees for a band and pixel.
    float Radiance(int band, int p)
    {
        // Tests take their thresholds from this read-back value rather than from 10.0f, since the
        // conversion from counts need not give exactly 10 and the tests at the limit need the same
        // float.
        WvDataSetL1B l1b(3);
        std::vector<float> values(kN);
        EXPECT_TRUE(l1b.OpenDataSet(Path("L1B").c_str(), SUBTYPE_L1B));
        EXPECT_TRUE(l1b.ReadProductPhy(values.data(), band, nullptr, nullptr, 1));
        return values[p];
    }

    // Keys count from 0, so key 3 is band 4. The limit for a pixel is the offset, stored as the
    // lower threshold, plus the slope, stored as the upper one, times the cosine.
    void WriteThresholds(const std::vector<std::pair<int, float>>& offsets,
                         const std::vector<std::pair<int, float>>& slopes = {})
    {
        WvDataParmMask record(parameters.c_str(), 1);
        // Reading first means that thresholds the test does not name keep the values of the
        // record.
        ASSERT_TRUE(record.ReadParameters());
        for (const auto& [k, v] : offsets)
            record.SetThresholdLower(k, v);
        for (const auto& [k, v] : slopes)
            record.SetThresholdUpper(k, v);
        ASSERT_TRUE(record.WriteParameters());
    }

    // Runs the step; its result and the notices.
    int Run(const char* refuse = nullptr)
    {
        WvDataSetL1B l1b(3);
        WvDataSetL2 l2a(2, ""), l2b(2, ""), l2c(2, ""), l2p(2, "");
        EXPECT_TRUE(l1b.OpenDataSet(Path("L1B").c_str(), SUBTYPE_L1B));
        EXPECT_TRUE(l2a.OpenDataSet(Path("L2A").c_str(), SUBTYPE_L2A));
        EXPECT_TRUE(l2b.OpenDataSet(Path("L2B").c_str(), SUBTYPE_L2B));
        EXPECT_TRUE(l2c.OpenDataSet(Path("L2C").c_str(), SUBTYPE_L2C));
        EXPECT_TRUE(l2p.OpenDataSet(Path("L2P").c_str(), SUBTYPE_L2P));
        // A folder of that name makes opening the file for writing fail whatever rights the user
        // running the test has.
        if (refuse != nullptr)  // a folder where the stored mask must go
            std::filesystem::create_directory(dir.File(std::string("ARDE_VEXA_") + refuse +
                                                       "_GA_20071018030000_MASK.he5"));
        int start[2] = {0, 0}, edge[2] = {kW, kH};
        tagWvParmWork work{};
        auto* step = new WvProcL2Mask(&owner, &work);
        // The L2P set comes before L2A, L2B and L2C here. All four have the same pointer type, so
        // the compiler would not notice a swap.
        step->Create(8, kW, kH, parameters.c_str(), &l1b, &l2p, &l2a, &l2b, &l2c, start, edge);
        const int result = RunToExit(*step, owner).result;
        // The step works on the data sets declared above, so it is deleted while they still exist,
        // and only after its run has ended.
        delete step;
        return result;
    }

    std::vector<unsigned char> StoredMask(const char* level, int kind, int id)
    {
        WvDataSetL2 set(3, "");
        EXPECT_TRUE(set.OpenDataSet(Path(level).c_str(), kind));
        const auto* mask = static_cast<const unsigned char*>(set.ReadProductFile(id, nullptr, nullptr, nullptr, 0));
        // The bytes are copied out before set is destroyed on return. An empty vector means that
        // no mask was stored, which the failure tests rely on.
        return mask ? std::vector<unsigned char>(mask, mask + kN) : std::vector<unsigned char>();
    }

    // Searches notices of every kind, errors and progress alike, for a part of the message.
    bool Reported(const std::string& text) const
    {
        for (const Notice& n : owner.Notices())
            if (n.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared first and so destroyed last, after the other members.
    talvtest::TempFolder dir;
    RecordingOwner owner;
    std::vector<std::vector<uint32_t>> counts;
    std::vector<unsigned char> land;
    std::vector<float> cosine;
    std::string parameters;
};

TEST_F(MaskStep, ThresholdsFillRatiosAndLand)
{
    counts[4][5] = 0;            // fill in band 5
    counts[0][6] = 30000000;     // 300 > 210 in band 1
    // The radiance is 50 against 10 in band 3, so the ratio 5 exceeds its limit of 4, set under
    // key 8, just past the band keys 0 to 7.
    counts[7][7] = 5000000;      // band 8 / band 3 = 5
    counts[2][8] = 0;            // band 3 missing: fill, flagged by the band pass
    land[9] = 2;                 // land, clear
    land[10] = 2;                // land and bright
    counts[1][10] = 30000000;
    cosine[11] = 1.0f;           // the slope on the cosine
    MakeFiles();
    // This must follow MakeFiles, because the value is read from the stored file. Pixel 0 equals
    // the limit and stays clear, so the comparison is strict.
    const float r = Radiance(0, 0);   // band 1 at pixel 0 is exactly its threshold
    WriteThresholds({{0, r}, {3, 15.0f}, {8, 4.0f}}, {{3, -5.01f}});
    // Band 4 of radiance 10: 15 - 5.01 cos passes at cos 0.5 (12.495) and flags at cos 1 (9.99).
    ASSERT_EQ(Run(), 1) << ::testing::PrintToString(owner.Notices());
    std::vector<unsigned char> expected(kN, 0);
    // Bit 1 is the threshold flag and bit 2 is land, and the two are combined: clear land gives 2,
    // bright land 2 + 1 = 3.
    expected[5] = expected[6] = expected[7] = expected[8] = 1;
    expected[9] = 2;
    expected[10] = 3;
    expected[11] = 1;
    for (const auto& [level, kind, id] : {std::tuple{"L2A", SUBTYPE_L2A, WvProductId::L2A_MASK},
                                          {"L2B", SUBTYPE_L2B, WvProductId::L2B_MASK},
                                          {"L2C", SUBTYPE_L2C, WvProductId::L2C_MASK},
                                          {"L2P", SUBTYPE_L2P, WvProductId::L2P_MASK}})
        EXPECT_EQ(StoredMask(level, kind, id), expected) << level;
    EXPECT_TRUE(Reported("Calculating 1st Band Threshold"));
    EXPECT_TRUE(Reported("Calculating Band-ratio Threshold"));
}

TEST_F(MaskStep, JustAboveTheThresholdFlags)
{
    MakeFiles();
    const float r = Radiance(0, 0);
    // nextafter gives the largest float below r. As every pixel has radiance r in band 1, the
    // smallest possible excess flags all twelve; the test above covers equality.
    WriteThresholds({{0, std::nextafter(r, 0.0f)}});
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(StoredMask("L2A", SUBTYPE_L2A, WvProductId::L2A_MASK), std::vector<unsigned char>(kN, 1));
}

TEST_F(MaskStep, RefusedFileStopsTheWritesAndFailsTheStep)
{
    MakeFiles();
    // The masks are stored in the order L2A, L2B, L2C, L2P. A failure at the third keeps the first
    // two and never reaches the last.
    EXPECT_EQ(Run("L2C"), -1);
    EXPECT_TRUE(Reported("L2B_MASK"));
    EXPECT_EQ(StoredMask("L2A", SUBTYPE_L2A, WvProductId::L2A_MASK).size(), static_cast<size_t>(kN));
    EXPECT_EQ(StoredMask("L2B", SUBTYPE_L2B, WvProductId::L2B_MASK).size(), static_cast<size_t>(kN));
    EXPECT_TRUE(StoredMask("L2P", SUBTYPE_L2P, WvProductId::L2P_MASK).empty());
}

TEST_F(MaskStep, MissingBandFailsWithoutWritingAMask)
{
    // The L2 files stay complete and only the L1B file is replaced below, so the absent band is
    // what the step reports.
    MakeFiles();
    {
        // An L1B file without band 5.
        WvDataSetL1B l1b(1);
        std::filesystem::remove(Path("L1B"));
        l1b.SetFileName(Path("L1B").c_str());
        // Identifiers count from 0, so leaving out 4 removes the band reported as L1B_BAND_5.
        const int ids[] = {0, 1, 2, 3, 5, 6, 7};
        ASSERT_TRUE(l1b.CreateDataSet(1, 7, ids, 100, 200, kW, kH, nullptr, nullptr, nullptr));
        ASSERT_TRUE(l1b.CloseFile());
    }
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(Reported("L1B_BAND_5"));
    // L2A is the first mask to be stored, so its absence shows that the step gave up before the
    // writes began.
    EXPECT_TRUE(StoredMask("L2A", SUBTYPE_L2A, WvProductId::L2A_MASK).empty());
}

}  // namespace
