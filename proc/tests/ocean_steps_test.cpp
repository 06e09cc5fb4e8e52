// The ocean product steps on real product files: the mode loop with its
// suffixed outputs and attributes, the reports, the sediment step's 8-bit
// picture read back byte by byte, and a chlorophyll retrieval on a
// synthetic observation compared with the chlorophyll planted in it.
#include "WvProc/WvOceanPixel.h"
#include "WvProc/WvProcL2CDOM.h"
#include "WvProc/WvProcL2CHL.h"
#include "WvProc/WvProcL2RI.h"
#include "WvProc/WvProcL2TSS.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmColorTable.h"
#include "WvDataSet/WvDataSetL2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace wvproc;

constexpr int kWidth = 7;
constexpr int kHeight = 5;
constexpr int kPixels = kWidth * kHeight;
constexpr float kOceanStepsFill = -999.0f;
const char* const kTime = "20071018050000";

tagWvParmWork Work(int mode, int optionMask)
{
    tagWvParmWork work;
    work.processMode = mode;
    work.optionMask = optionMask;
    return work;
}

// Runs a step to its end for a headless owner.
template <class Step, class... Data>
std::vector<Notice> RunStep(const tagWvParmWork& work, const std::string& parameters, const int* start, const int* edge,
                        Data*... data)
{
    RecordingOwner owner;
    Step step(&owner, &work);
    step.Create(8, edge[0], edge[1], parameters.c_str(), data..., start, edge);
    step.Start();
    EXPECT_TRUE(owner.WaitForExit());
    DWORD exitCode = 1;
    step.Stop(exitCode);
    return owner.Notices();
}

std::string Attribute(const std::string& file, const char* image, const char* name)
{
    const std::string path = std::string("/HDFEOS/GRIDS/Image Data/Data Fields/") + image + "/" + name;
    return talvtest::RunProgram({"h5dump", "-a", path, file});
}

class OceanSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_config = m_folder.File("config");
        fs::create_directories(m_config);
        m_l2aFile = m_folder.File(std::string("ARDE_VEXA_L2A_GA_") + kTime + ".he5");
        m_l2pFile = m_folder.File(std::string("ARDE_VEXA_L2P_GA_") + kTime + ".he5");
        Make(m_l2aFile, 4, {1, 2, 3, 17, 18, 19, 20, 26});
        Make(m_l2pFile, 8, {0, 1, 2, 3, 4, 5, 6, 24});
        m_l2a = std::make_unique<WvDataSetL2>(2, m_config.c_str());
        m_l2p = std::make_unique<WvDataSetL2>(2, m_config.c_str());
        ASSERT_TRUE(m_l2a->OpenDataSet(m_l2aFile.c_str(), 4));
        ASSERT_TRUE(m_l2p->OpenDataSet(m_l2pFile.c_str(), 8));

        // Plausible water: reflectances that vary over the window, one pixel
        // masked, one input at fill.
        m_mask.assign(kPixels, 0);
        m_mask[0] = 1;
        for (int band = 0; band < 7; ++band) {
            m_rrs[band].resize(kPixels);
            for (int p = 0; p < kPixels; ++p)
                m_rrs[band][p] = 0.002f + 0.0004f * static_cast<float>((p * (band + 3)) % 11) + 0.001f * (3 - band % 4);
        }
        m_rrs[2][1] = kOceanStepsFill;
        for (int band = 0; band < 3; ++band) {
            m_lw[band].resize(kPixels);
            for (int p = 0; p < kPixels; ++p)
                m_lw[band][p] = 4.0f + 0.5f * static_cast<float>(p % 9) + 6.0f * band;
        }
        m_lw[0][2] = kOceanStepsFill;
        m_start[0] = m_start[1] = 0;
        m_edge[0] = kWidth;
        m_edge[1] = kHeight;
    }

    void TearDown() override { WvDataSet::SetRealTime(0); }

    void Make(const std::string& file, int kind, const std::vector<int>& ids)
    {
        WvDataSetL2 set(1, "");
        set.SetFileName(file.c_str());
        ASSERT_TRUE(set.CreateDataSet(kind, static_cast<int>(ids.size()), ids.data(), 2400, 2900, kWidth, kHeight,
                                      nullptr, nullptr, nullptr))
            << set.GetLastError().GetString();
    }

    // Stores what the earlier steps leave; `skip` an input left out.
    void StoreInputs(int skipRrs = -1)
    {
        ASSERT_TRUE(m_l2a->WriteProductFile(26, nullptr, nullptr, m_mask.data(), ""));
        for (int band = 0; band < 3; ++band)
            ASSERT_TRUE(m_l2a->WriteProductFile(1 + band, nullptr, nullptr, m_lw[band].data(), ""));
        for (int band = 0; band < 7; ++band) {
            if (band != skipRrs) {
                ASSERT_TRUE(m_l2p->WriteProductFile(band, nullptr, nullptr, m_rrs[band].data(), ""));
            }
        }
    }

    std::vector<float> Stored(int id, const char* suffix = "")
    {
        WvDataSetL2 set(3, "");
        if (!set.OpenDataSet(m_l2a->MakeGridFileName(id, suffix, "he5"), 4))
            return {};
        const auto* values = static_cast<const float*>(set.ReadProduct(id, nullptr, nullptr, nullptr));
        return values ? std::vector<float>(values, values + set.GetTotalDim()) : std::vector<float>();
    }

    bool Exists(int id, const char* suffix) { return fs::exists(m_l2a->MakeGridFileName(id, suffix, "he5").GetString()); }

    std::string Parameters(const char* name) { return m_folder.File(name); }

    talvtest::TempFolder m_folder;
    std::string m_config, m_l2aFile, m_l2pFile;
    std::unique_ptr<WvDataSetL2> m_l2a, m_l2p;
    std::vector<unsigned char> m_mask;
    std::vector<float> m_rrs[7];
    std::vector<float> m_lw[3];
    int m_start[2];
    int m_edge[2];
};

// Selected OC3G with the FLU_AREA and OC3G option bits: FLU_AREA is saved
// under its name, OC3G without suffix and under its name, and OC3G's
// attributes are the last written.
TEST_F(OceanSteps, ChlorophyllModesOutputsAndReports)
{
    StoreInputs();
    const auto notices = RunStep<WvProcL2CHL>(Work(3, 0b1001), Parameters("L2ParameterCHL.ini"), m_start, m_edge,
                                          m_l2p.get(), m_l2a.get());
    ASSERT_EQ(notices.size(), 6u);
    EXPECT_EQ(notices.front(), (Notice{2, 0, "[L2 CHL]: Process Started"}));
    EXPECT_EQ(notices.back(), (Notice{0, 1, "[L2 CHL]: Success, Products Generated"}));
    const int c = (kHeight / 2) * kWidth + kWidth / 2;
    CString line;
    line.Format("[L2 CHL]: [ROW]=2 [COL]=3 [c0]=0.366000 [c1]=-3.067000 [c2]=1.930000 [c3]=0.649000 [c4]=-1.532000 "
                "[Rrs2]=%f [Rrs3]=%f [Rrs4]=%f",
                m_rrs[1][c], m_rrs[2][c], m_rrs[3][c]);
    EXPECT_EQ(notices[3].message, line.GetString());

    EXPECT_TRUE(Exists(18, ""));
    EXPECT_TRUE(Exists(18, "FLU_AREA"));
    EXPECT_TRUE(Exists(18, "OC3G"));
    EXPECT_FALSE(Exists(18, "FLU_DIFF"));
    const float oc4[5] = {0.366f, -3.067f, 1.930f, 0.649f, -1.532f};
    const std::vector<float> chl = Stored(18);
    ASSERT_EQ(chl.size(), static_cast<size_t>(kPixels));
    EXPECT_EQ(chl[0], kOceanStepsFill);  // masked
    EXPECT_EQ(chl[1], kOceanStepsFill);  // Rrs490 at fill
    for (int p = 2; p < kPixels; ++p)
        EXPECT_EQ(chl[p], ocean::ChlOC4(oc4, m_rrs[1][p], m_rrs[2][p], m_rrs[3][p], kOceanStepsFill)) << p;
    line.Format("[L2 CHL]: [ROW]=2 [COL]=3 >> [CHL]=%f", chl[c]);
    EXPECT_EQ(notices[4].message, line.GetString());
    EXPECT_EQ(Stored(18, "OC3G"), chl);

    EXPECT_NE(Attribute(m_l2aFile, "CHL Image Pixel Values", "Algorithm").find("\"OC4V4\""), std::string::npos);
}

TEST_F(OceanSteps, ChlorophyllOptionModeOnlyAndMissingInput)
{
    StoreInputs(2);  // no Rrs490
    // An unknown selected mode runs only the option modes and fails.
    auto notices = RunStep<WvProcL2CHL>(Work(7, 0b100000), Parameters("L2ParameterCHL.ini"), m_start, m_edge,
                                    m_l2p.get(), m_l2a.get());
    EXPECT_EQ(notices.back(), (Notice{0, -1, "[L2 CHL]: Failed, None Products Generated"}));
    EXPECT_FALSE(Exists(18, "YOC"));  // YOC needs Rrs490
    EXPECT_EQ(notices[1], (Notice{1, 4, "[L2 CHL]: Failed to Load Image -> L2P_RRS_3"}));

    StoreInputs();
    notices = RunStep<WvProcL2CHL>(Work(7, 0b100000), Parameters("L2ParameterCHL.ini"), m_start, m_edge, m_l2p.get(),
                               m_l2a.get());
    EXPECT_EQ(notices.back(), (Notice{0, -1, "[L2 CHL]: Failed, None Products Generated"}));
    EXPECT_TRUE(Exists(18, "YOC"));
    EXPECT_FALSE(Exists(18, ""));
}

TEST(OceanStepNames, ModeNames)
{
    const char* const chl[] = {"FLU_AREA", "FLU_DIFF", "OC2", "OC3G", "BAND_RATIO_V2010", "YOC", ""};
    for (int mode = 0; mode < 7; ++mode)
        EXPECT_EQ(WvProcL2CHL::GetProcessModeName(mode), chl[mode]);
    EXPECT_EQ(WvProcL2CHL::GetProcessModeName(-1), "");
    EXPECT_EQ(WvProcL2TSS::GetProcessModeName(1), "YOC");
    EXPECT_EQ(WvProcL2TSS::GetProcessModeName(2), "");
    EXPECT_EQ(WvProcL2CDOM::GetProcessModeName(0), "MOON");
    EXPECT_EQ(WvProcL2CDOM::GetProcessModeName(2), "");
    EXPECT_EQ(WvProcL2RI::GetProcessModeName(2), "RCA");
    EXPECT_EQ(WvProcL2RI::GetProcessModeName(3), "");
}

// A force stop ends the step before any product is read or written.
TEST_F(OceanSteps, ForceStopWritesNothing)
{
    StoreInputs();
    WvProcess::SetForceStopFlag(1);
    const auto notices = RunStep<WvProcL2CDOM>(Work(0, 0b10), Parameters("L2ParameterCDOM.ini"), m_start, m_edge,
                                               m_l2p.get(), m_l2a.get());
    WvProcess::SetForceStopFlag(0);
    EXPECT_EQ(notices, (std::vector<Notice>{
                           {2, 0, "[L2 CDOM]: Process Started"},
                           {0, -1, "[L2 CDOM]: Failed, None Products Generated"},
                       }));
    EXPECT_FALSE(Exists(17, ""));
    EXPECT_FALSE(Exists(17, "YOC"));
}

// The attributes name the coefficients each mode used, with their count.
TEST_F(OceanSteps, CdomAndRedTideAttributesAndValues)
{
    StoreInputs();
    auto notices = RunStep<WvProcL2CDOM>(Work(0, 0b10), Parameters("L2ParameterCDOM.ini"), m_start, m_edge, m_l2p.get(),
                                     m_l2a.get());
    EXPECT_EQ(notices.back(), (Notice{0, 1, "[L2 CDOM]: Success, Products Generated"}));
    EXPECT_TRUE(Exists(17, ""));
    EXPECT_TRUE(Exists(17, "YOC"));
    const std::vector<float> cdom = Stored(17);
    ASSERT_EQ(cdom.size(), static_cast<size_t>(kPixels));
    for (int p = 1; p < kPixels; ++p)
        EXPECT_EQ(cdom[p], ocean::CdomMoon(0.2047f, -1.3351f, m_rrs[0][p], m_rrs[3][p], kOceanStepsFill)) << p;
    EXPECT_NE(Attribute(m_l2aFile, "CDOM Image Pixel Values", "CoefficientCount").find("\"4\""), std::string::npos);

    notices = RunStep<WvProcL2RI>(Work(2, 0b011), Parameters("L2ParameterRI.ini"), m_start, m_edge, m_l2a.get());
    EXPECT_EQ(notices.back(), (Notice{0, 1, "[L2 RI]: Success, Products Generated"}));
    EXPECT_TRUE(Exists(19, "BAND_RATIO"));
    EXPECT_TRUE(Exists(19, "EXPONENTIAL"));
    EXPECT_FALSE(Exists(19, "RCA"));
    const float e[4] = {0.6042f, 1.6657f, 0.9212f, 0.2011f};
    const float r[2] = {0.316f, 0.61f};
    const std::vector<float> ri = Stored(19);
    ASSERT_EQ(ri.size(), static_cast<size_t>(kPixels));
    EXPECT_EQ(ri[0], kOceanStepsFill);
    EXPECT_EQ(ri[2], kOceanStepsFill);  // Lw443 at fill
    for (int p = 3; p < kPixels; ++p)
        EXPECT_EQ(ri[p], ocean::RiRca(e, r, m_lw[0][p], kOceanStepsFill)) << p;
    const std::string text = Attribute(m_l2aFile, "RI Image Pixel Values", "Coefficients");
    EXPECT_NE(text.find("[c0]=0.604200\t[c1]=1.665700\t[c2]=0.921200\t[c3]=0.201100\t[r0]=0.316000\t"
                        "[r1]=0.610000"),
              std::string::npos)
        << text;
    EXPECT_NE(Attribute(m_l2aFile, "RI Image Pixel Values", "CoefficientCount").find("\"6\""), std::string::npos);
}

// A BMP as the file holds it, read without FreeImage.
struct Bmp {
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    std::vector<uint32_t> palette;       // 0x00RRGGBB as stored (blue first)
    std::vector<std::vector<uint8_t>> rows;  // top row first
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

Bmp ReadBmp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bmp bmp;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return bmp;
    const uint32_t dataOffset = U32(b, 10);
    const uint32_t headerSize = U32(b, 14);
    bmp.width = static_cast<int32_t>(U32(b, 18));
    bmp.height = static_cast<int32_t>(U32(b, 22));
    bmp.bits = static_cast<uint16_t>(b[28] | b[29] << 8);
    uint32_t colours = U32(b, 46);
    if (colours == 0)
        colours = 1u << bmp.bits;
    for (uint32_t i = 0; i < colours; ++i)
        bmp.palette.push_back(U32(b, 14 + headerSize + 4 * i) & 0xFFFFFF);
    const size_t stride = (static_cast<size_t>(bmp.width) * bmp.bits / 8 + 3) / 4 * 4;
    for (int m = bmp.height - 1; m >= 0; --m)  // bottom line first in the file
        bmp.rows.emplace_back(b.begin() + dataOffset + m * stride, b.begin() + dataOffset + m * stride + bmp.width);
    return bmp;
}

// The picture of a window that does not start at the file's corner and is
// not 4 wide: 8-bit palette, the colour table's colours with the fill
// colour first, width padded with fill pixels, rows top down, the classes
// of the value table.
TEST_F(OceanSteps, SedimentPictureInRealTime)
{
    // A colour file with a palette that tells every entry apart.
    WvDataParmColorTable colours(m_config + "/TALV_color.ini", 1);
    WvParmColorTable* table = colours.GetProductTable("TSS Image Pixel Values");
    ASSERT_NE(table, nullptr);
    for (DWORD i = 0; i < 256; ++i)
        table->SetColor(i, RGB(i, 255 - i, (i * 7) & 0xFF));
    table->SetFillInfo(kOceanStepsFill, RGB(1, 2, 3));
    ASSERT_TRUE(colours.Export((m_config + "/TALV_color.ini").c_str()));

    // Sediment between 1 and 10 and beyond: YOC over a range of Rrs555.
    for (int p = 0; p < kPixels; ++p) {
        m_rrs[2][p] = 0.005f;
        m_rrs[3][p] = 0.004f + 0.0002f * static_cast<float>(p);
        m_rrs[4][p] = 0.005f;
    }
    m_rrs[3][kPixels - 1] = 0.05f;  // above 10
    StoreInputs();
    WvDataSet::SetRealTime(1);
    int start[2] = {2, 1};
    int edge[2] = {5, 4};
    const auto notices = RunStep<WvProcL2TSS>(Work(1, 0b01), Parameters("L2ParameterTSS.ini"), start, edge, m_l2p.get(),
                                          m_l2a.get());
    ASSERT_EQ(notices.back(), (Notice{0, 1, "[L2 TSS]: Success, Products Generated"}));

    const std::string path = m_l2a->MakeGridFileName(20, "8BIT", "BMP").GetString();
    const Bmp bmp = ReadBmp(path);
    ASSERT_EQ(bmp.bits, 8);
    EXPECT_EQ(bmp.width, 8);
    EXPECT_EQ(bmp.height, 4);
    ASSERT_EQ(bmp.palette.size(), 256u);
    EXPECT_EQ(bmp.palette[0], 0x010203u);  // the fill colour, as 0x00RRGGBB
    for (uint32_t i = 1; i < 256; ++i)
        ASSERT_EQ(bmp.palette[i], (i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF)) << i;

    std::vector<int> seen(256, 0);
    for (int r = 0; r < edge[1]; ++r) {
        for (int c = 0; c < edge[0]; ++c) {
            const int p = (r + start[1]) * kWidth + c + start[0];  // the file pixel under window pixel (c, r)
            const float tss = ocean::TssYoc(0.649f, 25.623f, 0.646f, m_rrs[2][p], m_rrs[3][p], m_rrs[4][p], kOceanStepsFill);
            const int index = m_mask[p] ? 0 : WvProcL2TSS::GetBmpIndex(tss, kOceanStepsFill);
            EXPECT_EQ(bmp.rows[r][c], index) << r << " " << c;
            ++seen[index];
        }
        for (int c = edge[0]; c < 8; ++c)
            EXPECT_EQ(bmp.rows[r][c], 0);
    }
    int classes = 0;
    for (int i = 1; i < 255; ++i)
        classes += seen[i] > 0;
    EXPECT_GE(classes, 5);  // the window spans several classes
    EXPECT_GT(seen[255], 0);

    // Only the selected mode's save draws; outside real time nothing is drawn.
    EXPECT_FALSE(fs::exists(m_l2a->MakeGridFileName(20, "MOON_8BIT", "BMP").GetString()));
    fs::remove(path);
    WvDataSet::SetRealTime(0);
    RunStep<WvProcL2TSS>(Work(1, 0), Parameters("L2ParameterTSS.ini"), start, edge, m_l2p.get(), m_l2a.get());
    EXPECT_FALSE(fs::exists(path));
    // The step leaves the file attributes to the generator, which writes them after the chain.
    ASSERT_TRUE(m_l2a->WriteFileAttr(2));
    EXPECT_NE(Attribute(m_l2aFile, "TSS Image Pixel Values", "CoefficientCount").find("\"3\""), std::string::npos);
}

// OC3G on the reflectances of a synthetic observation (those a perfect
// atmospheric correction leaves) gives back the planted chlorophyll.
TEST(OceanSyntheticScene, ChlorophyllMatchesThePlantedField)
{
    talvtest::TempFolder folder;
    int status = -1;
    const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", folder.Path(), "--start", "2300", "2900",
                                        "--size", "120", "100", "--time", "20071018030000"},
                                       &status);
    ASSERT_EQ(status, 0) << out;
    WvDataSetL2 truthP(3, ""), truthA(3, "");
    ASSERT_TRUE(truthP.OpenDataSet(folder.File("TRUTH_L2P_GA_20071018030000.he5").c_str(), 8));
    ASSERT_TRUE(truthA.OpenDataSet(folder.File("TRUTH_L2A_GA_20071018030000.he5").c_str(), 4));
    const int n = truthA.GetTotalDim();

    const std::string l2aFile = folder.File("ARDE_VEXA_L2A_GA_20071018030000.he5");
    const std::string l2pFile = folder.File("ARDE_VEXA_L2P_GA_20071018030000.he5");
    {
        WvDataSetL2 a(1, ""), p(1, "");
        a.SetFileName(l2aFile.c_str());
        p.SetFileName(l2pFile.c_str());
        const int aIds[] = {18, 26};
        const int pIds[] = {0, 1, 2, 3, 24};
        ASSERT_TRUE(a.CreateDataSet(4, 2, aIds, 2300, 2900, 120, 100, nullptr, nullptr, nullptr));
        ASSERT_TRUE(p.CreateDataSet(8, 5, pIds, 2300, 2900, 120, 100, nullptr, nullptr, nullptr));
    }
    WvDataSetL2 l2a(2, ""), l2p(2, "");
    ASSERT_TRUE(l2a.OpenDataSet(l2aFile.c_str(), 4));
    ASSERT_TRUE(l2p.OpenDataSet(l2pFile.c_str(), 8));
    ASSERT_TRUE(l2a.WriteProductFile(26, nullptr, nullptr, truthA.ReadProduct(26, nullptr, nullptr, nullptr), ""));
    for (int band = 1; band < 4; ++band)
        ASSERT_TRUE(l2p.WriteProductFile(band, nullptr, nullptr, truthP.ReadProduct(band, nullptr, nullptr, nullptr), ""));

    int start[2] = {0, 0};
    int edge[2] = {120, 100};
    const auto notices =
        RunStep<WvProcL2CHL>(Work(3, 0), folder.File("L2ParameterCHL.ini"), start, edge, &l2p, &l2a);
    ASSERT_EQ(notices.back(), (Notice{0, 1, "[L2 CHL]: Success, Products Generated"}));

    WvDataSetL2 result(3, "");
    ASSERT_TRUE(result.OpenDataSet(l2a.MakeGridFileName(18, "", "he5"), 4));
    const auto* chl = static_cast<const float*>(result.ReadProduct(18, nullptr, nullptr, nullptr));
    const auto* planted = static_cast<const float*>(truthA.ReadProduct(18, nullptr, nullptr, nullptr));
    const auto* mask = static_cast<const unsigned char*>(truthA.ReadProduct(26, nullptr, nullptr, nullptr));
    ASSERT_NE(chl, nullptr);
    int water = 0;
    for (int p = 0; p < n; ++p) {
        if (mask[p] != 0) {
            EXPECT_EQ(chl[p], kOceanStepsFill) << p;
            continue;
        }
        ++water;
        // Single-precision ratio and logarithm: 0.1 % of the planted value.
        EXPECT_NEAR(chl[p], planted[p], planted[p] * 1e-3f) << p;
    }
    EXPECT_GT(water, n / 4);
}

}  // namespace
