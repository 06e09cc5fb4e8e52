// The level-2 chain on a synthetic observation: geometry, mask, BELM
// correction and OC3G chlorophyll, each step reading what the one before it
// stored. The chlorophyll of clear water is compared with the planted field;
// cloud and land stay fill.
#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvProcL2ABR.h"
#include "WvProc/WvProcL2BF.h"
#include "WvProc/WvProcL2CHL.h"
#include "WvProc/WvProcL2Mask.h"

#include "CorrectionTables.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvUtil/WvImager.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr float kFill = -999.0f;
// Off the south coast of Korea (sea, land and cloud), three blocks of rows.
constexpr int kX = 2300, kY = 2900, kW = 120, kH = 1100, kN = kW * kH;

// Bidirectional tables of factor one: the geometry step needs them, the
// BELM correction does not use the factor.
void WriteUnitBFTables(const std::string& folder)
{
    const float* bands = WvImager::kBandCentre;
    WvDataTCosTHS term2;
    ASSERT_TRUE(term2.SetSize(8, 2, 19));
    for (int l = 0; l < 8; ++l)
        term2.GetBand()[l] = bands[l];
    term2.GetTaua()[0] = 0.03f, term2.GetTaua()[1] = 0.5f;
    for (int k = 0; k < 19; ++k)
        term2.GetTheta()[k] = 5.0f * k;
    for (int l = 0; l < 8; ++l)
        for (int j = 0; j < 2; ++j)
            std::fill_n(term2.GetTCosTHS(l, j), 19, 1.0f);
    ASSERT_TRUE(term2.WriteTable(folder.c_str()));

    WvDataBFTable term3;
    ASSERT_TRUE(term3.SetSize(8, 2, 19, 19, 13));
    for (int l = 0; l < 8; ++l)
        term3.GetBand()[l] = bands[l];
    term3.GetCHL()[0] = 0.1f, term3.GetCHL()[1] = 10.0f;
    for (int k = 0; k < 19; ++k)
        term3.GetThetas()[k] = term3.GetThetav()[k] = 5.0f * k;
    for (int k = 0; k < 13; ++k)
        term3.GetDphi()[k] = 15.0f * k;
    for (int l = 0; l < 8; ++l)
        for (int m = 0; m < 2; ++m)
            for (int s = 0; s < 19; ++s)
                for (int v = 0; v < 19; ++v)
                    std::fill_n(term3.GetBF(l, m, s, v), 13, 1.0f);
    ASSERT_TRUE(term3.WriteTable(folder.c_str()));
}

// Runs a step to its end; its result code and the notices.
template <class Step, class CreateFn>
int RunToEnd(RecordingOwner& owner, const tagWvParmWork& work, CreateFn create)
{
    auto* step = new Step(&owner, &work);
    create(*step);
    step->Start();
    EXPECT_TRUE(owner.WaitForExit(std::chrono::minutes(5)));
    DWORD exitCode = 1;
    step->Stop(exitCode);
    const int result = step->GetErrorCode();
    delete step;
    return result;
}

class Level2Chain : public ::testing::Test {
protected:
    void SetUp() override
    {
        int status = -1;
        const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", dir.Path(), "--start", std::to_string(kX),
                                            std::to_string(kY), "--size", std::to_string(kW), std::to_string(kH)},
                                           &status);
        ASSERT_EQ(status, 0) << out;
        const struct {
            const char* level;
            int kind;
            std::vector<int> ids;
        } outputs[] = {{"L2A", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 26}},
                       {"L2B", 5, {40}},
                       {"L2C", 6, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                       {"L2P", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                   23, 24}}};
        // Created from the level-1B file, so that they carry its scan time.
        WvDataSetL1B l1b(3);
        ASSERT_TRUE(l1b.OpenDataSet(Path("L1B").c_str(), SUBTYPE_L1B)) << l1b.GetLastError().GetString();
        const CTime time = l1b.GetFileNameTime();
        for (const auto& o : outputs) {
            WvDataSetL2 set(1, "");
            ASSERT_TRUE(set.CreateDataSet(dir.Path().c_str(), time, 0, o.kind, static_cast<int>(o.ids.size()),
                                          o.ids.data(), &l1b, 1, nullptr))
                << set.GetLastError().GetString();
            ASSERT_TRUE(set.CloseFile());
            ASSERT_TRUE(std::filesystem::exists(Path(o.level))) << o.level;
        }
        WriteUnitBFTables(dir.Path());
        ASSERT_TRUE(correction_tables::WriteCorrectionTables(dir.Path() + "/aux/dozi1/"));
        std::filesystem::create_directories(dir.File("config"));
        std::filesystem::create_directories(dir.File("browse"));
    }

    std::string Path(const char* level) const
    {
        return dir.File(std::string("ARDE_VEXA_") + level + "_GA_20071018030000.he5");
    }

    // The files of the observation, opened afresh for each step as a
    // separate run of the chain would.
    struct Files {
        explicit Files(const Level2Chain& chain)
        {
            EXPECT_TRUE(l1b.OpenDataSet(chain.Path("L1B").c_str(), SUBTYPE_L1B));
            EXPECT_TRUE(l2a.OpenDataSet(chain.Path("L2A").c_str(), SUBTYPE_L2A));
            EXPECT_TRUE(l2b.OpenDataSet(chain.Path("L2B").c_str(), SUBTYPE_L2B));
            EXPECT_TRUE(l2c.OpenDataSet(chain.Path("L2C").c_str(), SUBTYPE_L2C));
            EXPECT_TRUE(l2p.OpenDataSet(chain.Path("L2P").c_str(), SUBTYPE_L2P));
        }
        WvDataSetL1B l1b{3};
        WvDataSetL2 l2a{2, ""}, l2b{2, ""}, l2c{2, ""}, l2p{2, ""};
    };

    template <class T>
    std::vector<T> Truth(const char* level, int kind, int id) const
    {
        WvDataSetL2 truth(3, "");
        EXPECT_TRUE(truth.OpenDataSet(dir.File(std::string("TRUTH_") + level + "_GA_20071018030000.he5").c_str(), kind));
        const auto* values = static_cast<const T*>(truth.ReadProduct(id, nullptr, nullptr, nullptr));
        return values ? std::vector<T>(values, values + kN) : std::vector<T>();
    }

    template <class T>
    std::vector<T> Stored(const char* level, int kind, int id) const
    {
        WvDataSetL2 set(3, "");
        EXPECT_TRUE(set.OpenDataSet(Path(level).c_str(), kind));
        const auto* values = static_cast<const T*>(set.ReadProductFile(id, nullptr, nullptr, nullptr, 0));
        return values ? std::vector<T>(values, values + kN) : std::vector<T>();
    }

    talvtest::TempFolder dir;
};

TEST_F(Level2Chain, ChlorophyllAfterTheCorrectionMatchesThePlantedField)
{
    int start[2] = {0, 0}, edge[2] = {kW, kH};
    const std::string config = dir.File("config");
    {
        Files f(*this);
        RecordingOwner owner;
        const tagWvParmWork work{};
        const int result = RunToEnd<WvProcL2BF>(owner, work, [&](WvProcL2BF& step) {
            step.Create(8, kW, kH, (config + "/L2ParameterBF.ini").c_str(), dir.Path().c_str(),
                        dir.File("browse").c_str(), config.c_str(), &f.l1b, &f.l2a, &f.l2p, start, edge, 0);
        });
        ASSERT_EQ(result, 1) << ::testing::PrintToString(owner.Notices());
    }
    {
        Files f(*this);
        RecordingOwner owner;
        const tagWvParmWork work{};
        const int result = RunToEnd<WvProcL2Mask>(owner, work, [&](WvProcL2Mask& step) {
            step.Create(8, kW, kH, (config + "/L2ParameterMask.ini").c_str(), &f.l1b, &f.l2p, &f.l2a, &f.l2b,
                        &f.l2c, start, edge);
        });
        ASSERT_EQ(result, 1) << ::testing::PrintToString(owner.Notices());
    }
    {
        Files f(*this);
        RecordingOwner owner;
        tagWvParmWork work{};
        work.processMode = 1;  // BELM
        const int result = RunToEnd<WvProcL2ABR>(owner, work, [&](WvProcL2ABR& step) {
            step.Create(8, kW, kH, (config + "/L2ParameterAC.ini").c_str(), (config + "/L2ParameterRRS.ini").c_str(),
                        &f.l1b, &f.l2a, &f.l2b, &f.l2c, &f.l2p, start, edge, (dir.Path() + "/aux").c_str(),
                        dir.File("temp").c_str());
        });
        ASSERT_EQ(result, 1) << ::testing::PrintToString(owner.Notices());
    }
    {
        Files f(*this);
        RecordingOwner owner;
        tagWvParmWork work{};
        work.processMode = 3;  // OC3G
        const int result = RunToEnd<WvProcL2CHL>(owner, work, [&](WvProcL2CHL& step) {
            step.Create(8, kW, kH, (config + "/L2ParameterCHL.ini").c_str(), &f.l2p, &f.l2a, start, edge);
        });
        ASSERT_EQ(result, 1) << ::testing::PrintToString(owner.Notices());
    }

    const auto planted = Truth<float>("L2A", 4, 18);
    const auto truthMask = Truth<unsigned char>("L2A", 4, 26);
    const auto chl = Stored<float>("L2A", 4, 18);
    const auto mask = Stored<unsigned char>("L2A", 4, 26);
    ASSERT_EQ(planted.size(), static_cast<size_t>(kN));
    ASSERT_EQ(truthMask.size(), static_cast<size_t>(kN));
    ASSERT_EQ(chl.size(), static_cast<size_t>(kN));
    ASSERT_EQ(mask.size(), static_cast<size_t>(kN));

    // Cloud and land (of the planted mask) are masked and fill.
    int cloud = 0, land = 0;
    std::vector<double> error;  // relative, on water clear by both masks
    for (int p = 0; p < kN; ++p) {
        if (truthMask[p] != 0) {
            cloud += (truthMask[p] & 1) != 0;
            land += (truthMask[p] & 2) != 0;
            EXPECT_NE(mask[p], 0) << p;
            EXPECT_EQ(chl[p], kFill) << p;
        } else if (mask[p] != 0) {
            EXPECT_EQ(chl[p], kFill) << p;  // water the chain took for cloud or coast
        } else {
            error.push_back(chl[p] == kFill ? HUGE_VAL : std::fabs(chl[p] - planted[p]) / planted[p]);
        }
    }
    ASSERT_GT(cloud, 0);
    ASSERT_GT(land, 0);
    ASSERT_GT(error.size(), static_cast<size_t>(kN / 2));
    std::sort(error.begin(), error.end());
    const double median = error[error.size() / 2];
    const double p95 = error[error.size() * 95 / 100];
    RecordProperty("water", static_cast<int>(error.size()));
    RecordProperty("median_relative_error", std::to_string(median));
    RecordProperty("p95_relative_error", std::to_string(p95));
    // The correction leaves out the aerosol's diffuse transmittance: Rrs at
    // 443 and 490 nm reads ~8 % low while 555 nm is right, so the blue-green
    // ratio is ~8 % low and OC3G, about -2.5 decades per decade of ratio,
    // gives ~20 % more chlorophyll (median 0.19, 95th percentile 0.25 on this
    // scene). The bounds leave room for that and still catch a wrong mode,
    // band, mask or scale.
    EXPECT_LT(median, 0.25) << "95th percentile " << p95;
    EXPECT_LT(p95, 0.35) << "median " << median;
}

}  // namespace
