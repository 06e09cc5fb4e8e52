// What the SST and PAR importers share: the notices to their owner, the
// resampling frame over the system grid and the whole-or-nothing save of
// the resulting grid file.
#pragma once

#include "WvProc/WvLanes4.h"
#include "WvProc/WvWorkStat.h"

#include "WvHdfEos/WvProjTALV.h"

#include <platform/afx.h>
#include <platform/atomicfile.h>
#include <platform/bigblock.h>
#include <platform/contained.h>
#include <platform/parallel.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gridimport {

inline constexpr int kWidth = WvProjTALV::kColumns;
inline constexpr int kHeight = WvProjTALV::kRows;
// Value of a grid pixel without data.
inline constexpr float kFill = -999.0f;

// Formats the text into `message` and sends it to the owner as an error
// notice whose lParam is the message's address (nothing without an owner).
void Send(WvWorkStatOwner* owner, CString& message, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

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
// While an import holds it, it and the grid's positions (SystemGridLonLat)
// are left out of the children forked then (the contained reader touches
// neither): a grid written while a child lives would otherwise be copied
// page by page on its writes, and in a virtual machine that shadows page
// tables even the pages only read fault again after a fork. One grid is
// kept; null when there is no memory.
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
// NaN where a pixel has no earth position; and each row's southernmost
// latitude (+infinity for a row off the earth). Made once per process, as
// imports first ask for its rows, on every processor, and kept: every
// import of the process (SST, PAR) samples the same fixed grid. Null
// arrays when there was no memory for them.
struct GridLonLat {
    GridFloats lon;
    GridFloats lat;
    std::unique_ptr<float[]> south;
};
// The grid with at least rows [first, last) made.
const GridLonLat& SystemGridLonLat(int first, int last);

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
    const GridLonLat& grid = SystemGridLonLat(firstRow, lastRow);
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

// What names a grid file and its one product.
struct GridProduct {
    const char* prefix;
    int kind;
    int id;
};

// A grid file built under a hidden temporary name beside its place and put
// in place by Commit; dropped, leaving nothing behind, unless committed.
// Why a grid file must not be written at target (one of the caller's
// inputs, a file open in its program, a file already there); empty when it
// may.
using TargetCheck = std::function<std::string(const std::string& target)>;

class GridFile {
public:
    // Fills the grid band by band with fillRows(first, last) and writes it
    // as the one product of a file named "<prefix>_<start %Y%m%d%H%M%S>.he5"
    // in the folder: each band is written, and its pages sent on to the
    // disk, while the next is filled. fillRows returns false when stopped.
    // False with the reason in `error` (empty when stopped); the check
    // refuses the name first.
    bool Build(const CString& folder, const GridProduct& product, CTime start, CTime stop, float* grid,
               const std::function<bool(int first, int last)>& fillRows, CString& error,
               const TargetCheck& check = {});
    // The built file put in place, never over a file of its name: its path,
    // or an empty text with the reason in `error`.
    CString Commit(CString& error);

private:
    std::string m_target;
    std::optional<platform::StagedFile> m_staged;
};

// One end of a source's period as the child read it: the local time of the
// fields, then `days` whole days on (a day of the year counts them from
// 1 January). The caller makes the time: local time takes a lock of the C
// library that another thread of the caller may have held when the child
// was forked, and the child would wait for it for ever.
struct PeriodEnd {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, days = 0;
    CTime Time() const { return CTime(year, month, day, hour, minute, second) + CTimeSpan(days, 0, 0, 0); }
};
struct SourcePeriod {
    PeriodEnd start, stop;
};

// What a contained reading hands over while it reads, in memory shared with
// the child (platform::SharedMemory): the source's period first, then how
// many rows of its block, north row first, are in the caller's cells.
class SourceFeed {
public:
    // In the child.
    void Period(const SourcePeriod& period);
    void RowsRead(int rows) { m_rows.store(rows, std::memory_order_release); }

    // In the caller: waits with the run's wait until `rows` rows (0: the
    // period) are in. False when the child ended, or was ended, before.
    bool WaitRows(int rows, const platform::ContainedWait& wait) const;
    // The rows in so far; -1 before the period.
    int Rows() const { return m_rows.load(std::memory_order_acquire); }
    CTime Start() const { return m_period.start.Time(); }
    CTime Stop() const { return m_period.stop.Time(); }

private:
    SourcePeriod m_period;
    std::atomic<int> m_rows{-1};  // -1 until the period is in
};

// A source's block of rows: the latitude its cell rows count down from, a
// row's height in degrees, the block's first row and its row count.
struct BlockRows {
    float north;
    float stepY;
    int first;
    int count;
    // How many of the block's rows, from its north, Bilinear reads for the
    // grid's rows [first, last): all of them where the grid's positions are
    // not to be had.
    int RowsUnder(int firstRow, int lastRow) const;
};

// Runs in the caller while a contained reading runs, with what the child
// hands over and the run's wait.
using ReadMeanwhile = std::function<void(const SourceFeed& feed, const platform::ContainedWait& wait)>;

// A source read by an outside library, run contained (platform/contained.h):
// a crash, a hang or a runaway allocation of the library on a damaged file
// ends only the reading, told to the owner as a failed import. read runs in
// the child with `owner` pointing to a stand-in that passes its notices
// back; they reach the caller's owner in order. The child shares nothing
// with the caller but memory from platform::SharedMemory: it hands over the
// period and its rows through `feed`, its cells go to memory the caller
// shared. meanwhile, when given, runs in the caller while the child reads.
// True when read returned true; start and stop are then the period.
bool ReadContained(WvWorkStatOwner*& owner, CString& message, int* stopFlag, const CString& path,
                   const std::function<bool(SourceFeed& feed)>& read, const ReadMeanwhile& meanwhile, CTime& start,
                   CTime& stop);

// The grid resampled and saved while its source is read: readContained
// reads the block into the caller's cells in a contained child and runs
// meanwhile. Once the child has handed over the period, the grid is filled
// band by band with resampleRows, each band once the block rows it samples
// are in, and with a folder written as it goes (GridFile::Build); the file
// is put in place when the reading returned true and no stop came. True
// when every row is done and, with a folder, the file is in place at
// `path`; `error` tells a failure of the file, empty when stopped or when
// the reading failed (the contained run tells why).
bool ImportRowsAsRead(int* stopFlag, const std::function<bool(const ReadMeanwhile& meanwhile)>& readContained,
                      const BlockRows& block, const std::function<bool(int first, int last)>& resampleRows,
                      const CString& folder, const GridProduct& product, float* grid, CString& path,
                      CString& error, const TargetCheck& check = {});

// ImportRowsAsRead filling the grid with sample(lon, lat), as ResampleRows.
template <class Sample>
bool ImportAsRead(int* stopFlag, const std::function<bool(const ReadMeanwhile& meanwhile)>& readContained,
                  const BlockRows& block, const Sample& sample, const CString& folder, const GridProduct& product,
                  float* grid, CString& path, CString& error, const TargetCheck& check = {})
{
    const auto resampleRows = [&](int first, int last) { return ResampleRows(stopFlag, grid, first, last, sample); };
    return ImportRowsAsRead(stopFlag, readContained, block, resampleRows, folder, product, grid, path, error, check);
}

}  // namespace gridimport
