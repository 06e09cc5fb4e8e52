// The daily SST importer on netCDF files made here by ncgen: values against
// PROJ positions and a NumPy bilinear evaluation, files of the wrong shape,
// cut short or with a bad period refused, the west of 0 degrees never
// wrapping, and the output file whole or absent.
#include "WvProc/WvDataSST.h"

#include "level3/ImportTestSupport.h"

#include "TalvTest/TestSupport.h"

#include <hdf5.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using importtest::TextOwner;
namespace fs = std::filesystem;

// A coarse source of the real layout: 0.5 degree cells.
constexpr int kColumns = 720, kRows = 320;
constexpr short kMissing = -32768;

struct Period {
    const char* startDate = "2020-07-01";
    const char* startTime = "00:00:00";
    const char* stopDate = "2020-07-02";
};

// The stored value of cell (column, row counted from the north): a smooth
// field with a ripple, so wrong cells or weights show, and a few cells
// without data in the system grid's area.
short Cell(int column, int row)
{
    if ((column == 620 && row == 90) || (column == 600 && row == 100)) return kMissing;
    const double lon = -180.0 + 0.5 * (column + 0.5), lat = 80.0 - 0.5 * (row + 0.5);
    return static_cast<short>(1500.0 + 800.0 * std::sin(lon * 0.07) * std::cos(lat * 0.05) +
                              (column * 37 + row * 11) % 50);
}

// Writes the CDL of a source with the variable (time, lat, lon) over
// dimensions defined as time, lon, lat, south row first as in the real
// files, and turns it into netCDF with ncgen; `chunks` (netCDF-4 only)
// stores the variable in chunks of that many rows and columns.
void MakeSource(const std::string& path, int columns, int rows, const Period& period, bool withData,
                const char* kind = "classic", int chunks = 0)
{
    std::ostringstream cdl;
    cdl << "netcdf sst {\ndimensions:\n time = 1 ;\n lon = " << columns << " ;\n lat = " << rows
        << " ;\nvariables:\n short analysed_sst(time, lat, lon) ;\n"
        << "  analysed_sst:_FillValue = -32768s ;\n";
    if (chunks > 0)
        cdl << "  analysed_sst:_Storage = \"chunked\" ;\n  analysed_sst:_ChunkSizes = 1, " << chunks << ", "
            << chunks << " ;\n";
    cdl << " :start_date = \"" << period.startDate << "\" ;\n :start_time = \"" << period.startTime
        << "\" ;\n :stop_date = \"" << period.stopDate << "\" ;\n :stop_time = \"00:00:00\" ;\n";
    if (withData) {
        cdl << "data:\n analysed_sst =";
        for (int fileRow = 0; fileRow < rows; ++fileRow)
            for (int c = 0; c < columns; ++c)
                cdl << (fileRow || c ? "," : "") << (c % 20 == 0 ? "\n" : " ")
                    << Cell(c, rows - 1 - fileRow);
        cdl << " ;\n";
    }
    cdl << "}\n";
    talvtest::WriteText(path + ".cdl", cdl.str());
    int code = -1;
    talvtest::RunProgram({"ncgen", "-k", kind, "-o", path, path + ".cdl"}, &code);
    ASSERT_EQ(code, 0);
    fs::remove(path + ".cdl");
}

class SstImport : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        fs::create_directory(Dir() / "out");
        m_out = (Dir() / "out").string();
    }
    WvDataSST Importer(int* stop = nullptr)
    {
        WvDataSST sst(&m_owner, stop);
        sst.SetSourceSize(kColumns, kRows);
        return sst;
    }

    TextOwner m_owner;
    std::string m_out;
};

TEST_F(SstImport, GridEqualsBilinearEvaluationAtProjPositions)
{
    const std::string source = Path("sst.nc");
    MakeSource(source, kColumns, kRows, {}, true);
    WvDataSST sst = Importer();
    const CString written = sst.Sst2Vexa(CString(source), CString(m_out));
    ASSERT_EQ(written.str(), m_out + "/SST_20200701000000.he5") << ::testing::PrintToString(m_owner.texts);
    EXPECT_EQ(importtest::Listing(m_out), std::vector<std::string>{"SST_20200701000000.he5"});
    EXPECT_TRUE(m_owner.Has("dimensions time=1, lon=720, lat=320,  start date=2020-07-01, stop date=2020-07-02"));
    EXPECT_EQ(sst.GetSampleData().Left(23), CString("[ROW]=2842 [COL]=2783 >"));

    // The oracle sees the source north row first, in degrees Celsius.
    std::vector<float> cells(static_cast<size_t>(kColumns) * kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const short v = Cell(c, r);
            cells[static_cast<size_t>(r) * kColumns + c] = v == kMissing ? -32768.0f : v * 0.01f;
        }
    importtest::WriteFloats(Path("cells.f32"), cells);
    auto pixels = importtest::SamplePixels();
    // And pixels at an empty cell (130.125 E, 34.75 N) and around it.
    double column = 0, row = 0;
    ASSERT_TRUE(WvProjTALV::LonLatToGrid(130.125, 34.75, column, row));
    for (int d = -150; d <= 150; d += 25)
        pixels.push_back({static_cast<int>(column) + d, static_cast<int>(row) + d / 2});
    importtest::WritePixels(Path("pixels.txt"), pixels);
    ASSERT_EQ(talvtest::RunPython(std::string(LEVEL3_SCRIPT_DIR) + "/grid_oracle.py",
                                  {"bilinear", Path("cells.f32"), "720", "320", "-180", "80", "0.5",
                                   "0.5", "-32768", Path("pixels.txt"), Path("expected.txt")}),
              0);
    const auto expected = importtest::ReadNumbers(Path("expected.txt"));
    ASSERT_EQ(expected.size(), pixels.size());

    const auto grid = importtest::ReadGrid(written.str(), 15);
    int missing = 0;
    for (size_t k = 0; k < pixels.size(); ++k) {
        const float got = grid[static_cast<size_t>(pixels[k].row) * WvProjTALV::kColumns + pixels[k].column];
        missing += expected[k] == -999.0;
        EXPECT_NEAR(got, expected[k], 2e-3) << "pixel " << pixels[k].column << "," << pixels[k].row;
    }
    EXPECT_GT(missing, 0);  // the planted empty cells reach some samples
    EXPECT_LT(missing, static_cast<int>(pixels.size()) / 4);
}

// The import reads only the cells the grid needs; sampling the whole
// eastern half must give the same grid to the bit, whether the file keeps
// its rows whole or in chunks.
TEST_F(SstImport, GridEqualsSamplingOfTheWholeEasternHalf)
{
    for (const int chunks : {0, 37}) {
        SCOPED_TRACE(chunks);
        const std::string source = Path("sst" + std::to_string(chunks) + ".nc");
        MakeSource(source, kColumns, kRows, {}, true, "nc4", chunks);
        const std::string header = talvtest::RunProgram({"ncdump", "-hs", source});
        EXPECT_NE(header.find(chunks ? "_Storage = \"chunked\"" : "_Storage = \"contiguous\""), std::string::npos)
            << header;
        const std::string folder = Path("out" + std::to_string(chunks));
        fs::create_directory(folder);
        WvDataSST sst = Importer();
        const CString written = sst.Sst2Vexa(CString(source), CString(folder));
        ASSERT_FALSE(written.IsEmpty()) << ::testing::PrintToString(m_owner.texts);

        const CSize half(kColumns / 2, kRows);
        std::vector<short> cells(static_cast<size_t>(half.cx) * half.cy);
        ASSERT_EQ(sst.ReadSst(CString(source), cells.data(), CPoint(kColumns / 2, 0), half), 1);
        std::vector<float> whole(static_cast<size_t>(WvProjTALV::kColumns) * WvProjTALV::kRows);
        ASSERT_EQ(sst.CalcSst(cells.data(), half, whole.data()), 1);
        const auto grid = importtest::ReadGrid(written.str(), 15);
        ASSERT_EQ(grid.size(), whole.size());
        size_t differing = 0, filled = 0;
        for (size_t k = 0; k < grid.size(); ++k) {
            differing += std::memcmp(&grid[k], &whole[k], sizeof(float)) != 0;
            filled += whole[k] == WvDataSST::kFill;
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(filled, 0u);
        EXPECT_LT(filled, grid.size() / 4);
    }
}

TEST_F(SstImport, WestOfZeroIsOutsideTheWindowOnEveryRow)
{
    WvDataSST sst = Importer();
    // The eastern half: 360 columns from 0 E; plant a value in the last
    // column of row 4 (179.75 E), which a wrapped index from 0.25 W on
    // row 5 would hit.
    const CSize size(360, kRows);
    std::vector<short> buffer(static_cast<size_t>(size.cx) * size.cy, 2150);
    buffer[4 * 360 + 359] = 1234;
    const float yRow5 = 5 * 0.5f + 0.25f;
    EXPECT_EQ(sst.GetSstFromLonLat(buffer.data(), size, 180.0f - 0.25f, yRow5), WvDataSST::kMissing);
    EXPECT_EQ(sst.GetSstFromLonLat(buffer.data(), size, 180.0f + 179.75f, 4 * 0.5f + 0.25f), 1234.0f);
    EXPECT_EQ(sst.GetSstFromLonLat(buffer.data(), size, 180.0f + 10.0f, -0.1f), WvDataSST::kMissing);
    EXPECT_EQ(sst.GetSstFromLonLat(buffer.data(), size, 180.0f + 10.0f, 160.1f), WvDataSST::kMissing);
    // Interpolating at 0 E needs a western cell: no data, not a far one.
    EXPECT_EQ(sst.GetBilinearInterpolatedSst(buffer.data(), size, 180.0f, yRow5), WvDataSST::kFill);
    EXPECT_FLOAT_EQ(sst.GetBilinearInterpolatedSst(buffer.data(), size, 190.0f, yRow5) * 0.01f, 21.5f);
}

TEST_F(SstImport, BadSourcesAreRefusedNamingTheFile)
{
    struct Case {
        const char* name;
        std::string expected;
    };
    // The full size (lazily stored by netCDF-4) one row short.
    const std::string shortGrid = Path("short_grid.nc");
    MakeSource(shortGrid, 36000, 15999, {}, false, "nc4");
    // A classic file cut in half, as an interrupted download leaves it.
    const std::string cut = Path("cut.nc");
    MakeSource(cut, kColumns, kRows, {}, true);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    // A netCDF-4 file cut short.
    const std::string cut4 = Path("cut4.nc");
    MakeSource(cut4, kColumns, kRows, {}, true, "nc4");
    fs::resize_file(cut4, fs::file_size(cut4) * 2 / 3);
    const std::string badDate = Path("bad_date.nc");
    MakeSource(badDate, kColumns, kRows, {.startDate = "2020-7-01"}, false);

    for (const auto& [path, sourceSize, expected] :
         {std::tuple{shortGrid, 0, std::string("Dimensions are wrong. (time=1, lon=36000, lat=15999) ") + shortGrid},
          std::tuple{cut, 1, std::string("File is cut short")},
          std::tuple{cut4, 1, std::string("cut4.nc")},
          std::tuple{badDate, 1, std::string("time error")},
          std::tuple{Path("absent.nc"), 1, std::string("absent.nc")}}) {
        m_owner.texts.clear();
        WvDataSST sst(&m_owner, nullptr);
        if (sourceSize) sst.SetSourceSize(kColumns, kRows);
        EXPECT_TRUE(sst.Sst2Vexa(CString(path), CString(m_out)).IsEmpty()) << path;
        EXPECT_TRUE(m_owner.Has(expected)) << path << ::testing::PrintToString(m_owner.texts);
        EXPECT_TRUE(m_owner.Has(fs::path(path).filename().string())) << path;
    }
    EXPECT_TRUE(importtest::Listing(m_out).empty());
}

// An imported grid gets the mode any new file gets under the umask, as the
// level-2 products beside it do, not a private temporary's.
TEST_F(SstImport, GridGetsTheUmaskMode)
{
    const std::string source = Path("sst.nc");
    MakeSource(source, kColumns, kRows, {}, true);
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const std::string folder = Path(mask == 022 ? "umask022" : "umask077");
        fs::create_directory(folder);
        const talvtest::ScopedUmask scoped(mask);
        WvDataSST sst = Importer();
        const CString written = sst.Sst2Vexa(CString(source), CString(folder));
        ASSERT_FALSE(written.IsEmpty()) << ::testing::PrintToString(m_owner.texts);
        struct stat st {};
        ASSERT_EQ(stat(written.GetString(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
        EXPECT_EQ(importtest::Listing(folder), std::vector<std::string>{"SST_20200701000000.he5"});
    }
}

TEST_F(SstImport, FailedRenameLeavesNothingAndFails)
{
    const std::string source = Path("sst.nc");
    MakeSource(source, kColumns, kRows, {}, true);
    // A folder where the file should go cannot be replaced by it: refused
    // before anything is written.
    fs::create_directory(m_out + "/SST_20200701000000.he5");
    fs::create_directory(m_out + "/SST_20200701000000.he5/x");
    WvDataSST sst = Importer();
    EXPECT_TRUE(sst.Sst2Vexa(CString(source), CString(m_out)).IsEmpty());
    EXPECT_TRUE(m_owner.Has("Cannot create " + m_out + "/SST_20200701000000.he5"))
        << ::testing::PrintToString(m_owner.texts);
    EXPECT_EQ(importtest::Listing(m_out), std::vector<std::string>{"SST_20200701000000.he5"});
    EXPECT_TRUE(fs::is_directory(m_out + "/SST_20200701000000.he5"));
}

TEST_F(SstImport, StopFlagOrEmptyFolderWritesNothing)
{
    const std::string source = Path("sst.nc");
    MakeSource(source, kColumns, kRows, {}, true);
    int stop = 1;
    WvDataSST stopped = Importer(&stop);
    EXPECT_TRUE(stopped.Sst2Vexa(CString(source), CString(m_out)).IsEmpty());
    WvDataSST noFolder = Importer();
    EXPECT_TRUE(noFolder.Sst2Vexa(CString(source), CString()).IsEmpty());
    EXPECT_TRUE(importtest::Listing(m_out).empty());

    // A stop once the source is read: the file under way is dropped.
    struct StopOnRead : TextOwner {
        LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
        {
            TextOwner::OnWorkStat(wParam, lParam);
            if (Has("dimensions time=1")) stop = 1;
            return 0;
        }
        int stop = 0;
    } owner;
    WvDataSST late(&owner, &owner.stop);
    late.SetSourceSize(kColumns, kRows);
    EXPECT_TRUE(late.Sst2Vexa(CString(source), CString(m_out)).IsEmpty());
    EXPECT_TRUE(owner.Has("dimensions time=1")) << ::testing::PrintToString(owner.texts);
    EXPECT_FALSE(owner.Has("Cannot")) << ::testing::PrintToString(owner.texts);
    EXPECT_TRUE(importtest::Listing(m_out).empty());
}

// On a disk without room for the grid (a small tmpfs in a mount namespace
// of a child process of its own) the import fails with the system's
// reason and leaves nothing open in HDF5 and no file; the same process
// then imports into a folder with room, and HDF5 closes without complaint.
TEST_F(SstImport, FullDiskFailsLeavesNothingAndTheNextImportWorks)
{
    const std::string source = Path("sst.nc");
    MakeSource(source, kColumns, kRows, {}, true);
    const std::string small = Path("small"), roomy = Path("roomy");
    fs::create_directory(small);
    fs::create_directory(roomy);
    // Exit codes of the child: which step went wrong.
    enum : int { kFine = 0, kNoNamespace = 10, kFullSucceeded, kNoReason, kLeftovers, kLeftOpen, kNextFailed };
    const std::string errors = Path("stderr.txt");
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log < 0 || dup2(log, STDERR_FILENO) < 0) _exit(kNoNamespace + 100);
        // A third of the grid's bytes.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=40m") != 0)
            _exit(kNoNamespace);
        // No file or part of one stays open (HDF-EOS5 keeps a few datatypes
        // of every file it makes, whatever happens to the file).
        constexpr unsigned kHeld = H5F_OBJ_FILE | H5F_OBJ_DATASET | H5F_OBJ_GROUP | H5F_OBJ_ATTR;
        TextOwner owner;
        WvDataSST full(&owner, nullptr);
        full.SetSourceSize(kColumns, kRows);
        if (!full.Sst2Vexa(CString(source), CString(small)).IsEmpty()) _exit(kFullSucceeded);
        if (!owner.Has("No space left on device")) _exit(kNoReason);
        if (!importtest::Listing(small).empty()) _exit(kLeftovers);
        if (H5Fget_obj_count(H5F_OBJ_ALL, kHeld) != 0) _exit(kLeftOpen);
        WvDataSST next(&owner, nullptr);
        next.SetSourceSize(kColumns, kRows);
        if (next.Sst2Vexa(CString(source), CString(roomy)).IsEmpty()) _exit(kNextFailed);
        // Not exit(): the parent's threads (a writer's) are not in this process.
        H5close();
        _exit(kFine);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), kFine);
    EXPECT_EQ(talvtest::ReadText(errors), "");
    EXPECT_EQ(importtest::Listing(roomy), std::vector<std::string>{"SST_20200701000000.he5"});
}

}  // namespace
