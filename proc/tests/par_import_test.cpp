// The PAR importer on HDF4 files written here: values against PROJ
// positions and a NumPy bilinear evaluation, and sources of the wrong
// shape or type, without their period or cut short refused with a notice.
#include "WvProc/WvDataPAR.h"

#include "level3/Hdf4Writer.h"
#include "level3/ImportTestSupport.h"

#include "TalvTest/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using importtest::TextOwner;

// A coarse source of the real layout: 1 degree cells, north row first.
constexpr int kParImportColumns = 360, kParImportRows = 180;

std::vector<float> Cells()
{
    std::vector<float> cells(static_cast<size_t>(kParImportColumns) * kParImportRows);
    for (int r = 0; r < kParImportRows; ++r)
        for (int c = 0; c < kParImportColumns; ++c) {
            const double lon = -180.0 + c + 0.5, lat = 90.0 - r - 0.5;
            cells[static_cast<size_t>(r) * kParImportColumns + c] =
                static_cast<float>(40.0 + 20.0 * std::cos(lat * 0.03) * std::sin(lon * 0.11) + (c * 7 + r * 3) % 5);
        }
    cells[54 * kParImportColumns + 310] = -32767.0f;  // 130.5 E, 35.5 N: no data
    return cells;
}

struct Options {
    int rows = kParImportRows;
    int32 type = DFNT_FLOAT32;
    bool startDay = true;
};

void MakeParSource(const std::string& path, const Options& options = {})
{
    importtest::Hdf4Writer file(path);
    std::vector<float> cells = Cells();
    cells.resize(static_cast<size_t>(kParImportColumns) * options.rows, 1.0f);
    std::vector<double> wide(cells.begin(), cells.end());
    if (options.type == DFNT_FLOAT64)
        file.DataSet("l3m_data", DFNT_FLOAT64, options.rows, kParImportColumns, wide.data());
    else
        file.DataSet("l3m_data", DFNT_FLOAT32, options.rows, kParImportColumns, cells.data());
    const int16_t year = 2020, startDay = 183, endDay = 184;
    const int32_t millisec = 0;
    file.Attr("Start Year", DFNT_INT16, 1, &year);
    if (options.startDay) file.Attr("Start Day", DFNT_INT16, 1, &startDay);
    file.Attr("Start Millisec", DFNT_INT32, 1, &millisec);
    file.Attr("End Year", DFNT_INT16, 1, &year);
    file.Attr("End Day", DFNT_INT16, 1, &endDay);
    file.Attr("End Millisec", DFNT_INT32, 1, &millisec);
    ASSERT_TRUE(file.Ok());
}

class ParImport : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        fs::create_directory(Dir() / "out");
        m_out = (Dir() / "out").string();
    }
    TextOwner m_owner;
    std::string m_out;
};

TEST_F(ParImport, GridEqualsBilinearEvaluationAtProjPositions)
{
    const std::string source = Path("par.hdf");
    MakeParSource(source);
    WvDataPAR par(&m_owner, nullptr);
    par.SetSourceSize(kParImportColumns, kParImportRows);
    const CString written = par.Par2Vexa(CString(source), CString(m_out));
    // Day 183 of 2020 is 1 July.
    ASSERT_EQ(written.str(), m_out + "/PAR_20200701000000.he5") << ::testing::PrintToString(m_owner.texts);
    EXPECT_TRUE(m_owner.Has("start year,day(2020,183), end year,day(2020,184)"));
    EXPECT_EQ(importtest::Listing(m_out), std::vector<std::string>{"PAR_20200701000000.he5"});

    importtest::WriteFloats(Path("cells.f32"), Cells());
    auto pixels = importtest::SamplePixels();
    double column = 0, row = 0;
    ASSERT_TRUE(WvProjTALV::LonLatToGrid(130.5, 35.5, column, row));
    for (int d = -300; d <= 300; d += 50)
        pixels.push_back({static_cast<int>(column) + d, static_cast<int>(row) - d / 3});
    importtest::WritePixels(Path("pixels.txt"), pixels);
    ASSERT_EQ(talvtest::RunPython(std::string(LEVEL3_SCRIPT_DIR) + "/grid_oracle.py",
                                  {"bilinear", Path("cells.f32"), "360", "180", "-180", "90", "1", "1",
                                   "-32767", Path("pixels.txt"), Path("expected.txt")}),
              0);
    const auto expected = importtest::ReadNumbers(Path("expected.txt"));
    ASSERT_EQ(expected.size(), pixels.size());
    const auto grid = importtest::ReadGrid(written.str(), 16);
    int missing = 0;
    for (size_t k = 0; k < pixels.size(); ++k) {
        missing += expected[k] == -999.0;
        EXPECT_NEAR(grid[static_cast<size_t>(pixels[k].row) * WvProjTALV::kColumns + pixels[k].column],
                    expected[k], 1e-3)
            << "pixel " << pixels[k].column << "," << pixels[k].row;
    }
    EXPECT_GT(missing, 0);
}

// The import reads only the cells the grid needs; sampling the whole
// source must give the same grid to the bit.
TEST_F(ParImport, GridEqualsSamplingOfTheWholeSource)
{
    const std::string source = Path("par.hdf");
    MakeParSource(source);
    WvDataPAR par(&m_owner, nullptr);
    par.SetSourceSize(kParImportColumns, kParImportRows);
    const CString written = par.Par2Vexa(CString(source), CString(m_out));
    ASSERT_FALSE(written.IsEmpty()) << ::testing::PrintToString(m_owner.texts);

    std::vector<float> cells(static_cast<size_t>(kParImportColumns) * kParImportRows);
    ASSERT_EQ(par.ReadPar(CString(source), cells.data(), CSize(kParImportColumns, kParImportRows)), 1);
    std::vector<float> whole(static_cast<size_t>(WvProjTALV::kColumns) * WvProjTALV::kRows);
    ASSERT_EQ(par.CalcPar(cells.data(), whole.data()), 1);
    const auto grid = importtest::ReadGrid(written.str(), 16);
    ASSERT_EQ(grid.size(), whole.size());
    size_t differing = 0, filled = 0;
    for (size_t k = 0; k < grid.size(); ++k) {
        differing += std::memcmp(&grid[k], &whole[k], sizeof(float)) != 0;
        filled += whole[k] == WvDataPAR::kFill;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(filled, 0u);
}

TEST_F(ParImport, BadSourcesAreRefusedWithANotice)
{
    const std::string shortGrid = Path("short.hdf"), doubles = Path("double.hdf"),
                      noDay = Path("noday.hdf"), cut = Path("cut.hdf");
    MakeParSource(shortGrid, {.rows = kParImportRows - 1});
    MakeParSource(doubles, {.type = DFNT_FLOAT64});
    MakeParSource(noDay, {.startDay = false});
    MakeParSource(cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    for (const auto& [path, expected] : {std::pair{shortGrid, std::string("l3m_data is not a 360 x 180 grid")},
                                         std::pair{doubles, std::string("l3m_data is not a 360 x 180 grid")},
                                         std::pair{noDay, std::string("Start Day")},
                                         std::pair{cut, std::string("cut.hdf")}}) {
        m_owner.texts.clear();
        WvDataPAR par(&m_owner, nullptr);
        par.SetSourceSize(kParImportColumns, kParImportRows);
        EXPECT_TRUE(par.Par2Vexa(CString(path), CString(m_out)).IsEmpty()) << path;
        EXPECT_TRUE(m_owner.Has(expected)) << path << ::testing::PrintToString(m_owner.texts);
        EXPECT_TRUE(m_owner.Has(fs::path(path).filename().string())) << path;
    }
    EXPECT_TRUE(importtest::Listing(m_out).empty());
}

TEST(ParSampling, EastEdgeDoesNotWrapAndMissingCornersGiveFill)
{
    WvDataPAR par(nullptr, nullptr);
    par.SetSourceSize(kParImportColumns, kParImportRows);
    std::vector<float> cells = Cells();
    // x = 360 (180 E) would be column 360, the first cell of the next row.
    EXPECT_EQ(par.GetParFromLonLat(cells.data(), 360.0f, 10.5f), WvDataPAR::kMissing);
    EXPECT_EQ(par.GetParFromLonLat(cells.data(), 359.5f, 10.5f), cells[10 * kParImportColumns + 359]);
    EXPECT_EQ(par.GetBilinearInterpolatedPar(cells.data(), 310.5f + 0.2f, 54.5f + 0.2f), WvDataPAR::kFill);
}

}  // namespace
