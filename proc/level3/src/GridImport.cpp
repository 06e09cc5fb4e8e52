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
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gridimport {

namespace {

// More than a source's own reading needs (its cells are in shared memory,
// counted before the child starts); a full-size source reads in seconds.
const platform::ContainLimits kReadLimits {std::uint64_t {1} << 30, 180};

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
                   const std::function<bool()>& read, const std::function<void()>& meanwhile)
{
    WvWorkStatOwner* const caller = owner;
    const platform::ContainedRun run = platform::RunContained(
        [&](const std::function<void(const std::string&)>& tell) {
            TextOwner texts(tell);
            owner = &texts;
            return read();
        },
        kReadLimits, [stopFlag] { return Stopped(stopFlag); }, meanwhile);
    for (const std::string& text : run.texts)
        SendText(caller, message, "%s", text.c_str());
    if (!run.failure.empty() && !Stopped(stopFlag))
        SendText(caller, message, "Import failed: reading %s %s", path.GetString(), run.failure.c_str());
    return run.done;
}

GridFloats NewGrid()
{
    return GridFloats(static_cast<float*>(
        platform::AllocateBlock(static_cast<std::size_t>(kWidth) * kHeight * sizeof(float))));
}

namespace {

std::mutex g_keptLock;
GridFloats g_kept;

}  // namespace

ResultGrid::ResultGrid()
{
    {
        const std::lock_guard lock(g_keptLock);
        m_grid = std::move(g_kept);
    }
    if (!m_grid)
        m_grid = NewGrid();
}

ResultGrid::~ResultGrid()
{
    const std::lock_guard lock(g_keptLock);
    if (!g_kept)
        g_kept = std::move(m_grid);
}

const GridLonLat& SystemGridLonLat()
{
    static const GridLonLat grid = [] {
        GridLonLat made{NewGrid(), NewGrid()};
        if (!made.lon || !made.lat)
            return GridLonLat{};
        float* const lons = made.lon.get();
        float* const lats = made.lat.get();
        // Each pixel of a row's western half gives its eastern mirror too.
        platform::ForEachChunk(kHeight, 16, [&](int64_t first, int64_t last) {
            for (int64_t i = first; i < last; ++i)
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
                }
        });
        return made;
    }();
    return grid;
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
struct FileDescriptor {
    explicit FileDescriptor(int opened) : fd(opened) {}
    ~FileDescriptor()
    {
        if (fd >= 0) close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    const int fd;
};

int ReserveRoom(int fd, off_t bytes)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, info.st_size, bytes) == 0)
        return 0;
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? errno : 0;
}

}  // namespace

CString SaveGrid(const CString& folder, const char* prefix, int kind, int id, CTime start, CTime stop,
                 float* grid, const std::function<bool(int first, int last)>& fillRows, CString& error)
{
    std::string base = folder.GetString();
    if (base.back() != '/' && base.back() != '\\') base += '/';
    const std::string name = std::string(prefix) + "_" + start.Format("%Y%m%d%H%M%S").GetString() + ".he5";
    const std::string target = base + name;
    // The staged temporary has the mode of any new file under the umask,
    // and the data set keeps that mode when it builds its own file there.
    platform::StagedFile staged(target);
    if (staged.Error() != 0) {
        error.Format("Cannot create %s: %s", target.c_str(), std::strerror(staged.Error()));
        return CString();
    }
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, CString());
        set.SetCreateInPlace(true);
        const int ids[1] = {id};
        if (!set.CreateBlank(CString(staged.TempPath()), kWidth, kHeight, kind, 1, ids, nullptr, start, start,
                             stop)) {
            error.Format("Cannot write %s: %s", target.c_str(), set.GetLastError().GetString());
            return CString();
        }
        // A descriptor of the file HDF5 made under the temporary's name.
        const FileDescriptor file(open(staged.TempPath().c_str(), O_WRONLY | O_CLOEXEC));
        const int reserved = file.fd < 0 ? errno
                                         : ReserveRoom(file.fd, static_cast<off_t>(kWidth) * kHeight * sizeof(float));
        if (reserved != 0) {
            error.Format("Cannot write %s: %s", target.c_str(), std::strerror(reserved));
            return CString();
        }
        const int band = WvDataSet::ChunkBandRows(kHeight);
        const auto write = [&](int first) {
            int corner[2] = {0, first}, edge[2] = {kWidth, std::min(band, kHeight - first)};
            if (!set.WriteProduct(id, corner, edge, grid + static_cast<std::size_t>(first) * kWidth))
                return false;
            // The disk takes the band now, so that the flush before the
            // rename finds little left to write.
            sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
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
            error.Format("Cannot write %s: %s", target.c_str(), set.GetLastError().GetString());
            return CString();
        }
        if (!filled)
            return CString();
    }
    if (staged.Commit() != 0) {
        error.Format("Cannot put %s in place", target.c_str());
        return CString();
    }
    return CString(target);
}

}  // namespace gridimport
