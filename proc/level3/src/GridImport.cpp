#include "GridImport.h"

#include "WvDataSet/WvDataSetL2.h"

#include <platform/atomicfile.h>
#include <platform/bigblock.h>
#include <platform/contained.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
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
                   const std::function<bool()>& read)
{
    WvWorkStatOwner* const caller = owner;
    const platform::ContainedRun run = platform::RunContained(
        [&](const std::function<void(const std::string&)>& tell) {
            TextOwner texts(tell);
            owner = &texts;
            return read();
        },
        kReadLimits, [stopFlag] { return Stopped(stopFlag); });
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
        // Each chunk of rows keeps its own extent; they are merged after.
        constexpr int64_t kRowsPerChunk = 16;
        struct Extent {
            float minLon = INFINITY, maxLon = -INFINITY, minLat = INFINITY, maxLat = -INFINITY;
        };
        std::vector<Extent> extents((kHeight + kRowsPerChunk - 1) / kRowsPerChunk);
        // Each pixel of a row's western half gives its eastern mirror too.
        platform::ForEachChunk(kHeight, kRowsPerChunk, [&](int64_t first, int64_t last) {
            Extent& e = extents[static_cast<std::size_t>(first / kRowsPerChunk)];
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
                    e.minLon = std::min({e.minLon, lon, mirrored});
                    e.maxLon = std::max({e.maxLon, lon, mirrored});
                    e.minLat = std::min(e.minLat, lat);
                    e.maxLat = std::max(e.maxLat, lat);
                }
        });
        Extent all;
        for (const Extent& e : extents) {
            all.minLon = std::min(all.minLon, e.minLon);
            all.maxLon = std::max(all.maxLon, e.maxLon);
            all.minLat = std::min(all.minLat, e.minLat);
            all.maxLat = std::max(all.maxLat, e.maxLat);
        }
        if (all.minLon <= all.maxLon) {
            made.minLon = all.minLon;
            made.maxLon = all.maxLon;
            made.minLat = all.minLat;
            made.maxLat = all.maxLat;
        }
        return made;
    }();
    return grid;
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
    const GridLonLat& grid = SystemGridLonLat();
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

CString SaveGrid(const CString& folder, const char* prefix, int kind, int id, CTime start, CTime stop,
                 float* grid, CString& error)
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
        const int ids[1] = {id};
        void* const buffers[1] = {grid};
        if (!set.CreateBlank(CString(staged.TempPath()), kWidth, kHeight, kind, 1, ids, buffers, start,
                             start, stop) ||
            !set.CloseFile()) {
            error.Format("Cannot write %s: %s", target.c_str(), set.GetLastError().GetString());
            return CString();
        }
    }
    if (staged.Commit() != 0) {
        error.Format("Cannot put %s in place", target.c_str());
        return CString();
    }
    return CString(target);
}

}  // namespace gridimport
