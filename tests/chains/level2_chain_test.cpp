// The level-2 chain on a synthetic observation: geometry, mask, BELM
// correction and OC3G chlorophyll, then diffuse attenuation, inherent
// optical properties and visibility, each step reading what the one before
// it stored; and the land indices and the product merge that ends the
// chain. The chlorophyll and Kd of clear water are compared with the
// planted fields through the published relations; cloud and land stay fill.
// The land indices are checked by a reference script on h5dump's reading
// of the files.
#include "WvProc/WvProcL2ABR.h"
#include "WvProc/WvProcL2BF.h"
#include "WvProc/WvProcL2CHL.h"
#include "WvProc/WvProcL2IOP.h"
#include "WvProc/WvProcL2KD.h"
#include "WvProc/WvProcL2Land.h"
#include "WvProc/WvProcL2Mask.h"
#include "WvProc/WvProcL2Merge.h"
#include "WvProc/WvProcL2VIS.h"

#include "CorrectionTables.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"
#include "UnitBFTables.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kFill = -999.0f;
// Off the south coast of Korea (sea, land and cloud), three blocks of rows.
constexpr int kX = 2300, kY = 2900, kW = 120, kH = 1100, kN = kW * kH;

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
        } outputs[] = {{"L2A", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 21, 24, 25, 26}},
                       {"L2B", 5, {2, 34, 40}},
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
        // Factor one: the geometry step needs the tables, the BELM
        // correction does not use the factor.
        ASSERT_TRUE(unit_bf_tables::Write(dir.Path()));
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

    // Runs a step on the files opened afresh, as a separate run of the
    // chain would; a fatal failure when it does not succeed.
    template <class Step, class CreateFn>
    void RunStep(const tagWvParmWork& work, CreateFn create)
    {
        Files f(*this);
        RecordingOwner owner;
        const int result = RunToEnd<Step>(owner, work, [&](Step& step) { create(step, f); });
        ASSERT_EQ(result, 1) << ::testing::PrintToString(owner.Notices());
    }

    tagWvParmWork Work(int mode, int optionMask = 0) const
    {
        tagWvParmWork work{};
        work.processMode = mode;
        work.optionMask = optionMask;
        return work;
    }

    CString Parameters(const char* name) const { return (config + "/" + name).c_str(); }

    // Geometry, mask, BELM correction and OC3G chlorophyll.
    void RunThroughChlorophyll()
    {
        ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2BF>(Work(0), [&](WvProcL2BF& step, Files& f) {
            step.Create(8, kW, kH, Parameters("L2ParameterBF.ini"), dir.Path().c_str(), dir.File("browse").c_str(),
                        config.c_str(), &f.l1b, &f.l2a, &f.l2p, start, edge, 0);
        }));
        ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2Mask>(Work(0), [&](WvProcL2Mask& step, Files& f) {
            step.Create(8, kW, kH, Parameters("L2ParameterMask.ini"), &f.l1b, &f.l2p, &f.l2a, &f.l2b, &f.l2c, start,
                        edge);
        }));
        ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2ABR>(Work(1), [&](WvProcL2ABR& step, Files& f) {  // BELM
            step.Create(8, kW, kH, Parameters("L2ParameterAC.ini"), Parameters("L2ParameterRRS.ini"), &f.l1b, &f.l2a,
                        &f.l2b, &f.l2c, &f.l2p, start, edge, (dir.Path() + "/aux").c_str(), dir.File("temp").c_str());
        }));
        ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2CHL>(Work(3), [&](WvProcL2CHL& step, Files& f) {  // OC3G
            step.Create(8, kW, kH, Parameters("L2ParameterCHL.ini"), &f.l2p, &f.l2a, start, edge);
        }));
    }

    talvtest::TempFolder dir;
    const std::string config = dir.File("config");
    int start[2] = {0, 0}, edge[2] = {kW, kH};
};

TEST_F(Level2Chain, ChlorophyllAfterTheCorrectionMatchesThePlantedField)
{
    ASSERT_NO_FATAL_FAILURE(RunThroughChlorophyll());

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

// Kd by all three relations, the IOP work and the visibility after the
// chlorophyll. MOREL and MUELLER are compared with the published relations
// on the planted chlorophyll and reflectances, LEE with the published QAA
// and Lee relation evaluated by the reference script on the planted
// reflectances; the visibility must follow the stored Kd. The products are
// read back through the data set and, for the visibility, by h5dump.
TEST_F(Level2Chain, OpticalProductsAfterTheCorrection)
{
    ASSERT_NO_FATAL_FAILURE(RunThroughChlorophyll());
    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2KD>(Work(WvProcL2KD::MODE_LEE, 0b011), [&](WvProcL2KD& step, Files& f) {
        step.Create(8, kW, kH, Parameters("L2ParameterKD.ini"), &f.l2p, &f.l2a, &f.l2b, start, edge);
    }));
    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2IOP>(Work(0), [&](WvProcL2IOP& step, Files& f) {
        step.Create(8, kW, kH, Parameters("L2ParameterIOP.ini"), &f.l2a, &f.l2p, &f.l2b, start, edge,
                    dir.File("temp").c_str());
    }));
    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2VIS>(Work(0), [&](WvProcL2VIS& step, Files& f) {
        step.Create(8, kW, kH, Parameters("L2ParameterVIS.ini"), &f.l2a, &f.l2b, start, edge);
    }));

    const auto truthMask = Truth<unsigned char>("L2A", 4, 26);
    const auto plantedChl = Truth<float>("L2A", 4, 18);
    std::vector<float> plantedRrs[5];
    for (int b = 0; b < 5; ++b)
        plantedRrs[b] = Truth<float>("L2P", 8, b);
    const auto mask = Stored<unsigned char>("L2A", 4, 26);
    const auto solz = Stored<float>("L2P", 8, 22);
    const auto lee = Stored<float>("L2A", 4, 16);
    const auto vis = Stored<float>("L2A", 4, 21);
    WvDataSetL2 l2a(3, "");
    ASSERT_TRUE(l2a.OpenDataSet(Path("L2A").c_str(), 4));
    auto suffixed = [&](const char* suffix) {
        WvDataSetL2 set(3, "");
        EXPECT_TRUE(set.OpenDataSet(l2a.MakeGridFileName(16, suffix, "he5"), 4));
        const auto* values = static_cast<const float*>(set.ReadProduct(16, nullptr, nullptr, nullptr));
        return values ? std::vector<float>(values, values + kN) : std::vector<float>();
    };
    const auto mueller = suffixed("MUELLER");
    const auto morel = suffixed("MOREL");
    const std::vector<float>* const all[] = {&plantedChl, &plantedRrs[4], &solz, &lee, &vis, &mueller, &morel};
    for (const std::vector<float>* v : all)
        ASSERT_EQ(v->size(), static_cast<size_t>(kN));
    ASSERT_EQ(mask.size(), static_cast<size_t>(kN));

    // Clear water of both masks; every masked pixel is fill in every product.
    std::vector<int> water;
    for (int p = 0; p < kN; ++p) {
        if (mask[p] != 0) {
            for (const auto* v : {&lee, &vis, &mueller, &morel})
                EXPECT_EQ((*v)[p], kFill) << p;
        } else if (truthMask[p] == 0) {
            water.push_back(p);
        }
    }
    ASSERT_GT(water.size(), static_cast<size_t>(kN / 2));

    // Median relative error against the published relations.
    auto median = [](std::vector<double> error) {
        std::sort(error.begin(), error.end());
        return error[error.size() / 2];
    };
    auto relative = [](float value, double reference) {
        return value == kFill ? HUGE_VAL : std::fabs(value - reference) / reference;
    };
    std::vector<double> morelError, muellerError;
    for (int p : water) {
        morelError.push_back(relative(morel[p], 0.0166 + 0.07242 * std::pow(plantedChl[p], 0.68955)));
        const double ratio = 1.03 * plantedRrs[2][p] / plantedRrs[3][p];
        muellerError.push_back(relative(mueller[p], 0.016 + 0.15645 * std::pow(ratio, -1.5401)));
    }
    // The correction's error (blue ~8 % low) carried through gives medians
    // of about 10 % (MOREL), 9 % (MUELLER) and 11 % (LEE) on this scene.
    RecordProperty("morel_median_relative_error", std::to_string(median(morelError)));
    RecordProperty("mueller_median_relative_error", std::to_string(median(muellerError)));
    EXPECT_LT(median(morelError), 0.15);
    EXPECT_LT(median(muellerError), 0.15);

    // LEE on a sample of the water: QAA, then the Lee relation with the
    // zenith in radians, by the reference script on the planted reflectances.
    std::vector<int> sample;
    for (size_t i = 0; i < water.size(); i += water.size() / 300 + 1)
        sample.push_back(water[i]);
    auto reference = [&](const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        talvtest::WriteText(dir.File(name + ".in"), text);
        EXPECT_EQ(talvtest::RunPython(OPTICS_REFERENCE_SCRIPT, {dir.File(name + ".out"), dir.File(name + ".in")}), 0);
        std::vector<std::vector<double>> out;
        std::istringstream all(talvtest::ReadText(dir.File(name + ".out")));
        for (std::string line; std::getline(all, line);) {
            std::istringstream words(line);
            out.emplace_back(std::istream_iterator<double>(words), std::istream_iterator<double>());
        }
        EXPECT_EQ(out.size(), lines.size());
        return out;
    };
    std::vector<std::string> qaaCases, leeCases;
    for (int p : sample) {
        char line[200];
        std::snprintf(line, sizeof line, "qaa %.9g %.9g %.9g %.9g %.9g", plantedRrs[0][p], plantedRrs[1][p],
                      plantedRrs[2][p], plantedRrs[3][p], plantedRrs[4][p]);
        qaaCases.push_back(line);
    }
    const auto iop = reference("qaa", qaaCases);
    ASSERT_EQ(iop.size(), sample.size());
    for (size_t i = 0; i < sample.size(); ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "lee %.9g %.9g %.9g", solz[sample[i]], iop[i].at(18), iop[i].at(23));
        leeCases.push_back(line);
    }
    const auto kd = reference("lee", leeCases);
    ASSERT_EQ(kd.size(), sample.size());
    std::vector<double> leeError;
    for (size_t i = 0; i < sample.size(); ++i)
        leeError.push_back(relative(lee[sample[i]], kd[i].at(1)));
    RecordProperty("lee_median_relative_error", std::to_string(median(leeError)));
    EXPECT_LT(median(leeError), 0.18);

    // The visibility of the stored Kd (LEE), fill where it would be below zero.
    for (int p = 0; p < kN; ++p) {
        const float expected = lee[p] == kFill ? kFill : 13.175f - 27.498f * lee[p];
        if (expected == kFill || expected < 0.0f)
            EXPECT_EQ(vis[p], kFill) << p;
        else
            EXPECT_NEAR(vis[p], expected, 1e-5f * expected) << p;
    }

    // h5dump reads the same visibility and the attributes the steps set.
    const std::string field = "/HDFEOS/GRIDS/Image Data/Data Fields/";
    const std::string raw = dir.File("vis.bin");
    talvtest::RunProgram({"h5dump", "-d", field + "VIS Image Pixel Values", "-b", "LE", "-o", raw,
                          l2a.MakeGridFileName(21, "", "he5").GetString()});
    const std::string bytes = talvtest::ReadText(raw);
    ASSERT_EQ(bytes.size(), vis.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(bytes.data(), vis.data(), bytes.size()), 0);
    const std::string file = Path("L2A");
    EXPECT_NE(talvtest::RunProgram({"h5dump", "-a", field + "KD490 Image Pixel Values/Algorithm", file})
                  .find("\"SEMI_ANALYTICAL\""),
              std::string::npos);
    EXPECT_NE(talvtest::RunProgram({"h5dump", "-a", field + "VIS Image Pixel Values/Unit", file}).find("\"m\""),
              std::string::npos);
}

}  // namespace

// The land indices after geometry and mask, checked pixel by pixel by the
// reference script; then the merge, after which the level-2A file holds
// the indices as they were stored and no product outside its ids.
TEST_F(Level2Chain, LandIndicesAndTheMergeThatEndsTheChain)
{
    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2BF>(Work(0), [&](WvProcL2BF& step, Files& f) {
        step.Create(8, kW, kH, Parameters("L2ParameterBF.ini"), dir.Path().c_str(), dir.File("browse").c_str(),
                    config.c_str(), &f.l1b, &f.l2a, &f.l2p, start, edge, 0);
    }));
    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2Mask>(Work(0), [&](WvProcL2Mask& step, Files& f) {
        step.Create(8, kW, kH, Parameters("L2ParameterMask.ini"), &f.l1b, &f.l2p, &f.l2a, &f.l2b, &f.l2c, start,
                    edge);
    }));
    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2Land>(Work(0), [&](WvProcL2Land& step, Files& f) {
        step.Create(8, kW, kH, Parameters("L2ParameterLAND.ini"), Parameters("L2ParameterAC.ini"),
                    Parameters("L2ParameterRRS.ini"), &f.l1b, &f.l2p, &f.l2a, start, edge);
    }));

    WvDataSetL2 l2a(3, ""), l2p(3, "");
    ASSERT_TRUE(l2a.OpenDataSet(Path("L2A").c_str(), SUBTYPE_L2A));
    ASSERT_TRUE(l2p.OpenDataSet(Path("L2P").c_str(), SUBTYPE_L2P));
    auto stored = [](const WvDataSetL2& set, int id) { return std::string(set.MakeGridFileName(id, "", "he5")); };
    const std::string report = dir.File("land.out");
    EXPECT_EQ(talvtest::RunPython(LAND_REFERENCE_SCRIPT,
                                  {report, Path("L1B"), stored(l2p, WvProductId::L2P_BF + 1),
                                   stored(l2p, WvProductId::L2P_BF + 5), stored(l2p, WvProductId::L2P_BF + 7),
                                   stored(l2a, WvProductId::L2A_MASK), stored(l2a, WvProductId::L2A_LAND_NDVI),
                                   stored(l2a, WvProductId::L2A_LAND_EVI)}),
              0)
        << talvtest::ReadText(report);
    int pixels = 0, land = 0, mismatches = -1;
    std::istringstream(talvtest::ReadText(report)) >> pixels >> land >> mismatches;
    EXPECT_EQ(pixels, kN);
    EXPECT_GT(land, 100) << "the window holds 169 pixels of clear land";
    EXPECT_EQ(mismatches, 0);

    ASSERT_NO_FATAL_FAILURE(RunStep<WvProcL2Merge>(Work(0), [&](WvProcL2Merge& step, Files&) {
        step.Create(8, kW, kH, "", start, edge, config.c_str(), dir.File("temp").c_str(), Path("L2A").c_str(),
                    Path("L2B").c_str(), Path("L2C").c_str(), Path("L2P").c_str(), 0);
    }));
    const std::string field = "/HDFEOS/GRIDS/Image Data/Data Fields/";
    for (const auto& [id, name] : {std::pair{WvProductId::L2A_LAND_NDVI, "LAND NDVI Image Pixel Values"},
                                   std::pair{WvProductId::L2A_LAND_EVI, "LAND EVI Image Pixel Values"}}) {
        const std::string merged = dir.File("merged.bin"), own = dir.File("stored.bin");
        talvtest::RunProgram({"h5dump", "-d", field + name, "-b", "LE", "-o", merged, Path("L2A")});
        talvtest::RunProgram({"h5dump", "-d", field + name, "-b", "LE", "-o", own, stored(l2a, id)});
        const std::string bytes = talvtest::ReadText(merged);
        EXPECT_EQ(bytes.size(), static_cast<size_t>(kN) * sizeof(float)) << name;
        EXPECT_TRUE(bytes == talvtest::ReadText(own)) << name;
    }
    // h5ls lists the level-2A fields: only products of the level-2A ids.
    std::set<std::string> allowed;
    for (const WvProductId::Row& row : WvProductId::kTable)
        if (row.subType == SUBTYPE_L2A)
            for (int i = 0; i < row.count; ++i) {
                char text[128];
                std::snprintf(text, sizeof text, row.imageName, i + 1);
                allowed.insert(text);
            }
    const std::string listing = talvtest::RunProgram({"h5ls", "-r", Path("L2A")});
    const std::string folder = "Data\\ Fields/";
    int fields = 0;
    for (size_t at = listing.find(folder); at != std::string::npos; at = listing.find(folder, at + 1)) {
        std::string name;
        for (size_t i = at + folder.size(); i < listing.find(" Dataset", at); ++i)
            if (listing[i] != '\\')
                name += listing[i];
        EXPECT_TRUE(allowed.count(name)) << name;
        ++fields;
    }
    EXPECT_EQ(fields, 22);  // as created, NDVI and EVI among them
}
