// The grid an import saves while its source is read: each band of the grid
// is resampled only once the source rows under it are in, the file is put
// in place only when the reading ended well, and a reading that ends early
// (a crash, a refusal, a stop) leaves nothing behind.
#include "GridImport.h"

#include "level3/ImportTestSupport.h"

#include "WvDataSet/WvDataSet.h"

#include "TalvTest/TestSupport.h"

#include <platform/contained.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <new>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using gridimport::BlockRows;
using gridimport::SourceCells;
using gridimport::SourceFeed;

// Marks the cells of block rows from `first` on as missing.
std::vector<short> WithoutRowsFrom(const std::vector<short>& cells, int columns, int first)
{
    std::vector<short> kept = cells;
    std::fill(kept.begin() + static_cast<std::ptrdiff_t>(first) * columns, kept.end(), short{-32768});
    return kept;
}

// For sources of the real layouts (an SST grid from 80 N, a PAR grid from
// 90 N) at a few cell sizes: resampling a band with every block row past
// RowsUnder missing gives the band bit for bit as with all rows in.
TEST(GridImportRows, EachBandSamplesOnlyTheRowsUnderIt)
{
    struct Source {
        float north, step;
        int firstColumn, columns, rows;
    };
    const Source sources[] = {
        {80.0f, 0.5f, 360, 720, 320},
        {80.0f, 0.05f, 3600, 7200, 3200},
        {90.0f, 1.0f / 24, 0, 8640, 4320},
    };
    const int band = 379;
    std::vector<float> whole(static_cast<size_t>(gridimport::kWidth) * band);
    std::vector<float> part(whole.size());
    for (const Source& s : sources) {
        SCOPED_TRACE(s.step);
        const gridimport::CellBlock block =
            gridimport::GridCells(s.north, s.step, s.step, s.firstColumn, s.columns, s.rows);
        std::vector<short> cells(static_cast<size_t>(block.columns) * block.rows);
        for (size_t k = 0; k < cells.size(); ++k)
            cells[k] = static_cast<short>(1000 + k % 977);
        const BlockRows rows{s.north, s.step, block.row, block.rows};
        const auto cellsOf = [&](const std::vector<short>& values) {
            return SourceCells<short>{values.data(), block.column, block.row, block.columns,
                                      block.rows,    s.step,       s.step,    -32768.0f};
        };
        const auto resample = [&](const std::vector<short>& values, int first, int last, std::vector<float>& out) {
            const SourceCells<short> source = cellsOf(values);
            const auto sample = [source, north = s.north](auto lon, auto lat) {
                return source.Bilinear(lon + 180.0f, north - lat);
            };
            // Rows [first, last) land at the start of out.
            float* const grid = out.data() - static_cast<std::ptrdiff_t>(first) * gridimport::kWidth;
            ASSERT_TRUE(gridimport::ResampleRows(nullptr, grid, first, last, sample));
        };
        int previous = 0;
        for (int first = 0; first < gridimport::kHeight; first += band) {
            const int last = std::min(first + band, gridimport::kHeight);
            const int under = rows.RowsUnder(first, last);
            EXPECT_GE(under, previous) << first;  // the north comes first
            previous = under;
            resample(cells, first, last, whole);
            resample(WithoutRowsFrom(cells, block.columns, under), first, last, part);
            const size_t values = static_cast<size_t>(last - first) * gridimport::kWidth;
            EXPECT_EQ(std::memcmp(whole.data(), part.data(), values * sizeof(float)), 0) << "band from " << first;
        }
        EXPECT_LE(previous, block.rows);
    }
}

// ImportRowsAsRead with a contained child standing in for a source's reader:
// it hands over the period and then its rows in steps.
class GridImportAsRead : public talvtest::TempFolderTest {
protected:
    static constexpr int kBlockRows = 320;
    static constexpr gridimport::GridProduct kProduct{"SST", 15, 0};

    struct Reader {
        int handOver = kBlockRows;  // rows handed over before the end
        bool crashes = false;
        bool returns = true;
    };
    struct Result {
        bool done = false;
        CString path, error;
        std::string failure;
        // Each band's first row, and the rows in when it was resampled.
        std::vector<std::pair<int, int>> bands;
    };

    Result Import(const Reader& reader, int* stopFlag = nullptr)
    {
        Result result;
        platform::SharedMemory memory(sizeof(SourceFeed) + sizeof(std::atomic<int>));
        EXPECT_NE(memory.Data(), nullptr);
        auto* const feed = new (memory.Data()) SourceFeed;
        // Bands resampled so far, for the child to see.
        auto* const resampled = new (static_cast<char*>(memory.Data()) + sizeof(SourceFeed)) std::atomic<int>{0};
        const BlockRows rows{80.0f, 0.5f, 0, kBlockRows};
        const auto resampleRows = [&](int first, int last) {
            result.bands.emplace_back(first, feed->Rows());
            ++*resampled;
            std::fill(m_grid.get() + static_cast<size_t>(first) * gridimport::kWidth,
                      m_grid.get() + static_cast<size_t>(last) * gridimport::kWidth, 21.5f);
            return true;
        };
        const auto readContained = [&](const gridimport::ReadMeanwhile& meanwhile) {
            const auto run = platform::RunContained(
                [&](const auto&) {
                    feed->Period({{2020, 7, 1}, {2020, 7, 2}});
                    for (int done = 16; done <= reader.handOver; done += 16) {
                        // The second half waits for the first band: the
                        // caller must not wait for the whole source.
                        for (int k = 0; done > kBlockRows / 2 && *resampled == 0 && k < 5000; ++k)
                            usleep(1000);
                        usleep(1000);
                        feed->RowsRead(done);
                    }
                    if (reader.crashes)
                        std::raise(SIGSEGV);
                    return reader.returns;
                },
                platform::ContainLimits{}, {},
                [&](const platform::ContainedWait& wait) { meanwhile(*feed, wait); });
            result.failure = run.failure;
            return run.done;
        };
        result.done = gridimport::ImportRowsAsRead(stopFlag, readContained, rows, resampleRows,
                                                   CString(Dir().string()), kProduct, m_grid.get(), result.path,
                                                   result.error);
        return result;
    }

    gridimport::ResultGrid m_grid;
};

TEST_F(GridImportAsRead, BandsWaitForTheirRowsAndTheFileIsPutInPlaceAtTheEnd)
{
    const Result result = Import({});
    ASSERT_TRUE(result.done) << result.error.GetString() << result.failure;
    EXPECT_EQ(result.path.str(), Path("SST_20200701000000.he5"));
    EXPECT_EQ(importtest::Listing(Dir().string()), std::vector<std::string>{"SST_20200701000000.he5"});
    const BlockRows rows{80.0f, 0.5f, 0, kBlockRows};
    ASSERT_FALSE(result.bands.empty());
    int covered = 0;
    for (const auto& [first, in] : result.bands) {
        EXPECT_EQ(first, covered);
        const int last = std::min(first + WvDataSet::ChunkBandRows(gridimport::kHeight), gridimport::kHeight);
        EXPECT_GE(in, rows.RowsUnder(first, last)) << "band from " << first;
        covered = last;
    }
    EXPECT_EQ(covered, gridimport::kHeight);
    // The northern bands did not wait for the whole source.
    EXPECT_LT(result.bands.front().second, kBlockRows);
    const auto grid = importtest::ReadGrid(result.path.str(), 15);
    EXPECT_EQ(grid.front(), 21.5f);
    EXPECT_EQ(grid.back(), 21.5f);
}

TEST_F(GridImportAsRead, AReadingThatEndsEarlyLeavesNothing)
{
    struct Case {
        const char* name;
        Reader reader;
        bool stop;
        std::string failure;
    };
    const Case cases[] = {
        {"the reader dies half way", {kBlockRows / 2, true, true}, false, "ended by signal 11"},
        {"the reader refuses after its last row", {kBlockRows, false, false}, false, ""},
        {"the reader dies after its last row", {kBlockRows, true, true}, false, "ended by signal 11"},
        {"a stop comes while it reads", {kBlockRows, false, true}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int stopFlag = c.stop ? 1 : 0;
        const Result result = Import(c.reader, &stopFlag);
        EXPECT_FALSE(result.done);
        EXPECT_TRUE(result.path.IsEmpty());
        EXPECT_TRUE(result.error.IsEmpty()) << result.error.GetString();
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_TRUE(importtest::Listing(Dir().string()).empty());
    }
}

// Children forked while an import holds its grid get neither the grid nor
// the positions it samples at (the reader touches neither); once the import
// is done, a child forked then has them all again.
TEST(GridImportMemory, KeptFromChildrenOnlyWhileAnImportHoldsIt)
{
    const gridimport::GridLonLat& positions = gridimport::SystemGridLonLat(0, 1);
    ASSERT_TRUE(positions.lon && positions.lat);
    // Whether a child forked now can read the value at `at`.
    const auto childReads = [](const float* at) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGSEGV, SIG_DFL);
            volatile float value = *at;
            (void)value;
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const float* grid = nullptr;
    const float* const lon = positions.lon.get();
    const float* const lat = positions.lat.get();
    {
        const gridimport::ResultGrid held;
        ASSERT_NE(held.get(), nullptr);
        held.get()[0] = 1.0f;
        grid = held.get();
        for (const float* at : {grid, lon, lat})
            EXPECT_FALSE(childReads(at));
    }
    // The grid is kept for the next import: still mapped here.
    for (const float* at : {grid, lon, lat})
        EXPECT_TRUE(childReads(at));
}

}  // namespace
