#include "GridImport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <platform/atomicfile.h>
#include <platform/bigblock.h>
#include <platform/contained.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <limits>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gridimport {

namespace {

// More than a source's own reading needs (its cells are in shared memory,
// counted before the child starts); a full-size source reads in seconds.
const platform::ContainLimits kReadLimits {std::uint64_t {1} << 30, 180};

constexpr std::size_t kGridBytes = static_cast<std::size_t>(kWidth) * kHeight * sizeof(float);

// The child's owner: every notice's text goes back to the caller.
class TextOwner : public WvWorkStatOwner {
public:
    explicit TextOwner(const std::function<void(const std::string&)>& tell) : m_tell(tell) {}
    LRESULT OnWorkStat(WPARAM, LPARAM lParam) override
    {
        if (lParam != 0)
            m_tell(reinterpret_cast<const CString*>(lParam)->str());
        return 0;
    }

private:
    const std::function<void(const std::string&)>& m_tell;
};

void SendText(WvWorkStatOwner* owner, CString& message, const char* format, ...) __attribute__((format(printf, 3, 4)));
void SendText(WvWorkStatOwner* owner, CString& message, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Send(owner, message, format, args);
    va_end(args);
}

}  // namespace

bool ReadContained(WvWorkStatOwner*& owner, CString& message, int* stopFlag, const CString& path,
                   const std::function<bool(SourceFeed& feed)>& read, const ReadMeanwhile& meanwhile, CTime& start,
                   CTime& stop)
{
    const platform::SharedMemory feedMemory(sizeof(SourceFeed));
    if (!feedMemory.Data())
        return false;
    auto* const feed = new (feedMemory.Data()) SourceFeed;
    WvWorkStatOwner* const caller = owner;
    const platform::ContainedRun run = platform::RunContained(
        [&](const std::function<void(const std::string&)>& tell) {
            TextOwner texts(tell);
            owner = &texts;
            return read(*feed);
        },
        kReadLimits, [stopFlag] { return Stopped(stopFlag); },
        [&](const platform::ContainedWait& wait) {
            if (meanwhile)
                meanwhile(*feed, wait);
        });
    for (const std::string& text : run.texts)
        SendText(caller, message, "%s", text.c_str());
    if (!run.failure.empty() && !Stopped(stopFlag))
        SendText(caller, message, "Import failed: reading %s %s", path.GetString(), run.failure.c_str());
    if (!run.done)
        return false;
    start = feed->Start();
    stop = feed->Stop();
    return true;
}

GridFloats NewGrid()
{
    return GridFloats(static_cast<float*>(platform::AllocateBlock(kGridBytes)));
}

namespace {

std::mutex g_keptLock;
GridFloats g_kept;

// The system grid's positions, their rows made as imports first ask.
GridLonLat& Positions()
{
    static GridLonLat grid = [] {
        GridLonLat made{NewGrid(), NewGrid(), std::unique_ptr<float[]>(new (std::nothrow) float[kHeight])};
        return made.lon && made.lat && made.south ? std::move(made) : GridLonLat{};
    }();
    return grid;
}

std::mutex g_holdersLock;
int g_holders = 0;  // imports holding a result grid

// Only advice: memory copied into a child still works.
void KeepFromChildren(void* block, bool keep)
{
    if (block)
        madvise(block, kGridBytes, keep ? MADV_DONTFORK : MADV_DOFORK);
}

// The positions are left out of children while any import runs: after a
// fork, a virtual machine that shadows page tables faults on every page
// the parent reads again, and the resampling reads them all.
void HoldPositions(bool hold)
{
    const GridLonLat& positions = Positions();
    const std::lock_guard lock(g_holdersLock);
    g_holders += hold ? 1 : -1;
    if (g_holders == (hold ? 1 : 0)) {
        KeepFromChildren(positions.lon.get(), hold);
        KeepFromChildren(positions.lat.get(), hold);
    }
}

}  // namespace

ResultGrid::ResultGrid()
{
    {
        const std::lock_guard lock(g_keptLock);
        m_grid = std::move(g_kept);
    }
    if (!m_grid)
        m_grid = NewGrid();
    KeepFromChildren(m_grid.get(), true);
    HoldPositions(true);
}

ResultGrid::~ResultGrid()
{
    HoldPositions(false);
    KeepFromChildren(m_grid.get(), false);
    const std::lock_guard lock(g_keptLock);
    if (!g_kept)
        g_kept = std::move(m_grid);
}

namespace {

// The rows of `grid` from first to last, on every processor.
void MakeGridRows(const GridLonLat& grid, int firstRow, int lastRow)
{
    float* const lons = grid.lon.get();
    float* const lats = grid.lat.get();
    // Each pixel of a row's western half gives its eastern mirror too.
    platform::ForEachChunk(lastRow - firstRow, 4, [&](int64_t first, int64_t last) {
        for (int64_t i = firstRow + first; i < firstRow + last; ++i) {
            float south = INFINITY;
            for (int j = 0; j <= (kWidth - 1) / 2; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * kWidth + j;
                const std::size_t m = static_cast<std::size_t>(i) * kWidth + (kWidth - 1 - j);
                float lon = 0, mirrored = 0, lat = 0;
                if (WvProjTALV::Default_GDij2llMirrored(j, static_cast<int>(i), lon, mirrored, lat) != 0) {
                    lons[k] = lats[k] = lons[m] = lats[m] = std::numeric_limits<float>::quiet_NaN();
                    continue;
                }
                lons[k] = lon;
                lons[m] = mirrored;
                lats[k] = lats[m] = lat;
                south = std::min(south, lat);
            }
            grid.south[i] = south;
        }
    });
}

}  // namespace

const GridLonLat& SystemGridLonLat(int first, int last)
{
    const GridLonLat& grid = Positions();
    static std::mutex making;
    static std::vector<bool> made(kHeight, false);
    if (!grid.lon)
        return grid;
    const std::lock_guard lock(making);
    // The rows not made yet, in runs.
    for (int i = std::max(first, 0); i < std::min(last, kHeight);) {
        if (made[i]) {
            ++i;
            continue;
        }
        int end = i;
        while (end < std::min(last, kHeight) && !made[end])
            made[end++] = true;
        MakeGridRows(grid, i, end);
        i = end;
    }
    return grid;
}

void SourceFeed::Period(const SourcePeriod& period)
{
    m_period = period;
    m_rows.store(0, std::memory_order_release);
}

bool SourceFeed::WaitRows(int rows, const platform::ContainedWait& wait) const
{
    while (Rows() < rows)
        if (!wait(1))
            return Rows() >= rows;
    return true;
}

int BlockRows::RowsUnder(int firstRow, int lastRow) const
{
    const GridLonLat& grid = SystemGridLonLat(firstRow, lastRow);
    if (!grid.south)
        return count;
    float south = INFINITY;
    for (int i = firstRow; i < lastRow; ++i)
        south = std::min(south, grid.south[i]);
    if (south == INFINITY)
        return 0;
    // Bilinear's cell boundary lies within half a row of the point and it
    // reads the row below that: two rows past the point's own, and one
    // for rounding.
    const int below = static_cast<int>((north - south) / stepY) + 3 - first;
    return std::clamp(below, 0, count);
}

namespace {

// Rows of the grid's positions made at a time while the rows under a band
// are read: a few milliseconds on every processor.
constexpr int kAheadRows = 64;

// ImportRowsAsRead's part in the caller while the child reads.
bool SaveAsRead(const SourceFeed& feed, const platform::ContainedWait& wait, const BlockRows& block,
                const std::function<bool(int first, int last)>& resampleRows, const CString& folder,
                const GridProduct& product, float* grid, GridFile& file, CString& error, const TargetCheck& check)
{
    int ahead = 0;  // the grid's positions are made up to here
    // While the child reads, the processors make the positions of the
    // bands to come.
    const auto waitRows = [&](int rows) {
        for (; feed.Rows() < rows && ahead < kHeight; ahead += kAheadRows)
            SystemGridLonLat(ahead, ahead + kAheadRows);
        return feed.WaitRows(rows, wait);
    };
    if (!waitRows(0))
        return false;
    const auto fill = [&](int first, int last) {
        const int under = block.RowsUnder(first, last);
        ahead = std::max(ahead, last);
        return waitRows(under) && resampleRows(first, last);
    };
    if (folder.IsEmpty())
        return fill(0, kHeight);
    return file.Build(folder, product, feed.Start(), feed.Stop(), grid, fill, error, check);
}

}  // namespace

bool ImportRowsAsRead(int* stopFlag, const std::function<bool(const ReadMeanwhile& meanwhile)>& readContained,
                      const BlockRows& block, const std::function<bool(int first, int last)>& resampleRows,
                      const CString& folder, const GridProduct& product, float* grid, CString& path,
                      CString& error, const TargetCheck& check)
{
    GridFile file;
    bool made = false;
    const bool read = readContained([&](const SourceFeed& feed, const platform::ContainedWait& wait) {
        made = SaveAsRead(feed, wait, block, resampleRows, folder, product, grid, file, error, check);
    });
    if (!read || !made || Stopped(stopFlag))
        return false;
    if (folder.IsEmpty())
        return true;
    path = file.Commit(error);
    return !path.IsEmpty();
}

const GridExtent& SystemGridExtent()
{
    static const GridExtent extent = [] {
        GridExtent e{INFINITY, -INFINITY, INFINITY, -INFINITY};
        const auto add = [&e](int column, int row) {
            float lon = 0, lat = 0;
            if (WvProjTALV::Default_GDij2ll(column, row, lon, lat) != 0)
                return false;
            e.minLon = std::min(e.minLon, lon);
            e.maxLon = std::max(e.maxLon, lon);
            e.minLat = std::min(e.minLat, lat);
            e.maxLat = std::max(e.maxLat, lat);
            return true;
        };
        for (int j = 0; j < kWidth; ++j)
            if (!add(j, 0) || !add(j, kHeight - 1))
                return GridExtent{};
        for (int i = 0; i < kHeight; ++i)
            if (!add(0, i) || !add(kWidth - 1, i))
                return GridExtent{};
        return e;
    }();
    return extent;
}

namespace {

// The first and last cell Bilinear reads along one axis for the points
// from lo to hi, by its own arithmetic.
std::pair<int, int> AxisCells(float lo, float hi, float step)
{
    const float first = static_cast<float>(Round(lo / step)) * step - step / 2;
    const float last = static_cast<float>(Round(hi / step)) * step + step / 2;
    return {static_cast<int>(first / step), static_cast<int>(last / step)};
}

}  // namespace

CellBlock GridCells(float north, float stepX, float stepY, int firstColumn, int columns, int rows)
{
    const GridExtent& grid = SystemGridExtent();
    const auto [west, east] = AxisCells(grid.minLon + 180.0f, grid.maxLon + 180.0f, stepX);
    const auto [top, bottom] = AxisCells(north - grid.maxLat, north - grid.minLat, stepY);
    CellBlock block;
    block.column = std::clamp(west, firstColumn, columns - 1);
    block.columns = std::clamp(east, block.column, columns - 1) - block.column + 1;
    block.row = std::clamp(top, 0, rows - 1);
    block.rows = std::clamp(bottom, block.row, rows - 1) - block.row + 1;
    return block;
}

void Send(WvWorkStatOwner* owner, CString& message, const char* format, va_list args)
{
    message.FormatV(format, args);
    SendWorkStat(owner, WORK_STAT_ERROR, reinterpret_cast<LPARAM>(&message));
}

namespace {

// Takes the disk room for `bytes` more at the end of the file, leaving
// its size: a disk that fills up while HDF5 writes leaves it with chunks
// it can neither write nor drop, and the file cannot be closed. 0, or the
// errno value when there is no room; a file system that cannot reserve
// room is written without.
int ReserveRoom(int fd, off_t bytes)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, info.st_size, bytes) == 0)
        return 0;
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? errno : 0;
}

}  // namespace

bool GridFile::Build(const CString& folder, const GridProduct& product, CTime start, CTime stop, float* grid,
                     const std::function<bool(int first, int last)>& fillRows, CString& error,
                     const TargetCheck& check)
{
    std::string base = folder.GetString();
    if (base.back() != '/' && base.back() != '\\') base += '/';
    m_target = base + product.prefix + "_" + start.Format("%Y%m%d%H%M%S").GetString() + ".he5";
    const std::string& target = m_target;
    if (const std::string refused = check ? check(target) : std::string(); !refused.empty()) {
        error = refused.c_str();
        return false;
    }
    // The staged temporary has the mode of any new file under the umask,
    // and the data set keeps that mode when it builds its own file there.
    platform::StagedFile& staged = m_staged.emplace(target, platform::AtomicWriteOptions{.replace = false});
    if (staged.Error() != 0) {
        error.Format("Cannot create %s: %s", target.c_str(), platform::WriteFailureReason(target, staged.Error()).c_str());
        m_staged.reset();
        return false;
    }
    WvDataSetL2 set(WvDataSet::kModeCreate, CString());
    set.SetCreateInPlace(true);
    const int ids[1] = {product.id};
    if (!set.CreateBlank(CString(staged.TempPath()), kWidth, kHeight, product.kind, 1, ids, nullptr, start,
                         start, stop)) {
        error.Format("Cannot write %s: %s", target.c_str(), staged.AsTarget(set.GetLastError().str()).c_str());
        return false;
    }
    // A descriptor of the file HDF5 made under the temporary's name.
    const platform::InputFile file = platform::InputFile::ForUpdate(staged.TempPath());
    const int reserved = !file.Open() ? file.Error()
                                      : ReserveRoom(file.Descriptor(), static_cast<off_t>(kWidth) * kHeight * sizeof(float));
    if (reserved != 0) {
        error.Format("Cannot write %s: %s", target.c_str(), std::strerror(reserved));
        return false;
    }
    const int band = WvDataSet::ChunkBandRows(kHeight);
    const auto write = [&](int first) {
        int corner[2] = {0, first}, edge[2] = {kWidth, std::min(band, kHeight - first)};
        if (!set.WriteProduct(product.id, corner, edge, grid + static_cast<std::size_t>(first) * kWidth))
            return false;
        // The disk takes the band now, so that the flush before the
        // rename finds little left to write.
        sync_file_range(file.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
        return true;
    };
    bool filled = fillRows(0, std::min(band, kHeight));
    bool written = true;
    for (int first = 0; filled && written && first < kHeight; first += band) {
        // On a thread of its own where one can be had, else in turn.
        std::future<bool> writing = std::async(std::launch::async | std::launch::deferred, write, first);
        const int next = first + band;
        if (next < kHeight)
            filled = fillRows(next, std::min(next + band, kHeight));
        written = writing.get();
    }
    if (!written || (filled && !set.CloseFile())) {
        error.Format("Cannot write %s: %s", target.c_str(), staged.AsTarget(set.GetLastError().str()).c_str());
        return false;
    }
    return filled;
}

CString GridFile::Commit(CString& error)
{
    if (const int failed = m_staged ? m_staged->Commit() : EINVAL; failed != 0) {
        error.Format("Cannot put %s in place: %s", m_target.c_str(), platform::WriteFailureReason(m_target, failed).c_str());
        return CString();
    }
    m_staged.reset();
    return CString(m_target);
}

}  // namespace gridimport
