// The atmospheric-correction step on product files: DOZI by hand on a tiny
// window with the suffix outputs of the option bits, PLXA without an
// algorithm, BELM on a synthetic observation of three blocks against what
// was planted, and missing tables.
#include "WvProc/WvProcL2ABR.h"

#include "CorrectionTables.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmAC.h"
#include "WvParm/WvDataParmF0.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>
#include <vector>

namespace {

// Runs the atmospheric-correction step end to end on small files in a temporary folder and
// compares what it reports and leaves on disk with hand-worked or planted values. A fixture first
// creates the level-2 files through AbrFiles, then writes the inputs the step takes from
// elsewhere: a mask, factors or angles, and the observation. RunStep opens the five data sets,
// runs the step until it exits and returns its result and notices. Stored then reads products back
// from disk, where an empty vector means that nothing was found. The window size has to agree
// between the files, the step and the expected vectors.
constexpr float kAbrStepFill = -999.0f;

// The four level-2 files of a window, and an observation.
class AbrFiles {
public:
    AbrFiles(const std::string& dir, int x, int y, int w, int h) : dir(dir), x(x), y(y), w(w), h(h) {}
    // The stamp in the name is fixed and has to match the one the synthetic observation is written
    // with: BelmMode looks for its L1B file under this very name, and the unwritable-product test
    // spells out names built on it.
    std::string Path(const char* level) const { return dir + "/ARDE_VEXA_" + level + "_GA_20071018030000.he5"; }
    void Create()
    {
        const struct {
            const char* level;
            int kind;
            // Product ids the file is created with. The count passed on comes from the vector, 17
            // for L2A and 21 for L2P, so a list can grow without a change to the loop.
            std::vector<int> ids;
        } outputs[] = {
            {"L2A", SUBTYPE_L2A, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 26}},
            {"L2B", SUBTYPE_L2B, {WvProductId::L2B_MASK}},
            {"L2C", SUBTYPE_L2C, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
            {"L2P", SUBTYPE_L2P, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 23, 24}}};
        for (const auto& out : outputs) {
            WvDataSetL2 set(1, "");
            set.SetFileName(Path(out.level).c_str());
            ASSERT_TRUE(set.CreateDataSet(out.kind, static_cast<int>(out.ids.size()), out.ids.data(), x, y, w, h,
                                          nullptr, nullptr, nullptr))
                << set.GetLastError().GetString();
            ASSERT_TRUE(set.CloseFile());
        }
    }
    std::string dir;
    // x and y go into the creation of the files alone. The step is given start 0, 0 and edge w, h,
    // which count inside the window.
    int x, y, w, h;
};

// Mode picks the method (0 DOZI, 1 BELM, 2 PLXA), and bit 1 << mode of optionMask asks for that
// method's suffixed products too, so 1 | 4 means DOZI and PLXA. A null plxa takes the Create
// overload without PLXA settings. Files that do not open are reported with EXPECT, because ASSERT
// cannot be used in a function that returns a value.
StepRun RunStep(const AbrFiles& files, const std::string& l1bPath, int mode, int optionMask, const std::string& ac,
            const std::string& f0, const std::string& lutFolder, WvPlxaParam* plxa = nullptr)
{
    WvDataSetL1B l1b(3);
    WvDataSetL2 l2a(2, ""), l2b(2, ""), l2c(2, ""), l2p(2, "");
    EXPECT_TRUE(l1b.OpenDataSet(l1bPath.c_str(), SUBTYPE_L1B));
    EXPECT_TRUE(l2a.OpenDataSet(files.Path("L2A").c_str(), SUBTYPE_L2A));
    EXPECT_TRUE(l2b.OpenDataSet(files.Path("L2B").c_str(), SUBTYPE_L2B));
    EXPECT_TRUE(l2c.OpenDataSet(files.Path("L2C").c_str(), SUBTYPE_L2C));
    EXPECT_TRUE(l2p.OpenDataSet(files.Path("L2P").c_str(), SUBTYPE_L2P));
    int start[2] = {0, 0}, edge[2] = {files.w, files.h};
    tagWvParmWork work{};
    work.processMode = mode;
    work.optionMask = optionMask;
    RecordingOwner owner;
    auto* step = new WvProcL2ABR(&owner, &work);
    if (plxa != nullptr)
        step->Create(8, files.w, files.h, ac.c_str(), f0.c_str(), &l1b, &l2a, &l2b, &l2c, &l2p, start, edge, *plxa,
                     lutFolder.c_str(), (files.dir + "/temp").c_str());
    else
        step->Create(8, files.w, files.h, ac.c_str(), f0.c_str(), &l1b, &l2a, &l2b, &l2c, &l2p, start, edge,
                     lutFolder.c_str(), (files.dir + "/temp").c_str());
    StepRun run = RunToExit(*step, owner, std::chrono::minutes(5));
    // The step was handed pointers to the local data sets and to the owner, so it has to be gone
    // before they leave scope.
    delete step;
    return run;
}

// Looks for the product's own file before reading, so that a product the step did not write comes
// back as an empty vector and cannot be mistaken for one full of fill values. A read that yields
// null also gives an empty vector.
std::vector<float> Stored(const std::string& path, int kind, int id, const char* suffix = "")
{
    WvDataSetL2 set(3, "");
    EXPECT_TRUE(set.OpenDataSet(path.c_str(), kind));
    const CString file = set.MakeGridFileName(id, suffix, "he5");
    if (!std::filesystem::exists(file.GetString()))
        return {};
    const auto* values = static_cast<const float*>(set.ReadProductFile(id, nullptr, nullptr, nullptr, 0));
    return values ? std::vector<float>(values, values + set.GetTotalDim()) : std::vector<float>();
}

class DoziMode : public ::testing::Test {
protected:
    // Six pixels, one case each: 0 is plain, 1 has a zero count, 2 is masked, 3 has factor 2, 4
    // has a fill factor and 5 is so dark that the correction goes below zero. Counts, mask,
    // factors and expected vectors share this order.
    static constexpr int kW = 3, kH = 2, kN = kW * kH;
    void SetUp() override
    {
        files.Create();
        WvDataSetL1B l1b(1);
        l1b.SetFileName(files.Path("L1B").c_str());
        const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7};
        ASSERT_TRUE(l1b.CreateDataSet(1, 8, ids, 100, 200, kW, kH, nullptr, nullptr, nullptr));
        for (int b = 0; b < 8; ++b) {
            // Stored as scaled integers: 4000000 stands for a radiance of 40 and 100 for 0.001.
            // The eight bands get the same counts, so one expected vector serves whichever band is
            // checked.
            std::vector<uint32_t> counts = {4000000, 0, 3000000, 5000000, 6000000, 100};  // x 1e-5
            ASSERT_TRUE(l1b.WriteProduct(b, nullptr, nullptr, counts.data()));
        }
        ASSERT_TRUE(l1b.CloseFile());
        WvDataSetL2 l2a(2, ""), l2p(2, "");
        ASSERT_TRUE(l2a.OpenDataSet(files.Path("L2A").c_str(), SUBTYPE_L2A));
        std::vector<unsigned char> mask = {0, 0, 1, 0, 0, 0};
        ASSERT_TRUE(l2a.WriteProductFile(WvProductId::L2A_MASK, nullptr, nullptr, mask.data(), ""));
        ASSERT_TRUE(l2p.OpenDataSet(files.Path("L2P").c_str(), SUBTYPE_L2P));
        // Turns Lw into nLw by multiplication: pixel 3 goes from 21 to 42. The fill at pixel 4
        // must not be multiplied in, so that pixel keeps its Lw of 26 but has no nLw.
        std::vector<float> bf = {1.0f, 1.0f, 1.0f, 2.0f, kAbrStepFill, 1.0f};
        for (int b = 0; b < 8; ++b)
            ASSERT_TRUE(l2p.WriteProductFile(WvProductId::L2P_BF + b, nullptr, nullptr, bf.data(), ""));
        WvDataParmAC ac(dir.File("L2ParameterAC.ini").c_str(), 1);
        // Reading comes first to give the parameters a starting state; the loop then replaces
        // alpha, beta and td for the eight bands, and writing puts the result where the step will
        // look for it.
        ASSERT_TRUE(ac.ReadParameters());
        for (int b = 0; b < 8; ++b) {
            ac.SetAlpha(b, 0.25f);
            ac.SetBeta(b, 2.0f);
            // A zero td would be a divisor of zero, so band index 3, the fourth band, has to be
            // refused while the others go on.
            ac.SetTd(b, b == 3 ? 0.0f : 0.5f);
        }
        ASSERT_TRUE(ac.WriteParameters());
        WvDataParmF0 f0(dir.File("L2ParameterRRS.ini").c_str(), 1);
        ASSERT_TRUE(f0.ReadParameters());
        // Only index 5 is changed. The other F0 values stay as ReadParameters supplied them, and
        // the DOZI test divides by those same numbers.
        f0.SetF0(5, 0.0f);
        ASSERT_TRUE(f0.WriteParameters());
    }
    StepRun RunMode(int mode, int options)
    {
        return RunStep(files, files.Path("L1B"), mode, options, dir.File("L2ParameterAC.ini"),
                       dir.File("L2ParameterRRS.ini"), dir.Path());
    }
    talvtest::TempFolder dir;
    AbrFiles files{dir.Path(), 100, 200, kW, kH};
};

TEST_F(DoziMode, CorrectsByHandAndReportsTheFailingBands)
{
    const StepRun run = RunMode(0, 0);
    EXPECT_EQ(run.result, -1);  // band 4 (td 0) and band 6 (F0 0) failed
    EXPECT_TRUE(run.Reported("Parameter [td] is Zero"));
    EXPECT_TRUE(run.Reported("Parameter [f0] is Zero"));
    EXPECT_TRUE(run.Reported("Calculating 8th Band"));
    // Lw = Lt - (0.25 Lt + 2) / 0.5 = 0.5 Lt - 4; Lt 40 30 50 60 0.001.
    const std::vector<float> lw = {16.0f, kAbrStepFill, kAbrStepFill, 21.0f, 26.0f, kAbrStepFill};
    // Pixel 5 shows why Lw can be fill without a mask: 0.5 * 0.001 - 4 is negative. Pixels without
    // Lw have no nLw either, and pixel 4 loses it through its factor.
    const std::vector<float> nlw = {16.0f, kAbrStepFill, kAbrStepFill, 42.0f, kAbrStepFill, kAbrStepFill};
    for (int b : {0, 7}) {
        EXPECT_EQ(Stored(files.Path("L2A"), 4, b), lw) << b;
        EXPECT_EQ(Stored(files.Path("L2A"), 4, 8 + b), nlw) << b;
        const std::vector<float> rrs = Stored(files.Path("L2P"), 8, b);
        const float f0[8] = {1738.8f, 1922.1f, 1988.4f, 1869.9f, 1535.3f, 1508.3f, 1295.9f, 967.6f};
        ASSERT_EQ(rrs.size(), 6u);
        // Rrs is nLw over the band's F0: for band index 0 pixel 0 gives 16 / 1738.8, about 0.0092,
        // and for index 7 pixel 3 gives 42 / 967.6, about 0.0434.
        EXPECT_FLOAT_EQ(rrs[0], 16.0f / f0[b]);
        EXPECT_FLOAT_EQ(rrs[3], 42.0f / f0[b]);
        EXPECT_EQ(rrs[4], kAbrStepFill);
    }
    EXPECT_TRUE(Stored(files.Path("L2A"), 4, 3).empty());       // td 0: nothing for band 4
    EXPECT_FALSE(Stored(files.Path("L2A"), 4, 8 + 5).empty());  // F0 0: nLw yes,
    EXPECT_TRUE(Stored(files.Path("L2P"), 8, 5).empty());       // Rrs no
    EXPECT_TRUE(Stored(files.Path("L2A"), 4, 0, "DOZI").empty());
}

TEST_F(DoziMode, OptionBitsWriteSuffixedProducts)
{
    // Selected mode 0 also enabled: every product twice.
    RunMode(0, 1);
    EXPECT_EQ(Stored(files.Path("L2A"), 4, 0, "DOZI"), Stored(files.Path("L2A"), 4, 0));
    EXPECT_FALSE(Stored(files.Path("L2P"), 8, 7, "DOZI").empty());
    // Mode 3 does not exist: only the option modes run, the step fails.
    const StepRun run = RunMode(3, 1 | 4);
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.Reported("Plxa fail"));
}

// PLXA with its library, which holds no algorithm: the
// library says so on the progress line, the mode fails with "Plxa fail" and
// nothing is written. Settings without a configuration folder fail before
// the library is called.
TEST_F(DoziMode, PlxaWithoutAnAlgorithmFailsAndWritesNothing)
{
    const std::filesystem::path out = dir.File("out");
    std::filesystem::create_directories(out);
    std::string maskFile;
    {
        WvDataSetL2 l2a(3, "");
        ASSERT_TRUE(l2a.OpenDataSet(files.Path("L2A").c_str(), SUBTYPE_L2A));
        maskFile = l2a.MakeGridFileName(WvProductId::L2A_MASK, "", "he5").GetString();
    }
    // The mask file's bytes are kept before the runs, so that a rewrite with other content would
    // show as well as a missing file.
    const std::string before = talvtest::ReadText(maskFile);
    ASSERT_FALSE(before.empty());
    const struct {
        const char* what;
        bool withFolder;
        // Tells the two failures apart. Both end with "Plxa fail", but the library's own message
        // may appear only when the settings were complete enough for it to be called.
        bool libraryCalled;
    } cases[] = {{"full settings", true, true}, {"no configuration folder", false, false}};
    for (const auto& c : cases) {
        WvPlxaParam plxa;
        plxa.m_strConfigFile = dir.File("plxa/plxa.ini").c_str();
        plxa.m_strConfigFolder = c.withFolder ? dir.File("plxa/").c_str() : "";
        plxa.m_strAuxFolder = dir.Path().c_str();
        plxa.m_strOutFolder = out.c_str();
        const StepRun run = RunStep(files, files.Path("L1B"), 2, 0, dir.File("L2ParameterAC.ini"),
                                    dir.File("L2ParameterRRS.ini"), dir.Path(), &plxa);
        EXPECT_EQ(run.result, -1) << c.what;
        EXPECT_TRUE(run.Reported("Plxa fail")) << c.what;
        EXPECT_EQ(run.Reported("No PLXA correction algorithm is installed."), c.libraryCalled) << c.what;
        EXPECT_FALSE(run.Reported("Calculating 1st Band")) << c.what;
        for (int b = 0; b < 8; ++b) {
            EXPECT_TRUE(Stored(files.Path("L2A"), 4, WvProductId::L2A_LW + b).empty()) << c.what << b;
            EXPECT_TRUE(Stored(files.Path("L2P"), 8, WvProductId::L2P_RRS + b).empty()) << c.what << b;
        }
        EXPECT_TRUE(std::filesystem::is_empty(out)) << c.what;
        // Compared inside EXPECT_TRUE, so a mismatch does not print the bytes of two binary files.
        EXPECT_TRUE(talvtest::ReadText(maskFile) == before) << c.what;
    }
}

// BELM on a synthetic observation of 16 x 1100 pixels (three blocks of rows)
// with the tables of the same physical model.
class BelmMode : public ::testing::Test {
protected:
    // 1100 rows make blocks of 500, 500 and 100, so the run covers a first, a middle and a shorter
    // last block. The size and the start 2600, 2300 are repeated in the generator's arguments and
    // in files, and have to change together.
    static constexpr int kW = 16, kH = 1100, kN = kW * kH;
    void SetUp() override
    {
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", dir.Path(), "--start", "2600", "2300", "--size", "16", "1100"});
        l1bPath = dir.File("ARDE_VEXA_L1B_GA_20071018030000.he5");
        ASSERT_TRUE(std::filesystem::exists(l1bPath));
        files.Create();
        WvDataSetL2 truthP(3, ""), truthA(3, "");
        ASSERT_TRUE(truthP.OpenDataSet(dir.File("TRUTH_L2P_GA_20071018030000.he5").c_str(), SUBTYPE_L2P));
        ASSERT_TRUE(truthA.OpenDataSet(dir.File("TRUTH_L2A_GA_20071018030000.he5").c_str(), SUBTYPE_L2A));
        const auto* mask =
            static_cast<const unsigned char*>(truthA.ReadProduct(WvProductId::L2A_MASK, nullptr, nullptr, nullptr));
        ASSERT_NE(mask, nullptr);
        truthMask.assign(mask, mask + kN);
        for (int b = 0; b < 8; ++b) {
            const auto* rrs =
                static_cast<const float*>(truthP.ReadProduct(WvProductId::L2P_RRS + b, nullptr, nullptr, nullptr));
            ASSERT_NE(rrs, nullptr);
            truthRrs.emplace_back(rrs, rrs + kN);
        }
        // Inputs as the geometry and mask steps leave them: angles, and land only.
        WvDataSetL2 l2p(2, ""), l2a(2, "");
        ASSERT_TRUE(l2p.OpenDataSet(files.Path("L2P").c_str(), SUBTYPE_L2P));
        for (int id : {WvProductId::L2P_PHV, WvProductId::L2P_THV, WvProductId::L2P_SOLA, WvProductId::L2P_COSSZ}) {
            void* values = truthP.ReadProduct(id, nullptr, nullptr, nullptr);
            ASSERT_NE(values, nullptr);
            ASSERT_TRUE(l2p.WriteProduct(id, nullptr, nullptr, values));
        }
        std::vector<unsigned char> land(kN);
        // Keeps bit 2, land, and drops bit 1, cloud: a true mask of 3 becomes 2 and a mask of 1
        // becomes 0. The step therefore has to find the clouds itself, and the test can count them
        // against truthMask.
        for (int p = 0; p < kN; ++p)
            land[p] = truthMask[p] & 2;
        ASSERT_TRUE(l2p.WriteProduct(WvProductId::L2P_MASK, nullptr, nullptr, land.data()));
        ASSERT_TRUE(l2p.CloseFile());
        ASSERT_TRUE(l2a.OpenDataSet(files.Path("L2A").c_str(), SUBTYPE_L2A));
        ASSERT_TRUE(l2a.WriteProductFile(WvProductId::L2A_MASK, nullptr, nullptr, land.data(), ""));
        // RunBelm passes the aux folder as the table folder, and the step looks for dozi1 below
        // it.
        ASSERT_TRUE(correction_tables::WriteCorrectionTables(dir.Path() + "/aux/dozi1/"));
    }
    StepRun RunBelm(int options)
    {
        return RunStep(files, l1bPath, 1, options, dir.File("L2ParameterAC.ini"), dir.File("L2ParameterRRS.ini"),
                       dir.Path() + "/aux");
    }
    // The byte counterpart of Stored. It takes kN values, so it fits products of this fixture's
    // window only, and returns an empty vector if the read yields null.
    std::vector<unsigned char> StoredMask(const char* level, int kind, int id)
    {
        WvDataSetL2 set(3, "");
        EXPECT_TRUE(set.OpenDataSet(files.Path(level).c_str(), kind));
        const auto* mask = static_cast<const unsigned char*>(set.ReadProductFile(id, nullptr, nullptr, nullptr, 0));
        return mask ? std::vector<unsigned char>(mask, mask + kN) : std::vector<unsigned char>();
    }

    talvtest::TempFolder dir;
    AbrFiles files{dir.Path(), 2600, 2300, kW, kH};
    std::string l1bPath;
    std::vector<unsigned char> truthMask;
    std::vector<std::vector<float>> truthRrs;
};

TEST_F(BelmMode, MasksCloudsAndLandAndRetrievesThePlantedReflectance)
{
    const StepRun run = RunBelm(2);  // BELM selected and enabled: products twice
    ASSERT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    EXPECT_TRUE(run.Reported("500 : 500"));
    EXPECT_TRUE(run.Reported("1000 : 100"));
    // The next block is read while one is corrected; the log still tells
    // each block whole, its reads before its correction.
    const char* const lines[] = {" : 500", " : 100", "L1B file Loaded", "CosVZA file Loaded",
                                 "Rrs completely created"};
    std::vector<std::string> order;
    for (const auto& notice : run.notices)
        for (const char* line : lines)
            if (notice.message.find(line) != std::string::npos)
                order.push_back(line);
    std::vector<std::string> expected;
    for (const char* head : {" : 500", " : 500", " : 100"})
        expected.insert(expected.end(), {head, "L1B file Loaded", "CosVZA file Loaded", "Rrs completely created"});
    ASSERT_GE(order.size(), expected.size());
    // Three blocks of four lines make twelve. The log may hold more matches after them, since the
    // method is enabled as an option too, so the comparison stops at the first twelve.
    order.resize(expected.size());
    EXPECT_EQ(order, expected);
    const std::vector<unsigned char> mask = StoredMask("L2A", SUBTYPE_L2A, WvProductId::L2A_MASK);
    ASSERT_EQ(mask.size(), static_cast<size_t>(kN));
    for (const auto& [level, kind, id] : {std::tuple{"L2B", SUBTYPE_L2B, WvProductId::L2B_MASK},
                                          {"L2C", SUBTYPE_L2C, WvProductId::L2C_MASK},
                                          {"L2P", SUBTYPE_L2P, WvProductId::L2P_MASK}})
        EXPECT_EQ(StoredMask(level, kind, id), mask) << level;
    const std::vector<float> rrs555 = Stored(files.Path("L2P"), SUBTYPE_L2P, WvProductId::L2P_RRS + 3);
    ASSERT_EQ(rrs555.size(), static_cast<size_t>(kN));
    EXPECT_EQ(Stored(files.Path("L2P"), 8, 3, "BELM"), rrs555);
    EXPECT_EQ(Stored(files.Path("L2C"), 6, 7).size(), static_cast<size_t>(kN));

    const std::vector<float> rrs443 = Stored(files.Path("L2P"), 8, 1);
    const std::vector<float> rrs660 = Stored(files.Path("L2P"), 8, 4);
    ASSERT_EQ(rrs443.size(), static_cast<size_t>(kN));
    ASSERT_EQ(rrs660.size(), static_cast<size_t>(kN));
    // Relative tolerance plus a small absolute one, so that a planted value near zero can still
    // match: for 0.005 the allowed difference is 0.0006 + 0.00002 = 0.00062.
    const auto near = [](float retrieved, float planted) {
        return std::fabs(retrieved - planted) <= 0.12f * planted + 2e-5f;
    };
    int land = 0, cloud = 0, cloudFound = 0, water = 0, close = 0;
    for (int p = 0; p < kN; ++p) {
        if (truthMask[p] & 2) {
            ++land;
            EXPECT_TRUE(mask[p] & 3) << p;  // land, or bright land taken as cloud
        } else if (truthMask[p] & 1) {
            ++cloud;
            // Counts planted clouds that carry the cloud bit in the result; the check after the
            // loop wants this to equal the number planted.
            cloudFound += (mask[p] & 1) != 0;
        } else if (mask[p] == 0) {
            // Clear water must be clear both in the truth and in the step's mask. A clear pixel
            // the step masked is counted nowhere, which is why the number of water pixels needs
            // its own lower bound.
            ++water;
            close += near(rrs443[p], truthRrs[1][p]) && near(rrs555[p], truthRrs[3][p]) &&
                     near(rrs660[p], truthRrs[4][p]);
        }
    }
    RecordProperty("land", land);
    RecordProperty("cloud", cloud);
    RecordProperty("water", water);
    // Without this bound, 1760 of the 17600 pixels, a step that masked nearly everything would
    // pass the share test below on almost no pixels.
    ASSERT_GT(water, kN / 10);
    EXPECT_EQ(cloudFound, cloud);
    // Clear water within 12 % at 443, 555 and 660 nm: the correction leaves
    // out the aerosol's diffuse transmittance (blue bands ~8 % low) and adds
    // ozone the scene does not have.
    EXPECT_GE(close, water * 95 / 100) << close << " of " << water;
}

// The band products are written in rows while the window is corrected: a
// product whose file cannot be written fails the step with its name, and
// none of the products written beside it is put in place.
TEST_F(BelmMode, AnUnwritableProductFailsTheStepAndPutsNoneInPlace)
{
    const std::string title = dir.Path() + "/ARDE_VEXA_L2P_GA_20071018030000";
    // Has to exist before the run. RRS4 is band index 3, since the file names count from 1, so
    // other band products are being written beside the one that fails.
    std::filesystem::create_directories(title + "_RRS4.he5");  // a folder where the file belongs
    const StepRun run = RunBelm(0);
    EXPECT_NE(run.result, 1);
    EXPECT_TRUE(run.Reported("L2P_RRS")) << ::testing::PrintToString(run.notices);
    EXPECT_TRUE(run.Reported("_RRS4.he5"));
    for (const char* product : {"/ARDE_VEXA_L2P_GA_20071018030000_RRS1.he5",
                                "/ARDE_VEXA_L2A_GA_20071018030000_NLW1.he5", "/ARDE_VEXA_L2A_GA_20071018030000_LW8.he5"})
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + product)) << product;
    // The step's temporaries are recognised by a leading dot in their name; the folder is searched
    // after the failed run.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();  // no temporary left
}

TEST_F(BelmMode, MissingTableFailsCleanly)
{
    // SetUp has written the full set of tables, so the removed file is the one difference from a
    // run that succeeds.
    std::filesystem::remove(dir.Path() + "/aux/dozi1/Rayleigh/LUT_Ray.lut");
    const StepRun run = RunBelm(0);
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.Reported("Cannot open LUT"));
    EXPECT_TRUE(Stored(files.Path("L2P"), 8, 0).empty());
    EXPECT_TRUE(StoredMask("L2A", SUBTYPE_L2A, WvProductId::L2A_MASK).size() ==
                static_cast<size_t>(kN));                         // the mask step's stays
    const std::string temp = dir.Path() + "/temp";
    EXPECT_TRUE(!std::filesystem::exists(temp) || std::filesystem::is_empty(temp));  // no file left behind
}

}  // namespace
