// The dust step on a synthetic observation of 120 x 120 pixels with the
// table maker's tables, in every mode: AOT and FMF read back from the
// level-2 files by h5dump, fill where the mosaic of cells does not reach;
// the extra saves of option bits; failures that must fail the step; the
// private temporary folder gone after every run.
#include "WvProc/WvProcL2Dust.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 120;
const char* const kTime = "20071018030000";

// The FMF values a cell can carry.
bool IsFineModeFraction(float v)
{
    for (int k = 0; k <= 8; ++k)
        if (std::abs(v - (0.15f + 0.1f * k)) < 1e-5f)
            return true;
    return false;
}

class DustStep : public talvtest::TempFolderTest {
protected:
    // The window: its first column and row in the grid, and its side.
    struct Window {
        int x, y, size;
    };
    explicit DustStep(Window window = {2300, 2900, kSize}) : m_window(window), m_edge{window.size, window.size} {}

    void SetUp() override
    {
        const std::string size = std::to_string(m_window.size);
        const std::string out =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--start", std::to_string(m_window.x),
                                  std::to_string(m_window.y), "--size", size, size, "--time", kTime});
        ASSERT_NE(out.find(".he5"), std::string::npos) << out;
        ASSERT_NE(talvtest::RunProgram({MAKE_DUST_TABLES, "--out", Path("aux/dust")}).find("trans_ori.data"),
                  std::string::npos);
        ASSERT_TRUE(m_l1b.OpenDataSet(Path(std::string("ARDE_VEXA_L1B_GA_") + kTime + ".he5").c_str(), 1))
            << m_l1b.GetLastError().GetString();
        // The geometry set as the geometry step leaves it; without a land
        // mask of the file's own, which a read would take in place of a
        // missing stored one.
        const int geometryIds[] = {16, 17};
        ASSERT_TRUE(m_l2p.CreateDataSet(Dir().c_str(), m_l1b.GetFileNameTime(), 0, 8, 2, geometryIds, &m_l1b, 1, nullptr))
            << m_l2p.GetLastError().GetString();
        const size_t n = static_cast<size_t>(m_window.size) * m_window.size;
        std::vector<float> lat(n), lon(n);
        std::vector<unsigned char> land(n), mask(n, 0);
        ASSERT_TRUE(m_l2p.GetLatLonDegree(lat.data(), lon.data(), m_start, m_edge));
        ASSERT_TRUE(m_l2p.GetLandMask(land.data(), Dir().c_str(), m_start, m_edge));
        ASSERT_TRUE(m_l2p.WriteProductFile(16, m_start, m_edge, lon.data(), ""));
        ASSERT_TRUE(m_l2p.WriteProductFile(17, m_start, m_edge, lat.data(), ""));
        ASSERT_TRUE(m_l2p.WriteProductFile(18, m_start, m_edge, land.data(), ""));
        const int l2aIds[] = {22, 23, 26};
        ASSERT_TRUE(m_l2a.CreateDataSet(Dir().c_str(), m_l1b.GetFileNameTime(), 0, 4, 3, l2aIds, &m_l1b, 1, nullptr))
            << m_l2a.GetLastError().GetString();
        ASSERT_TRUE(m_l2a.WriteProductFile(26, m_start, m_edge, mask.data(), ""));
        m_fill = m_l2a.GetProductFillValueF(22);
        fs::create_directories(Path("tmp"));
        m_tables.m_strMergedLut = Path("aux/dust/LUT_merge.data").c_str();
        m_tables.m_strRayleighLut = Path("aux/dust/LUT_ray.data").c_str();
        m_tables.m_strTransmittance = Path("aux/dust/trans_ori.data").c_str();
    }

    std::vector<Notice> Run(int mode, int optionMask = 0, std::function<void(WPARAM, WvProcess*)> then = {})
    {
        tagWvParmWork work;
        work.processMode = mode;
        work.optionMask = optionMask;
        RecordingOwner owner;
        owner.then = then;
        {
            WvProcL2Dust step(&owner, &work);
            step.Create(8, m_window.size, m_window.size, Path("L2ParameterDUST.ini").c_str(),
                        Path("L2ParameterRRS.ini").c_str(),
                        &m_l1b, &m_l2a, nullptr, &m_l2p, m_start, m_edge, m_tables, Path("tmp").c_str());
            step.Start();
            EXPECT_TRUE(owner.WaitForExit(std::chrono::seconds(300)));
            DWORD exitCode = 1;
            step.Stop(exitCode);
        }
        // Nothing of the run stays in the temporary folder.
        EXPECT_TRUE(fs::is_empty(Path("tmp")));
        return owner.Notices();
    }

    // The product as h5dump reads it from its level-2 file.
    std::vector<float> Stored(int id, const char* suffix = "")
    {
        return Dump(m_l2a.MakeGridFileName(id, suffix, "he5").GetString(), id);
    }
    std::vector<float> Dump(const std::string& file, int id)
    {
        const std::string field = id == 22 ? "DUST AOT Image Pixel Values" : "DUST FMF Image Pixel Values";
        const std::string raw = Path("dump.bin");
        fs::remove(raw);
        talvtest::RunProgram({"h5dump", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/" + field, "-b", "LE", "-o", raw,
                              file});
        std::ifstream in(raw, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }

    const Window m_window;
    int m_start[2] = {0, 0};
    int m_edge[2];
    WvDataSetL1B m_l1b{3};
    WvDataSetL2 m_l2p{1, ""};
    WvDataSetL2 m_l2a{1, ""};
    WvDustParam m_tables;
    float m_fill = 0.0f;
};

bool Has(const std::vector<Notice>& notices, const std::string& text)
{
    return std::any_of(notices.begin(), notices.end(),
                       [&](const Notice& n) { return n.message.find(text) != std::string::npos; });
}

}  // namespace

// Every mode: cells of water get an AOT and an FMF together; pixels the
// mosaic does not cover keep fill (block 16: 7 cells of 16 pixels reach
// column and row 112 of 120), never a made-up 0.
TEST_F(DustStep, EveryModeWritesAotAndFmf)
{
    const struct {
        int mode;
        int covered;  // pixels across and down that have a cell
    } cases[] = {{0, 120}, {1, 120}, {2, 120}, {3, 120}, {4, 112}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        const std::vector<Notice> notices = Run(c.mode);
        ASSERT_EQ(notices.back(), (Notice{0, 1, "[L2 DUST]: Success, Products Generated"}));
        const std::vector<float> aot = Stored(22), fmf = Stored(23);
        ASSERT_EQ(aot.size(), static_cast<size_t>(kSize * kSize));
        ASSERT_EQ(fmf.size(), aot.size());
        const std::vector<float> truth = Dump(Path(std::string("TRUTH_L2A_GA_") + kTime + ".he5"), 22);
        ASSERT_EQ(truth.size(), aot.size());
        int retrieved = 0, outside = 0, odd = 0;
        double error = 0.0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float a = aot[y * kSize + x], f = fmf[y * kSize + x];
                if (x >= c.covered || y >= c.covered) {
                    outside += a != m_fill || f != m_fill;
                    continue;
                }
                if ((a == m_fill) != (f == m_fill))
                    ++odd;
                if (a == m_fill)
                    continue;
                ++retrieved;
                error += std::abs(a - truth[y * kSize + x]);
                odd += !std::isfinite(a) || a < -0.5f || a > 5.0f || !IsFineModeFraction(f);
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(odd, 0);
        EXPECT_GT(retrieved, kSize * kSize / 4);
        // The planted aerosol (one model of the observation's own) against
        // the tables' models: the band-8 optical thickness within 0.03 on
        // average.
        EXPECT_LT(error / std::max(retrieved, 1), 0.03);
        RecordProperty("mean_abs_aot_error_mode_" + std::to_string(c.mode), std::to_string(error / std::max(retrieved, 1)));
        EXPECT_TRUE(Has(notices, "numOfPieceL: "));
        EXPECT_TRUE(Has(notices, "[ROW]=60 [COL]=60 [AOT]="));
        EXPECT_TRUE(Has(notices, "[ROW]=60 [COL]=60 [FMF]="));
    }
}

// Selected mode 2 with its own option bit and the bit of mode 4: the
// selected products without suffix and again as "8X8", mode 4's as "16X16".
TEST_F(DustStep, OptionBitsSaveUnderTheModeName)
{
    const std::vector<Notice> notices = Run(2, (1 << 2) | (1 << 4));
    ASSERT_EQ(notices.back(), (Notice{0, 1, "[L2 DUST]: Success, Products Generated"}));
    for (int id : {22, 23}) {
        const std::vector<float> plain = Stored(id), named = Stored(id, "8X8"), other = Stored(id, "16X16");
        ASSERT_EQ(plain.size(), static_cast<size_t>(kSize * kSize));
        EXPECT_EQ(plain, named);
        ASSERT_EQ(other.size(), plain.size());
        EXPECT_NE(other, plain);  // 16 x 16 blocks: another picture, fill from column 112
        EXPECT_EQ(other[kSize - 1], m_fill);
    }
    EXPECT_FALSE(fs::exists(m_l2a.MakeGridFileName(22, "4X4", "he5").GetString()));
}

// What must fail the step, reported, with nothing left in the temporary folder.
TEST_F(DustStep, FailuresFailTheStep)
{
    const std::string fmfFile = m_l2a.MakeGridFileName(WvProductId::L2A_DUST_FMF, "", "he5").GetString();
    const std::string landFile = m_l2p.MakeGridFileName(WvProductId::L2P_LANDMASK, "", "he5").GetString();
    const std::string latFile = m_l2p.MakeGridFileName(WvProductId::L2P_LAT, "", "he5").GetString();
    const std::string lonFile = m_l2p.MakeGridFileName(WvProductId::L2P_LON, "", "he5").GetString();
    const struct {
        const char* what;
        std::function<void()> before, after;
        const char* report;
    } cases[] = {
        {"an empty table path", [&] { m_tables.m_strRayleighLut = ""; },
         [&] { m_tables.m_strRayleighLut = Path("aux/dust/LUT_ray.data").c_str(); }, "Dust table path is empty"},
        {"a table of the wrong size", [&] { fs::resize_file(Path("aux/dust/trans_ori.data"), 1532); },
         [&] { ASSERT_NE(talvtest::RunProgram({MAKE_DUST_TABLES, "--out", Path("aux/dust")}), ""); },
         "The size of file is differ from the size of array"},
        {"the land mask missing", [&] { fs::rename(landFile, landFile + ".aside"); },
         [&] { fs::rename(landFile + ".aside", landFile); }, "L2P_LANDMASK"},
        // Latitude and longitude are read in stripes beside the angles.
        {"the latitude missing", [&] { fs::rename(latFile, latFile + ".aside"); },
         [&] { fs::rename(latFile + ".aside", latFile); }, "L2P_LAT"},
        {"the longitude cut short", [&] {
             fs::copy_file(lonFile, lonFile + ".aside");
             fs::resize_file(lonFile, fs::file_size(lonFile) / 2);
         }, [&] { fs::rename(lonFile + ".aside", lonFile); }, "L2P_LON"},
        // A folder where the FMF file must go: the FMF write fails.
        {"the FMF write failing", [&] {
             fs::remove(fmfFile);
             fs::create_directories(fmfFile + "/x");
         }, [&] { fs::remove_all(fmfFile); },
         "L2A_DUST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const std::vector<Notice> notices = Run(3);
        c.after();
        EXPECT_EQ(notices.back(), (Notice{0, -1, "[L2 DUST]: Failed, None Products Generated"}));
        EXPECT_TRUE(Has(notices, c.report));
    }
}

TEST_F(DustStep, LevelTwoSetWithoutTheAotProduct)
{
    fs::create_directories(Path("other"));
    WvDataSetL2 l2a(1, "");
    const int ids[] = {23, 26};
    ASSERT_TRUE(l2a.CreateDataSet(Path("other").c_str(), m_l1b.GetFileNameTime(), 0, 4, 2, ids, &m_l1b, 1, nullptr));
    tagWvParmWork work;
    work.processMode = 3;
    RecordingOwner owner;
    {
        WvProcL2Dust step(&owner, &work);
        step.Create(8, kSize, kSize, Path("L2ParameterDUST.ini").c_str(), "", &m_l1b, &l2a, nullptr, &m_l2p, m_start,
                    m_edge, m_tables, Path("tmp").c_str());
        step.Start();
        ASSERT_TRUE(owner.WaitForExit());
        DWORD exitCode = 1;
        step.Stop(exitCode);
    }
    const std::vector<Notice> notices = owner.Notices();
    EXPECT_TRUE(Has(notices, "L2A_DUST_AOT"));
    EXPECT_EQ(notices.back(), (Notice{0, -1, "[L2 DUST]: Failed, None Products Generated"}));
}

// A stop in the middle of the angles (latitude, longitude and bands still
// being read beside them) or of the pieces: the step fails, saves nothing
// and leaves no temporary file behind.
TEST_F(DustStep, ForceStopDuringThePieces)
{
    const struct {
        const char* at;
        const char* never;  // a later stage's message
    } cases[] = {{"Calculate satellite angle", "Calculate std"}, {"Make ref_3", "Make ref_4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        const std::vector<Notice> notices = Run(1, 0, [&](WPARAM, WvProcess* step) {
            if (step->GetErrorMessage().str().find(c.at) != std::string::npos)
                WvProcess::SetForceStopFlag(1);
        });
        WvProcess::SetForceStopFlag(0);
        EXPECT_EQ(notices.back(), (Notice{0, -1, "[L2 DUST]: Failed, None Products Generated"}));
        EXPECT_FALSE(Has(notices, c.never));
        EXPECT_FALSE(fs::exists(m_l2a.MakeGridFileName(22, "", "he5").GetString()));
    }
}

namespace {

// A coastal window with dust among the clouds on the rows of one block of 12.
class DustStepCoastal : public DustStep {
protected:
    DustStepCoastal() : DustStep({2780, 2128, 256}) {}

    // AOT and FMF of a block-12 run over the level-1B as it is now.
    std::vector<float> Products()
    {
        const std::string l1b = m_l1b.GetFileName().GetString();
        EXPECT_TRUE(m_l1b.OpenDataSet(l1b.c_str(), 1)) << m_l1b.GetLastError().GetString();
        const std::vector<Notice> notices = Run(3);
        EXPECT_EQ(notices.back(), (Notice{0, 1, "[L2 DUST]: Success, Products Generated"}));
        std::vector<float> both = Stored(22);
        const std::vector<float> fmf = Stored(23);
        both.insert(both.end(), fmf.begin(), fmf.end());
        return both;
    }
    // Rows [first, end) of a band (product id) of the level-1B file set.
    void SetRows(int product, int first, int end, const char* how)
    {
        ASSERT_EQ(talvtest::RunPython(L1B_ROWS_SCRIPT, {m_l1b.GetFileName().GetString(), std::to_string(product),
                                                         std::to_string(first), std::to_string(end), how}),
                  0);
    }
};

}  // namespace

// Rows 100-101 of one band missing (its fill): those pixels are not usable,
// whichever band it is, read by the mask's tests or only for the cell
// means. The products are then those of the same observation with the
// pixels rejected as bright in band 3: no cell outside block rows 96-107
// changes, and the cells there hold fill or the means of the usable pixels.
TEST_F(DustStepCoastal, APixelMissingABandsRadianceIsNotUsable)
{
    const std::string l1b = m_l1b.GetFileName().GetString();
    fs::copy_file(l1b, Path("whole.he5"));
    const std::vector<float> whole = Products();
    const size_t n = whole.size() / 2, w = m_window.size;
    ASSERT_EQ(n, w * w);
    // Cells retrieved on those rows, dust among them: else nothing is checked.
    int retrieved = 0;
    for (size_t p = 96 * w; p < 108 * w; p += 12)
        retrieved += whole[p] != m_fill;
    ASSERT_GT(retrieved, 5);

    SetRows(2, 100, 102, "bright");  // band 3
    const std::vector<float> bright = Products();
    int changed = 0;
    for (size_t p = 0; p < 2 * n; ++p) {
        const size_t row = (p % n) / w;
        if (row < 96 || row >= 108) {
            ASSERT_EQ(bright[p], whole[p]) << p;
        }
        changed += bright[p] != whole[p];
    }

    for (int product : {4, 1, 7}) {  // bands 5 (a dust test's), 2 (the means' only), 8 (the uniformity's)
        SCOPED_TRACE(testing::Message() << "band " << product + 1);
        fs::remove(l1b);
        fs::copy_file(Path("whole.he5"), l1b);
        SetRows(product, 100, 102, "fill");
        const std::vector<float> missing = Products();
        for (size_t p = 0; p < 2 * n; ++p) {
            const size_t row = (p % n) / w;
            if (product != 7 || row < 96 || row >= 108) {
                ASSERT_EQ(missing[p], bright[p]) << p % w << "," << row << (p < n ? " AOT" : " FMF");
            }
            if (p >= n && missing[p] != m_fill) {
                ASSERT_TRUE(IsFineModeFraction(missing[p])) << p % w << "," << row;
            }
        }
    }
    RecordProperty("values_changed_by_the_unusable_rows", std::to_string(changed));
}
