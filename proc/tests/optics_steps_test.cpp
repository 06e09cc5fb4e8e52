// The diffuse attenuation, inherent optical properties and visibility
// steps on real product files: the mode loop with its suffixed outputs,
// the reports, each product read back through the data set and its
// attributes by h5dump, the failures that must fail the step, and CalcIOP
// with its windows, sums and counts.
#include "WvProc/WvOceanOptics.h"
#include "WvProc/WvProcL2IOP.h"
#include "WvProc/WvProcL2KD.h"
#include "WvProc/WvProcL2VIS.h"

#include "Level2Files.h"
#include "TalvTest/FileSizeLimit.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmIOP.h"
#include "WvUtil/WvUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace wvproc;

constexpr int kWidth = 6;
constexpr int kHeight = 5;
constexpr int kPixels = kWidth * kHeight;
// Integer division puts this at row 2, column 3, index 2 * 6 + 3 = 15. The report lines checked
// below carry [ROW]=2 [COL]=3, so a change of kWidth or kHeight has to be followed in those
// strings and in the centre values they print.
constexpr int kCentre = (kHeight / 2) * kWidth + kWidth / 2;
// Exactly representable as a float, which is why the tests can compare stored pixels with it by
// plain equality.
constexpr float kOpticsStepsFill = -999.0f;
const char* const kTime = "20071018050000";

// Product ids of the files the steps work on.
constexpr int kNLw1 = 8, kKd = 16, kChl = 18, kVis = 21, kMask = 26;
constexpr int kSolz = 22;
// Ids are only unique within one kind of file: 2 is this absorption in the level-2B set but the
// first stored reflectance in the level-2P set. An id must therefore be paired with the right data
// set.
constexpr int kA490 = 2, kBb490 = 34;

tagWvParmWork Work(int mode, int optionMask)
{
    tagWvParmWork work;
    work.processMode = mode;
    work.optionMask = optionMask;
    return work;
}

// The image name contains spaces, so the path is handed over as one element of the argument list
// and needs no shell quoting. Callers search the result for a fragment, with the double quotes
// that h5dump prints around string values.
std::string Attribute(const std::string& file, const char* image, const char* name)
{
    const std::string path = std::string("/HDFEOS/GRIDS/Image Data/Data Fields/") + image + "/" + name;
    return talvtest::RunProgram({"h5dump", "-a", path, file});
}

// Each test gets its own folder with three freshly made level-2 files and the inputs in memory
// only. Nothing is stored as a product until a test calls StoreInputs, so a test can decide which
// inputs exist before it runs a step.
class OpticsSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_l2aFile = m_folder.File(std::string("ARDE_VEXA_L2A_GA_") + kTime + ".he5");
        m_l2pFile = m_folder.File(std::string("ARDE_VEXA_L2P_GA_") + kTime + ".he5");
        m_l2bFile = m_folder.File(std::string("ARDE_VEXA_L2B_GA_") + kTime + ".he5");
        // The assertions in here are fatal, and a fatal failure in SetUp keeps the test body from
        // running, so the tests may use the three data sets without checking them.
        ASSERT_EQ(CreateLevel2File(m_l2aFile, 4, {8, 9, 10, 11, 12, kKd, kChl, kVis, kMask}, kWidth, kHeight), "");
        ASSERT_EQ(CreateLevel2File(m_l2pFile, 8, {2, 3, kSolz, 24}, kWidth, kHeight), "");
        ASSERT_EQ(CreateLevel2File(m_l2bFile, 5, {kA490, kBb490, 40}, kWidth, kHeight), "");
        m_l2a = Open(m_l2aFile, 4, 2);
        m_l2p = Open(m_l2pFile, 8, 2);
        m_l2b = Open(m_l2bFile, 5, 2);

        // Water from clear to green; pixel 0 masked, pixel 1 without its
        // 670 nm radiance, pixel 2 without green reflectance, pixel 3
        // without chlorophyll.
        m_mask.assign(kPixels, 0);
        // The mask is non-zero only at pixel 0, where the radiances, reflectance and chlorophyll
        // stay valid. A fill value found there in an output can then only come from the mask.
        m_mask[0] = 1;
        const float clear[5] = {0.0058f, 0.0062f, 0.0064f, 0.0030f, 0.0003f};
        const float green[5] = {0.0019f, 0.0024f, 0.0039f, 0.0052f, 0.0011f};
        for (int b = 0; b < 5; ++b) {
            m_nlw[b].resize(kPixels);
            for (int p = 0; p < kPixels; ++p) {
                // Runs from 0 at pixel 0 to 1 at pixel 29, so the spectra go linearly from the
                // clear one to the green one and each pixel has different values. An index mistake
                // in a step shows up as a wrong number.
                const float t = static_cast<float>(p) / (kPixels - 1);
                // The two spectra are reflectances; the factor for the band turns them into the
                // radiances the steps read. Dividing by the same factor below gives back the
                // reflectance.
                m_nlw[b][p] = ((1 - t) * clear[b] + t * green[b]) * ocean::kQaaF0[b];
            }
        }
        m_nlw[4][1] = kOpticsStepsFill;
        for (int b = 0; b < 2; ++b) {
            m_rrs[b].resize(kPixels);
            // Reflectance b belongs to radiance band 2 + b, so both attenuation routes describe
            // the same water. Only bands 2 and 3 are used, so the fill value just put into band 4
            // does not reach the reflectances.
            for (int p = 0; p < kPixels; ++p)
                m_rrs[b][p] = m_nlw[2 + b][p] / ocean::kQaaF0[2 + b];
        }
        // Changed after the division and only in the reflectance: the radiance of pixel 2 stays
        // valid, so MUELLER has no result there while LEE still has one.
        m_rrs[1][2] = 0.0f;
        m_chl.resize(kPixels);
        m_solz.resize(kPixels);
        for (int p = 0; p < kPixels; ++p) {
            // Starts above zero, at 0.05, because the formulas take powers and the logarithm of
            // the chlorophyll. The centre pixel gets 0.05 + 0.2 * 15 = 3.05.
            m_chl[p] = 0.05f + 0.2f * static_cast<float>(p);
            // From 10 at pixel 0 to 68 at pixel 29; the centre has 10 + 2 * 15 = 40, the value
            // that the LEE report is expected to print.
            m_solz[p] = 10.0f + 2.0f * static_cast<float>(p);
        }
        m_chl[3] = kOpticsStepsFill;
    }

    // Mode 2 is used for the sets the tests write through and mode 3 for reading only. The kind
    // must match the file: 4 for level 2A, 5 for 2B and 8 for 2P. A failed open is recorded but
    // the set is still returned, so the test goes on.
    std::unique_ptr<WvDataSetL2> Open(const std::string& file, int kind, int mode)
    {
        auto set = std::make_unique<WvDataSetL2>(mode, m_folder.Path().c_str());
        EXPECT_TRUE(set->OpenDataSet(file.c_str(), kind)) << set->GetLastError().GetString();
        return set;
    }

    // What the earlier steps leave; `skipNLw` a radiance band not stored.
    void StoreInputs(int skipNLw = -1)
    {
        ASSERT_TRUE(m_l2a->WriteProductFile(kMask, nullptr, nullptr, m_mask.data(), ""));
        for (int b = 0; b < 5; ++b) {
            if (b != skipNLw) {
                ASSERT_TRUE(m_l2a->WriteProductFile(kNLw1 + b, nullptr, nullptr, m_nlw[b].data(), ""));
            }
        }
        ASSERT_TRUE(m_l2a->WriteProductFile(kChl, nullptr, nullptr, m_chl.data(), ""));
        for (int b = 0; b < 2; ++b)
            ASSERT_TRUE(m_l2p->WriteProductFile(2 + b, nullptr, nullptr, m_rrs[b].data(), ""));
        ASSERT_TRUE(m_l2p->WriteProductFile(kSolz, nullptr, nullptr, m_solz.data(), ""));
    }

    // All inputs but one product.
    void StoreWithout(WvDataSetL2& set, int id)
    {
        StoreInputs();
        fs::remove(set.MakeGridFileName(id, "", "he5").GetString());
    }

    // Runs the step through its whole life: Create, Start, wait until the owner has seen the exit,
    // Stop, and only then collect the notices, so that the list is complete. The owner is declared
    // before the step and is therefore destroyed after it. The step gets the address of the work
    // record, and a temporary passed by the caller lives until this function has returned.
    std::vector<Notice> RunKd(const tagWvParmWork& work, WvDataSetL2* l2a, WvDataSetL2* l2b)
    {
        RecordingOwner owner;
        WvProcL2KD step(&owner, &work);
        step.Create(8, kWidth, kHeight, m_folder.File("L2ParameterKD.ini").c_str(), m_l2p.get(), l2a, l2b, m_start,
                    m_edge);
        step.Start();
        EXPECT_TRUE(owner.WaitForExit());
        DWORD exitCode = 1;
        step.Stop(exitCode);
        return owner.Notices();
    }

    // Follows the same order of calls as RunKd. The level-2A set is fixed here because the step
    // both takes its attenuation from it and writes its product to it; only the level-2B set can
    // be left out.
    std::vector<Notice> RunVis(const tagWvParmWork& work, WvDataSetL2* l2b)
    {
        RecordingOwner owner;
        WvProcL2VIS step(&owner, &work);
        step.Create(8, kWidth, kHeight, m_folder.File("L2ParameterVIS.ini").c_str(), m_l2a.get(), l2b, m_start,
                    m_edge);
        step.Start();
        EXPECT_TRUE(owner.WaitForExit());
        DWORD exitCode = 1;
        step.Stop(exitCode);
        return owner.Notices();
    }

    // The product as stored, read back through a data set of its own.
    std::vector<float> Stored(int id, const char* suffix = "") { return Stored(*m_l2a, 4, id, suffix); }
    // Opens the product's own file with a separate read-only set, so the values come from disk and
    // not from buffers of the set that wrote them. They are copied into the vector while that set
    // still exists. A failed open or read gives an empty vector, so check the size before
    // indexing.
    std::vector<float> Stored(WvDataSetL2& of, int kind, int id, const char* suffix = "")
    {
        WvDataSetL2 set(3, "");
        if (!set.OpenDataSet(of.MakeGridFileName(id, suffix, "he5"), kind))
            return {};
        const auto* values = static_cast<const float*>(set.ReadProduct(id, nullptr, nullptr, nullptr));
        return values ? std::vector<float>(values, values + set.GetTotalDim()) : std::vector<float>();
    }

    // Looks for the file itself without opening it, so it also works for products that a step
    // should not have made.
    bool Exists(WvDataSet& set, int id, const char* suffix)
    {
        return fs::exists(set.MakeGridFileName(id, suffix, "he5").GetString());
    }

    // Declared before the data sets and so destroyed after them: the sets are gone before the
    // folder object is.
    talvtest::TempFolder m_folder;
    std::string m_l2aFile, m_l2pFile, m_l2bFile;
    std::unique_ptr<WvDataSetL2> m_l2a, m_l2p, m_l2b;
    std::vector<unsigned char> m_mask;
    std::vector<float> m_nlw[5], m_rrs[2], m_chl, m_solz;
    int m_start[2] = {0, 0};
    // Together with m_start this window covers the whole image, width first. The same two arrays
    // go to the steps and to CalcIOP.
    int m_edge[2] = {kWidth, kHeight};
};

// Selected LEE with the MUELLER and MOREL option bits: the two are saved
// under their names, LEE without suffix, and LEE's attributes are the last.
TEST_F(OpticsSteps, AttenuationModesOutputsAndReports)
{
    StoreInputs();
    // Option bit 0 adds MUELLER and bit 1 adds MOREL to the selected mode 2, LEE. That makes eight
    // notices: the start, two for each of the three modes in the order MUELLER, MOREL, LEE, and
    // the closing one.
    const auto notices = RunKd(Work(2, 0b011), m_l2a.get(), m_l2b.get());
    ASSERT_EQ(notices.size(), 8u) << ::testing::PrintToString(notices);
    EXPECT_EQ(notices.front(), (Notice{2, 0, "[L2 KD]: Process Started"}));
    EXPECT_EQ(notices.back(), (Notice{0, 1, "[L2 KD]: Success, Products Generated"}));

    const float mueller[4] = {0.016f, 0.15645f, 1.03f, -1.5401f};
    const float morel[3] = {0.0166f, 0.07242f, 0.68955f};
    const float lee[4] = {0.005f, 4.18f, 0.52f, 10.8f};
    const auto kdMueller = Stored(kKd, "MUELLER");
    const auto kdMorel = Stored(kKd, "MOREL");
    const auto kdLee = Stored(kKd);
    ASSERT_EQ(kdMueller.size(), static_cast<size_t>(kPixels));
    ASSERT_EQ(kdMorel.size(), static_cast<size_t>(kPixels));
    ASSERT_EQ(kdLee.size(), static_cast<size_t>(kPixels));
    EXPECT_FALSE(Exists(*m_l2a, kKd, "LEE"));
    for (const auto* product : {&kdMueller, &kdMorel, &kdLee})
        EXPECT_EQ((*product)[0], kOpticsStepsFill);  // masked
    EXPECT_EQ(kdMueller[2], kOpticsStepsFill);       // Rrs555 = 0
    EXPECT_EQ(kdMorel[3], kOpticsStepsFill);         // chlorophyll at fill
    EXPECT_EQ(kdLee[1], kOpticsStepsFill);           // a radiance at fill
    int lees = 0;
    // Starts at 1 because the formulas called here know nothing of the mask; pixel 0 was checked
    // above. Pixels 1 to 3 stay in the loop, so the fill results are compared with the formulas as
    // well.
    for (int p = 1; p < kPixels; ++p) {
        EXPECT_FLOAT_EQ(kdMueller[p], ocean::KdMueller(mueller, m_rrs[0][p], m_rrs[1][p], kOpticsStepsFill)) << p;
        EXPECT_FLOAT_EQ(kdMorel[p], ocean::KdMorel(morel, m_chl[p], kOpticsStepsFill)) << p;
        const float nlw[5] = {m_nlw[0][p], m_nlw[1][p], m_nlw[2][p], m_nlw[3][p], m_nlw[4][p]};
        // Preset to fill, so that a pixel without a valid inversion passes no plausible absorption
        // or backscattering on to KdLee.
        float a = kOpticsStepsFill, bb = kOpticsStepsFill;
        if (ocean::Iop490(nlw, kOpticsStepsFill, a, bb))
            ++lees;
        EXPECT_FLOAT_EQ(kdLee[p], ocean::KdLee(lee, m_solz[p], a, bb, kOpticsStepsFill)) << p;
        // Pixel 1 is left out because its result is the fill value, -999, far outside the range.
        // The range guards against the step and the formula agreeing on a nonsensical number.
        EXPECT_TRUE(p == 1 || (kdLee[p] > 0.02f && kdLee[p] < 0.3f)) << p << ' ' << kdLee[p];
    }
    // Of the 29 pixels visited only pixel 1 lacks a radiance, so 28 inversions must succeed.
    // Without this count the comparison above would also pass if both sides were fill everywhere.
    EXPECT_EQ(lees, kPixels - 2);

    CString line;
    line.Format("[L2 KD]: [ROW]=2 [COL]=3 [c0]=0.016000 [c1]=0.156450 [c2]=1.030000 [c3]=-1.540100 [Rrs3]=%f "
                "[Rrs4]=%f",
                m_rrs[0][kCentre], m_rrs[1][kCentre]);
    // Notices 1 and 2 are the input and result lines of MUELLER, 3 and 4 those of MOREL, 5 and 6
    // those of LEE.
    EXPECT_EQ(notices[1], (Notice{2, 12, line.GetString()}));
    line.Format("[L2 KD]: [ROW]=2 [COL]=3 >> [Kd490]=%f", kdMueller[kCentre]);
    EXPECT_EQ(notices[2], (Notice{2, 12, line.GetString()}));
    line.Format("[L2 KD]: [ROW]=2 [COL]=3 [c0]=0.016600 [c1]=0.072420 [c2]=0.689550 [CHL]=%f", m_chl[kCentre]);
    EXPECT_EQ(notices[3], (Notice{2, 12, line.GetString()}));
    const std::string leeLine = notices[5].message;
    // rfind with position 0 can only match at the very start, so this is a prefix test. The line
    // goes on with the computed absorption, which is left out of the comparison.
    EXPECT_EQ(leeLine.rfind("[L2 KD]: [ROW]=2 [COL]=3 [c0]=0.005000 [c1]=4.180000 [c2]=0.520000 [c3]=10.800000 "
                            "[θs]=40.000000 [a]=",
                            0),
              0u)
        << leeLine;
    line.Format("[L2 KD]: [ROW]=2 [COL]=3 >> [Kd490]=%f", kdLee[kCentre]);
    EXPECT_EQ(notices[6], (Notice{2, 12, line.GetString()}));

    const struct {
        const char* name;
        const char* value;
    } attributes[] = {{"Algorithm", "\"SEMI_ANALYTICAL\""},
                      {"CoefficientCount", "\"4\""},
                      {"Coefficients", "\"[c0]=0.005000\t[c1]=4.180000\t[c2]=0.520000\t[c3]=10.800000\""},
                      {"Unit", "\"/m\""}};
    // The attributes are looked up in the level-2A file itself and not in the product files. There
    // is one set of them for the image, so the mode that ran last, LEE, is the one they describe.
    for (const auto& a : attributes)
        EXPECT_NE(Attribute(m_l2aFile, "KD490 Image Pixel Values", a.name).find(a.value), std::string::npos)
            << a.name;
    // The level-2B buffers were working memory only.
    EXPECT_FALSE(Exists(*m_l2b, kA490, ""));
    EXPECT_FALSE(Exists(*m_l2b, kBb490, ""));
}

TEST_F(OpticsSteps, AttenuationFailuresFailTheStep)
{
    const struct {
        const char* what;
        int mode;
        int options;
        // Stores the inputs the case needs, apart from the one it leaves out. It must run before
        // the read-only set is opened and before the step starts.
        std::function<void()> setup;
        bool readOnly;
        bool withL2B;
        Notice report;
    } cases[] = {
        {"no chlorophyll", 1, 0, [this] { StoreWithout(*m_l2a, kChl); },
         false, true, {1, 4, "[L2 KD]: Failed to Load Image -> L2A_CHL"}},
        {"no green reflectance", 0, 0, [this] { StoreWithout(*m_l2p, 3); },
         false, true, {1, 4, "[L2 KD]: Failed to Load Image -> L2P_RRS_4"}},
        {"no level-2B file", 2, 0, [this] { StoreInputs(); }, false, false,
         {1, 4, "[L2 KD]: Failed to memory allocate -> L2B_A_3"}},
        {"no 670 nm radiance", 2, 0, [this] { StoreWithout(*m_l2a, kNLw1 + 4); }, false, true,
         {1, 4, "[L2 KD]: Failed to Load Image -> L2B_A_3 or L2B_BB_3"}},
        {"no solar zenith", 2, 0, [this] { StoreWithout(*m_l2p, kSolz); },
         false, true, {1, 4, "[L2 KD]: Failed to Load Image -> L2P_SOLZ"}},
        {"read-only level-2A file", 1, 0, [this] { StoreInputs(); }, true, true,
         {1, 5, "[L2 KD]: Failed to Write Image -> L2A_KD"}},
    };
    // All cases share one folder. StoreInputs does not write an attenuation product, so a file
    // found at the end of a case would come from one of the steps run here.
    for (const auto& c : cases) {
        c.setup();
        std::unique_ptr<WvDataSetL2> readOnly = c.readOnly ? Open(m_l2aFile, 4, 3) : nullptr;
        const auto notices = RunKd(Work(c.mode, c.options), c.readOnly ? readOnly.get() : m_l2a.get(),
                                   c.withL2B ? m_l2b.get() : nullptr);
        // The start, the failure and the closing notice are the least a failed run gives. The size
        // is checked first because the next line indexes from the end, where the failure report is
        // expected just before the closing notice.
        ASSERT_GE(notices.size(), 3u) << c.what;
        EXPECT_EQ(notices[notices.size() - 2], c.report) << c.what;
        EXPECT_EQ(notices.back(), (Notice{0, -1, "[L2 KD]: Failed, None Products Generated"})) << c.what;
        EXPECT_FALSE(Exists(*m_l2a, kKd, "")) << c.what;
    }

    // A selected mode outside the table with no option runs nothing.
    StoreInputs();
    // With no mode to run there is no report of a missing image either: the start is followed
    // directly by the failure.
    EXPECT_EQ(RunKd(Work(3, 0), m_l2a.get(), m_l2b.get()),
              (std::vector<Notice>{{2, 0, "[L2 KD]: Process Started"},
                                   {0, -1, "[L2 KD]: Failed, None Products Generated"}}));
    EXPECT_EQ(WvProcL2KD::GetProcessModeName(2), "LEE");
    EXPECT_EQ(WvProcL2KD::GetProcessModeName(3), "");
}

// One algorithm whatever the work record says: saved once without suffix.
TEST_F(OpticsSteps, VisibilityFromAttenuation)
{
    StoreInputs();
    std::vector<float> kd(kPixels, 0.1f);
    // 13.175 - 27.498 * 0.5 = -0.574, a negative visibility, which has to be stored as fill.
    kd[1] = 0.5f;   // visibility below zero
    kd[2] = kOpticsStepsFill;  // no attenuation
    // 13.175 - 27.498 * 0.3 = 4.9256, a small but valid visibility. The untouched pixels at 0.1
    // give 13.175 - 2.7498 = 10.4252, which is also the centre value in the report.
    kd[3] = 0.3f;
    ASSERT_TRUE(m_l2a->WriteProductFile(kKd, nullptr, nullptr, kd.data(), ""));
    // The level-2B set is kept by the step, never read or written.
    const std::string l2b = talvtest::ReadText(m_l2bFile);
    // Mode 2 and all eight option bits would make the attenuation step run several modes. Here
    // there must still be just one pair of reports between the start and the closing notice.
    const auto notices = RunVis(Work(2, 0xff), m_l2b.get());
    EXPECT_EQ(talvtest::ReadText(m_l2bFile), l2b);
    ASSERT_EQ(notices.size(), 4u) << ::testing::PrintToString(notices);
    EXPECT_EQ(notices[1], (Notice{2, 12, "[L2 VIS]: [ROW]=2 [COL]=3 [c1]=13.175000 [c2]=-27.497999 [Kd490]=0.100000"}));
    EXPECT_EQ(notices[2], (Notice{2, 12, "[L2 VIS]: [ROW]=2 [COL]=3 >> [VIS]=10.425200"}));
    EXPECT_EQ(notices[3], (Notice{0, 1, "[L2 VIS]: Success, Products Generated"}));

    const auto vis = Stored(kVis);
    ASSERT_EQ(vis.size(), static_cast<size_t>(kPixels));
    EXPECT_EQ(vis[0], kOpticsStepsFill);  // masked
    EXPECT_EQ(vis[1], kOpticsStepsFill);
    EXPECT_EQ(vis[2], kOpticsStepsFill);
    EXPECT_NEAR(vis[3], 4.9256f, 1e-4f);
    for (int p = 4; p < kPixels; ++p)
        EXPECT_NEAR(vis[p], 10.4252f, 1e-4f) << p;
    for (const char* suffix : {"KD", "MUELLER", "LEE"})
        EXPECT_FALSE(Exists(*m_l2a, kVis, suffix)) << suffix;
    const struct {
        const char* name;
        const char* value;
    } attributes[] = {{"Algorithm", "\"NORMAL\""},
                      {"CoefficientCount", "\"2\""},
                      {"Coefficients", "\"[c1]=13.175000\t[c2]=-27.497999\""},
                      {"Unit", "\"m\""}};
    for (const auto& a : attributes)
        EXPECT_NE(Attribute(m_l2aFile, "VIS Image Pixel Values", a.name).find(a.value), std::string::npos) << a.name;

    // Without Kd the step fails with its report (here also without the
    // level-2B set, which it does not need).
    fs::remove(m_l2a->MakeGridFileName(kKd, "", "he5").GetString());
    // The visibility of the first run has to go too, or the check at the end would find that old
    // file.
    fs::remove(m_l2a->MakeGridFileName(kVis, "", "he5").GetString());
    EXPECT_EQ(RunVis(Work(0, 0), nullptr), (std::vector<Notice>{{2, 0, "[L2 VIS]: Process Started"},
                                                       {1, 4, "[L2 VIS]: Failed to Load Image -> L2A_KD"},
                                                       {0, -1, "[L2 VIS]: Failed, None Products Generated"}}));
    EXPECT_FALSE(Exists(*m_l2a, kVis, ""));
}

TEST_F(OpticsSteps, InherentOpticalPropertiesStepAndCalculation)
{
    // The step computes nothing and succeeds.
    {
        RecordingOwner owner;
        const tagWvParmWork work{};
        WvProcL2IOP step(&owner, &work);
        step.Create(8, kWidth, kHeight, m_folder.File("L2ParameterIOP.ini").c_str(), m_l2a.get(), m_l2p.get(),
                    m_l2b.get(), m_start, m_edge, m_folder.File("scratch").c_str());
        // No inputs have been stored at this point, so the success also shows that the step does
        // not ask for any.
        step.Start();
        EXPECT_TRUE(owner.WaitForExit());
        DWORD exitCode = 1;
        step.Stop(exitCode);
        EXPECT_EQ(owner.Notices(), (std::vector<Notice>{{2, 0, "[L2 IOP]: Process Started"},
                                                        {0, 1, "[L2 IOP]: Success, Products Generated"}}));
    }

    // A missing band leaves every array untouched.
    StoreInputs(2);
    // The two start values differ from each other and from fill, so a write to either array, or a
    // mix-up of the two, can be seen.
    std::vector<float> a(kPixels, 5.0f), bb(kPixels, 6.0f);
    EXPECT_EQ(WvProcL2IOP::CalcIOP(1, m_l2a.get(), a.data(), bb.data(), m_start, m_edge, nullptr, nullptr, nullptr,
                                   nullptr),
              0);
    EXPECT_EQ(a, std::vector<float>(kPixels, 5.0f));
    EXPECT_EQ(bb, std::vector<float>(kPixels, 6.0f));

    StoreInputs();
    // No arrays: everything read and computed, nothing changed.
    EXPECT_EQ(WvProcL2IOP::CalcIOP(1, m_l2a.get(), nullptr, nullptr, m_start, m_edge, nullptr, nullptr, nullptr,
                                   nullptr),
              1);
    // Two hours summed over the data set's own window (no edge).
    std::vector<float> aSum(kPixels, 0.0f), aCount(kPixels, 0.0f), bbSum(kPixels, 0.0f), bbCount(kPixels, 0.0f);
    for (int hour = 0; hour < 2; ++hour)
        ASSERT_EQ(WvProcL2IOP::CalcIOP(1, m_l2a.get(), a.data(), bb.data(), nullptr, nullptr, aSum.data(),
                                       aCount.data(), bbSum.data(), bbCount.data()),
                  1);
    for (int p = 0; p < kPixels; ++p) {
        const float nlw[5] = {m_nlw[0][p], m_nlw[1][p], m_nlw[2][p], m_nlw[3][p], m_nlw[4][p]};
        // The same start values as in a and bb. For pixel 1, which has no valid inversion, both
        // sides then keep 5 and 6, and this shows that CalcIOP leaves such a pixel alone instead
        // of writing fill.
        float ea = 5.0f, ebb = 6.0f;
        const bool valid = ocean::Iop490(nlw, kOpticsStepsFill, ea, ebb);
        // Pixel 0 counts as valid although it is masked: CalcIOP does not apply the mask, so a
        // caller has to do that itself.
        EXPECT_EQ(valid, p != 1) << p;
        EXPECT_EQ(a[p], ea) << p;
        EXPECT_EQ(bb[p], ebb) << p;
        EXPECT_EQ(aCount[p], valid ? 2.0f : 0.0f) << p;
        EXPECT_EQ(bbCount[p], valid ? 2.0f : 0.0f) << p;
        // Exact equality is justified: adding a float to zero and then to itself gives exactly
        // twice the value.
        EXPECT_EQ(aSum[p], valid ? 2.0f * ea : 0.0f) << p;
        EXPECT_EQ(bbSum[p], valid ? 2.0f * ebb : 0.0f) << p;
    }

    // From the file itself rather than the products stored on their own.
    std::vector<float> fileA(kPixels, 5.0f);
    // Nothing written into the file yet: every radiance reads as fill.
    EXPECT_EQ(WvProcL2IOP::CalcIOP(0, m_l2a.get(), fileA.data(), nullptr, m_start, m_edge, nullptr, nullptr, nullptr,
                                   nullptr),
              1);
    // The call returns 1 even though no pixel had a result, so the return value tells that the
    // bands could be read and not that anything was computed.
    EXPECT_EQ(fileA, std::vector<float>(kPixels, 5.0f));
    for (int b = 0; b < 5; ++b)
        ASSERT_TRUE(m_l2a->WriteProduct(kNLw1 + b, nullptr, nullptr, m_nlw[b].data()));
    EXPECT_EQ(WvProcL2IOP::CalcIOP(0, m_l2a.get(), fileA.data(), nullptr, m_start, m_edge, nullptr, nullptr, nullptr,
                                   nullptr),
              1);
    // Includes pixel 1, which holds the start value 5 in both arrays.
    EXPECT_EQ(fileA, a);
}

// The level-2B computation the generator does not run, run directly: each
// band's absorption, its three parts and the particulate backscattering
// against the formulas in double precision; masked and fill pixels hold the
// fill value; the scratch files are gone afterwards from the folder Create
// made.
TEST_F(OpticsSteps, DirectAbsorptionAndBackscatteringOfLevelTwoB)
{
    StoreInputs();
    constexpr int kRrs1 = 0, kCdom = 17;
    std::vector<float> rrs1(kPixels), cdom(kPixels);
    for (int p = 0; p < kPixels; ++p) {
        rrs1[p] = 0.004f + 0.0001f * static_cast<float>(p);
        cdom[p] = 0.02f + 0.001f * static_cast<float>(p);
    }
    // Pixel 4 is the first one without a defect from SetUp, so this tests a missing
    // dissolved-matter input by itself.
    cdom[4] = kOpticsStepsFill;
    ASSERT_TRUE(m_l2p->WriteProductFile(kRrs1, nullptr, nullptr, rrs1.data(), ""));
    ASSERT_TRUE(m_l2a->WriteProductFile(kCdom, nullptr, nullptr, cdom.data(), ""));

    const std::string scratch = m_folder.File("scratch");
    const std::string parameters = m_folder.File("L2ParameterIOP.ini");
    RecordingOwner owner;
    const tagWvParmWork work = Work(0, 0);
    WvProcL2IOP step(&owner, &work);
    ASSERT_EQ(step.Create(8, kWidth, kHeight, parameters.c_str(), m_l2a.get(), m_l2p.get(), m_l2b.get(), m_start,
                          m_edge, scratch.c_str()),
              1);
    EXPECT_TRUE(fs::is_directory(scratch));
    // Called directly on the test's own thread, without Start and Stop, so the result is available
    // as the return value.
    ASSERT_EQ(step.GenerateL2_Old(), 1) << ::testing::PrintToString(owner.Notices());
    EXPECT_TRUE(fs::is_empty(scratch));

    // The expected values use the coefficients from the same parameter file that the step was
    // given, so the test holds no copy of them that could drift apart.
    WvDataParmIOP record(parameters.c_str(), 1);
    ASSERT_TRUE(record.ReadParameters());
    const double c1 = record.GetDom1Coeff(0), c2 = record.GetDom1Coeff(1), s = record.GetDomSlope();
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        // Each quantity takes a block of eight ids and the band is the offset in it. Band 2, for
        // example, has total absorption 2, its parts 10, 18 and 26, and backscattering 34, which
        // is kBb490.
        const std::vector<float> a = Stored(*m_l2b, 5, band), phyto = Stored(*m_l2b, 5, 8 + band),
                                 sedi = Stored(*m_l2b, 5, 16 + band), dissolved = Stored(*m_l2b, 5, 24 + band),
                                 bb = Stored(*m_l2b, 5, 32 + band);
        ASSERT_EQ(a.size(), static_cast<size_t>(kPixels));
        ASSERT_EQ(phyto.size(), a.size());
        ASSERT_EQ(sedi.size(), a.size());
        ASSERT_EQ(dissolved.size(), a.size());
        ASSERT_EQ(bb.size(), a.size());
        const double lambda = WvUtil::GetWavelength(band);
        for (int p = 0; p < kPixels; ++p) {
            const double r3 = m_rrs[0][p], r4 = m_rrs[1][p];
            // True for pixel 0 by the mask, pixel 2 by its zero reflectance, which is the divisor
            // of both ratios, and pixel 4 by its dissolved-matter input. Pixels 1 and 3 do have an
            // absorption, as neither the 670 nm radiance nor chlorophyll enters it.
            const bool none = m_mask[p] != 0 || r4 == 0.0 || cdom[p] == kOpticsStepsFill;
            if (none) {
                EXPECT_EQ(a[p], kOpticsStepsFill) << p;
                EXPECT_EQ(dissolved[p], kOpticsStepsFill) << p;
            } else {
                const double r34 = r3 / r4, r14 = rrs1[p] / r4;
                // The spectral slope comes from the logarithm of a reference absorption over the
                // pixel's own value at 400 nm, divided by s. The exponential below is 1 at 400 nm,
                // so there the result is the input value itself.
                const double slope = std::log(c1 * std::pow(r14, c2) / cdom[p]) / s;
                const double ePhyto = record.GetChlAlpha(band) * std::pow(r34, record.GetChlBeta(band));
                const double eSedi = record.GetTssAlpha(band) * std::pow(r14, record.GetTssBeta(band));
                const double eCdom = cdom[p] * std::exp(-slope * (lambda - 400.0));
                // The tolerance is relative, one part in ten thousand, because the products are
                // stored as float while the expectation is in double. abs keeps the tolerance from
                // becoming negative.
                EXPECT_NEAR(phyto[p], ePhyto, 1e-4 * std::abs(ePhyto)) << p;
                EXPECT_NEAR(sedi[p], eSedi, 1e-4 * std::abs(eSedi)) << p;
                EXPECT_NEAR(dissolved[p], eCdom, 1e-4 * std::abs(eCdom)) << p;
                EXPECT_NEAR(a[p], ePhyto + eSedi + eCdom, 1e-4 * std::abs(ePhyto + eSedi + eCdom)) << p;
            }
            // Backscattering depends on chlorophyll and the mask only, so its fill pixels are 0
            // and 3. Pixels 2 and 4 must have a value here although their absorption is fill.
            if (m_mask[p] != 0 || m_chl[p] == kOpticsStepsFill) {
                EXPECT_EQ(bb[p], kOpticsStepsFill) << p;
            } else {
                const double chl = m_chl[p];
                const double b = record.GetBCoeff(0) * std::pow(chl, record.GetBCoeff(1));
                // The ratio of backscattering to scattering is linear in the natural logarithm of
                // chlorophyll and scaled by 550 / lambda, plus a constant part. It is then
                // multiplied by the scattering b from the power law above.
                const double e = ((record.GetBbCoeff(3) * std::log(chl) + record.GetBbCoeff(2)) * record.GetBbCoeff(1) *
                                      (550.0 / lambda) +
                                  record.GetBbCoeff(0)) *
                                 b;
                EXPECT_NEAR(bb[p], e, 1e-4 * std::abs(e)) << p;
            }
        }
    }
    // Bands 1 to 4 only, as the mode is not 1.
    EXPECT_FALSE(Exists(*m_l2b, 4, ""));
}

// A band whose scratch files cannot be made, or a disk that fills up while
// the products are written, fails the step with the report of what was not
// made instead of skipping it.
TEST_F(OpticsSteps, DirectLevelTwoBFailsWhenABandCannotBeMade)
{
    StoreInputs();
    ASSERT_TRUE(m_l2p->WriteProductFile(0, nullptr, nullptr, m_rrs[0].data(), ""));
    // Reflectance and chlorophyll values serve as inputs here because only their presence matters:
    // with all images there, a failure must come from the scratch files or the disk.
    ASSERT_TRUE(m_l2a->WriteProductFile(17, nullptr, nullptr, m_chl.data(), ""));
    const std::string parameters = m_folder.File("L2ParameterIOP.ini");
    const std::string notAFolder = m_folder.File("not-a-folder");
    // A regular file stands where the scratch folder should be, so no file can be created below
    // that path.
    talvtest::WriteText(notAFolder, "");
    const struct {
        const char* what;
        std::string scratch;
        bool fullDisk;
        int code;
        const char* item;
    } cases[] = {
        {"scratch files cannot be made", notAFolder, false, RESULT_IMAGE_LOAD_ERROR, "L2B_A"},
        {"the disk is full", m_folder.File("scratch"), true, RESULT_IMAGE_WRITE_ERROR, "L2B_A_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOwner owner;
        const tagWvParmWork work = Work(0, 0);
        WvProcL2IOP step(&owner, &work);
        // Create is expected to succeed even when the scratch path is no folder; the failure has
        // to show in the computation.
        ASSERT_EQ(step.Create(8, kWidth, kHeight, parameters.c_str(), m_l2a.get(), m_l2p.get(), m_l2b.get(), m_start,
                              m_edge, c.scratch.c_str()),
                  1);
        // Neither of the values tested for, 0 or 1, so a result that was not assigned cannot pass
        // as a failure of the step.
        int result = -1;
        {
            // The limit exists only inside this block. It is lifted before the notices are read
            // and the checks write their output.
            std::optional<talvtest::FileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(64);
            result = step.GenerateL2_Old();
        }
        const std::vector<Notice> notices = owner.Notices();
        EXPECT_EQ(result, 0) << ::testing::PrintToString(notices);
        ASSERT_FALSE(notices.empty());
        // The computation is called directly, so its failure report is the last notice; no closing
        // notice follows as it does in a run through Start. The code is needed as well as the
        // item, since L2B_A is also found inside L2B_A_1.
        EXPECT_EQ(notices.back().code, c.code) << notices.back().message;
        EXPECT_NE(notices.back().message.find(c.item), std::string::npos) << notices.back().message;
    }
}

}  // namespace
