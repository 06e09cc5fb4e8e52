// What the SST and PAR importers share: the notices to their owner, the
// resampling frame over the system grid and the whole-or-nothing save of
// the resulting grid file.
#pragma once

#include "WvProc/WvLanes4.h"
#include "WvProc/WvWorkStat.h"

#include "WvHdfEos/WvProjTALV.h"

#include <platform/afx.h>
#include <platform/bigblock.h>
#include <platform/parallel.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace gridimport {

inline constexpr int kWidth = WvProjTALV::kColumns;
inline constexpr int kHeight = WvProjTALV::kRows;
// Value of a grid pixel without data.
inline constexpr float kFill = -999.0f;

// Formats the text into `message` and sends it to the owner as an error
// notice whose lParam is the message's address (nothing without an owner).
void Send(WvWorkStatOwner* owner, CString& message, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// A source read by an outside library, run contained (platform/contained.h):
// a crash, a hang or a runaway allocation of the library on a damaged file
// ends only the reading, told to the owner as a failed import. read runs in
// the child with `owner` pointing to a stand-in that passes its notices
// back; they reach the caller's owner in order. The child shares nothing
// with the caller but memory from platform::SharedMemory: results it must
// hand back (a period, the cells) go there. meanwhile runs in the caller
// while the child reads. True when read returned true.
bool ReadContained(WvWorkStatOwner*& owner, CString& message, int* stopFlag, const CString& path,
                   const std::function<bool()>& read, const std::function<void()>& meanwhile = {});

// True when the caller's stop flag exists and holds 1. The flag may be set
// from another thread while a loop runs.
inline bool Stopped(int* stopFlag)
{
    return stopFlag && std::atomic_ref<int>(*stopFlag).load(std::memory_order_relaxed) == 1;
}

// (int)(v + 0.5): rounds halves up for the positive positions it serves.
inline int Round(float v)
{
    return static_cast<int>(v + 0.5f);
}

// The value scaled, kFill kept.
inline float Scaled(float v, float scale)
{
    return v == kFill ? kFill : v * scale;
}

inline WvFloats4 Scaled(WvFloats4 v, float scale)
{
    return v == kFill ? WvBroadcast(kFill) : v * scale;
}

// Source cells in memory: the block of `columns` x `rows` cells whose
// first is the source's cell (column, row), north row first, of stepX x
// stepY degrees, where x = longitude + 180 and y = north - latitude.
// `missing` is the stored value of a cell without data.
template <class T>
struct SourceCells {
    const T* cells;
    int column, row, columns, rows;
    float stepX, stepY;
    float missing;

    // The value of the cell holding (x, y), or `missing` outside the block.
    float At(float x, float y) const { return Value(Column(x), Row(y)); }

    // Bilinear interpolation at (x, y) between the centres of the four
    // cells around it: the cell boundary nearest to the point lies between
    // them. kFill when one of the four is missing. Each cell index is
    // worked out once, as At would.
    [[gnu::always_inline]] float Bilinear(float x, float y) const
    {
        const float cx = static_cast<float>(Round(x / stepX)) * stepX;
        const float cy = static_cast<float>(Round(y / stepY)) * stepY;
        const float x0 = cx - stepX / 2, x1 = cx + stepX / 2;
        const float y0 = cy - stepY / 2, y1 = cy + stepY / 2;
        const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
        const float s00 = Value(c0, r0), s10 = Value(c1, r0), s01 = Value(c0, r1), s11 = Value(c1, r1);
        if (s00 == missing || s10 == missing || s01 == missing || s11 == missing) return kFill;
        const float top = ((x1 - x) * s00 + (x - x0) * s10) / (x1 - x0);
        const float bottom = ((x1 - x) * s01 + (x - x0) * s11) / (x1 - x0);
        return ((y1 - y) * top + (y - y0) * bottom) / (y1 - y0);
    }

    // Bilinear at four points at once.
    [[gnu::always_inline]] WvFloats4 Bilinear(WvFloats4 x, WvFloats4 y) const
    {
        const WvFloats4 cx =
            __builtin_convertvector(__builtin_convertvector(x / stepX + 0.5f, WvInts4), WvFloats4) * stepX;
        const WvFloats4 cy =
            __builtin_convertvector(__builtin_convertvector(y / stepY + 0.5f, WvInts4), WvFloats4) * stepY;
        const WvFloats4 x0 = cx - stepX / 2, x1 = cx + stepX / 2;
        const WvFloats4 y0 = cy - stepY / 2, y1 = cy + stepY / 2;
        const WvInts4 c0 = Index(x0, stepX, column, columns), c1 = Index(x1, stepX, column, columns);
        const WvInts4 r0 = Index(y0, stepY, row, rows), r1 = Index(y1, stepY, row, rows);
        WvFloats4 s00, s10, s01, s11;
        for (int k = 0; k < 4; ++k) {
            s00[k] = Value(c0[k], r0[k]);
            s10[k] = Value(c1[k], r0[k]);
            s01[k] = Value(c0[k], r1[k]);
            s11[k] = Value(c1[k], r1[k]);
        }
        const WvInts4 absent = (s00 == missing) | (s10 == missing) | (s01 == missing) | (s11 == missing);
        const WvFloats4 top = ((x1 - x) * s00 + (x - x0) * s10) / (x1 - x0);
        const WvFloats4 bottom = ((x1 - x) * s01 + (x - x0) * s11) / (x1 - x0);
        const WvFloats4 value = ((y1 - y) * top + (y - y0) * bottom) / (y1 - y0);
        return absent ? WvBroadcast(kFill) : value;
    }

private:
    // Index in the block along one axis, -1 outside it. Each axis is
    // checked on its own: a point beside the block must not wrap into its
    // next or previous row.
    static int Index(float p, float step, int first, int count)
    {
        if (!(p >= 0.0f)) return -1;
        const int i = static_cast<int>(p / step) - first;
        return i >= 0 && i < count ? i : -1;
    }
    static WvInts4 Index(WvFloats4 p, float step, int first, int count)
    {
        const WvInts4 i = __builtin_convertvector(p / step, WvInts4) - first;
        return ((p >= 0.0f) & (i >= 0) & (i < count)) ? i : WvBroadcast(-1);
    }
    int Column(float x) const { return Index(x, stepX, column, columns); }
    int Row(float y) const { return Index(y, stepY, row, rows); }
    float Value(int c, int r) const
    {
        return c < 0 || r < 0 ? missing : static_cast<float>(cells[static_cast<std::size_t>(r) * columns + c]);
    }
};

// A whole-grid array of floats, not initialised, on large pages where the
// system gives them: its first touch is then some sixty faults where
// small pages take thirty thousand. Null when there is no memory.
struct FreeGrid {
    void operator()(float* grid) const noexcept { platform::FreeBlock(grid); }
};
using GridFloats = std::unique_ptr<float[], FreeGrid>;
GridFloats NewGrid();

// The grid an import fills, handed on to the process's next import when
// done with: a new grid's first touch costs as much as the resampling.
// One grid is kept; null when there is no memory.
class ResultGrid {
public:
    ResultGrid();
    ~ResultGrid();
    ResultGrid(const ResultGrid&) = delete;
    ResultGrid& operator=(const ResultGrid&) = delete;
    float* get() const { return m_grid.get(); }

private:
    GridFloats m_grid;
};

// Longitude and latitude of every pixel of the system grid, row by row;
// NaN where a pixel has no earth position. Made once per process, on every
// processor, and kept: every import of the process (SST, PAR) samples the
// same fixed grid. Null arrays when there was no memory for them.
struct GridLonLat {
    GridFloats lon;
    GridFloats lat;
};
const GridLonLat& SystemGridLonLat();

// The least and greatest longitude and latitude of the system grid's
// pixels, from its edge pixels alone: neither pole lies on the grid, so
// neither coordinate has an extreme inside it. The whole earth when an
// edge pixel has no earth position. Made once per process in a few
// milliseconds, where the whole grid's positions take a second of
// processor time: a source's cells can be chosen and read before those.
struct GridExtent {
    float minLon = -180, maxLon = 180, minLat = -90, maxLat = 90;
};
const GridExtent& SystemGridExtent();

// A block of source cells: its first column and row (north row first) and
// its size.
struct CellBlock {
    int column = 0, row = 0, columns = 0, rows = 0;
};

// The cells Bilinear reads for some pixel of the system grid from a source
// of stepX x stepY degree cells where x = longitude + 180 and y = north -
// latitude, within columns [firstColumn, columns) and rows [0, rows): a
// source needs only these read. Bilinear's arithmetic never decreases as
// x or y grows, so the grid's extent gives the first and last cell. At
// least one cell.
CellBlock GridCells(float north, float stepX, float stepY, int firstColumn, int columns, int rows);

// Fills rows [firstRow, lastRow) of the system grid `out` with
// sample(lon, lat) for each pixel with an earth position, and the fill
// value elsewhere; sample takes floats and WvFloats4 alike (four pixels at
// once). The rows are shared over the processors and the stop flag is
// polled per row. False when stopped.
template <class Sample>
bool ResampleRows(int* stopFlag, float* out, int firstRow, int lastRow, const Sample& sample)
{
    const GridLonLat& grid = SystemGridLonLat();
    std::atomic<bool> stopped{false};
    platform::ForEachChunk(lastRow - firstRow, 16, [&](int64_t first, int64_t last) {
        for (int64_t i = firstRow + first; i < firstRow + last; ++i) {
            if (stopped.load(std::memory_order_relaxed) || Stopped(stopFlag)) {
                stopped = true;
                return;
            }
            float* row = out + i * kWidth;
            if (grid.lon) {
                const float* lon = grid.lon.get() + i * kWidth;
                const float* lat = grid.lat.get() + i * kWidth;
                int j = 0;
                for (; j + 4 <= kWidth; j += 4) {
                    WvFloats4 lons, lats;
                    std::memcpy(&lons, lon + j, sizeof lons);
                    std::memcpy(&lats, lat + j, sizeof lats);
                    const WvFloats4 values = lons != lons ? WvBroadcast(kFill) : sample(lons, lats);
                    std::memcpy(row + j, &values, sizeof values);
                }
                for (; j < kWidth; ++j)
                    row[j] = std::isnan(lon[j]) ? kFill : sample(lon[j], lat[j]);
                continue;
            }
            for (int j = 0; j < kWidth; ++j) {
                float lon = 0, lat = 0;
                row[j] = WvProjTALV::Default_GDij2ll(j, static_cast<int>(i), lon, lat) == 0
                             ? sample(lon, lat)
                             : kFill;
            }
        }
    });
    return !stopped;
}

// Fills the grid band by band with fillRows(first, last) and saves it as
// the one product `id` of a file of `kind` named "<prefix>_<start
// %Y%m%d%H%M%S>.he5" in the folder: each band is written, and its pages
// sent on to the disk, while the next is filled. fillRows returns false
// when stopped. The file is built under a hidden temporary name beside it
// and renamed into place only when complete; on any failure or a stop
// nothing is left behind. The new file's path, or an empty text with the
// reason in `error` (empty when stopped).
CString SaveGrid(const CString& folder, const char* prefix, int kind, int id, CTime start, CTime stop,
                 float* grid, const std::function<bool(int first, int last)>& fillRows, CString& error);

// Resamples the whole grid `out` with sample, as Resample, and with a
// folder saves it as SaveGrid does, band by band as the rows are done.
// True when every row is done (and saved, with a folder; `path` is then
// the file's); `error` tells why not, empty when stopped.
template <class Sample>
bool ResampleAndSave(int* stopFlag, float* out, const Sample& sample, const CString& folder, const char* prefix,
                     int kind, int id, CTime start, CTime stop, CString& path, CString& error)
{
    const auto fill = [&](int first, int last) { return ResampleRows(stopFlag, out, first, last, sample); };
    if (folder.IsEmpty())
        return fill(0, kHeight);
    path = SaveGrid(folder, prefix, kind, id, start, stop, out, fill, error);
    return !path.IsEmpty();
}

}  // namespace gridimport
