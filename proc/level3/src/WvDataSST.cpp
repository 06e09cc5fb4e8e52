#include "WvProc/WvDataSST.h"

#include "GridImport.h"
#include "NcFileSize.h"
#include "SourceCheck.h"

#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvUtil.h"

#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/NcDoor.h"

#include <fcntl.h>
#include <hdf5.h>
#include <netcdf.h>
#include <unistd.h>
#include <platform/contained.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kVariable = "analysed_sst";
constexpr gridimport::GridProduct kSstProduct{"SST", SUBTYPE_SST, WvProductId::SST_SST};

// The first source column read: 0 degrees east.
int WindowColumn(int sourceColumns)
{
    return sourceColumns / 2;
}

// The block of `size` cells at `origin` (column, row counted from the north).
gridimport::SourceCells<short> Cells(const short* buffer, CPoint origin, CSize size, float stepX, float stepY)
{
    return {buffer, origin.x, origin.y, size.cx, size.cy, stepX, stepY, WvDataSST::kMissing};
}

// Asks the disk for rows of a variable stored whole in a netCDF-4 file
// before they are read: rows read from the end of a file get none of the
// system's own read-ahead. Knows nothing, and asks nothing, of other files.
class RowPrefetch {
public:
    RowPrefetch(const platform::InputFile& file, const char* variable, size_t rowBytes)
        : m_rowBytes(static_cast<off_t>(rowBytes)), m_fd(file.Descriptor())
    {
        // The library prints nothing for a file that is not HDF5 (classic).
        H5E_auto2_t printer = nullptr;
        void* printerData = nullptr;
        H5Eget_auto2(H5E_DEFAULT, &printer, &printerData);
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        if (hdfeos::HeldIsHdf5(file)) {
            const hid_t opened = hdfeos::OpenHeld(file);
            const hid_t set = opened < 0 ? H5I_INVALID_HID : H5Dopen2(opened, variable, H5P_DEFAULT);
            const haddr_t offset = set < 0 ? HADDR_UNDEF : H5Dget_offset(set);
            if (offset != HADDR_UNDEF) m_offset = static_cast<off_t>(offset);
            if (set >= 0) H5Dclose(set);
            if (opened >= 0) H5Fclose(opened);
        }
        H5Eset_auto2(H5E_DEFAULT, printer, printerData);
    }
    RowPrefetch(const RowPrefetch&) = delete;
    RowPrefetch& operator=(const RowPrefetch&) = delete;

    bool Known() const { return m_offset >= 0; }
    // Rows [first, last) of the variable (its one time step).
    void Ask(int first, int last) const
    {
        if (last > first)
            posix_fadvise(m_fd, m_offset + first * m_rowBytes, (last - first) * m_rowBytes, POSIX_FADV_WILLNEED);
    }

private:
    off_t m_rowBytes;
    off_t m_offset = -1;
    int m_fd;
};

// Degrees Celsius at a grid pixel's longitude and latitude.
auto Sample(const gridimport::SourceCells<short>& cells)
{
    return [cells](auto lon, auto lat) {
        return gridimport::Scaled(cells.Bilinear(lon + 180.0f, 80.0f - lat), 0.01f);
    };
}

}  // namespace

WvDataSST::WvDataSST(WvWorkStatOwner* owner, int* stopFlag)
    : m_owner(owner),
      m_stopFlag(stopFlag),
      m_width(gridimport::kWidth),
      m_height(gridimport::kHeight),
      m_start(CTime::GetCurrentTime()),
      m_stop(m_start)
{
}

WvDataSST::~WvDataSST() = default;

void WvDataSST::SetSourceSize(int columns, int rows)
{
    m_sourceColumns = columns;
    m_sourceRows = rows;
}

CString WvDataSST::Sst2Vexa(CString inputPath, CString outputFolder)
{
    if (inputPath.IsEmpty()) return CString();
    // Only the cells the grid's pixels interpolate between are read.
    const gridimport::CellBlock block =
        gridimport::GridCells(80.0f, StepX(), StepY(), WindowColumn(m_sourceColumns), m_sourceColumns, m_sourceRows);
    const CPoint origin(block.column, block.row);
    const CSize size(block.columns, block.rows);
    const size_t cells = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy);
    // Pages are taken only as the reading fills them.
    const platform::SharedMemory buffer(cells * sizeof(short));
    const gridimport::ResultGrid output;
    if (!buffer.Data() || !output.get()) {
        HandleError("Memory allocation error. (analysed_sst)");
        return CString();
    }
    short* const cellsRead = static_cast<short*>(buffer.Data());
    // The file keeps the southernmost row first.
    const CPoint fileOrigin(origin.x, m_sourceRows - origin.y - size.cy);
    // The grid is resampled and written while the child reads, each band
    // once the rows under it are in.
    const gridimport::BlockRows rows{80.0f, StepY(), origin.y, size.cy};
    const auto sample = Sample(Cells(cellsRead, origin, size, StepX(), StepY()));
    const auto read = [&](const ReadMeanwhile& meanwhile) {
        return ReadContained(inputPath, cellsRead, fileOrigin, size, meanwhile) != 0;
    };
    CString path, error;
    const bool done = gridimport::ImportAsRead(m_stopFlag, read, rows, sample, outputFolder, kSstProduct,
                                               output.get(), path, error, m_targetCheck);
    if (!error.IsEmpty()) HandleError("%s", error.GetString());
    if (!done) return CString();
    if (!path.IsEmpty()) m_outputPath = path;
    TellSample(output.get());
    return path;
}

int WvDataSST::ReadSst(CString path, short* buffer, CPoint origin, CSize count)
{
    if (path.IsEmpty() || !buffer || count.cx <= 0 || count.cy <= 0) return 0;
    const size_t bytes = static_cast<size_t>(count.cx) * static_cast<size_t>(count.cy) * sizeof(short);
    platform::SharedMemory shared(bytes);
    if (!shared.Data()) {
        HandleError("Memory allocation error. (analysed_sst)");
        return 0;
    }
    if (!ReadContained(path, static_cast<short*>(shared.Data()), origin, count)) return 0;
    std::memcpy(buffer, shared.Data(), bytes);
    return 1;
}

int WvDataSST::ReadContained(const CString& path, short* shared, CPoint origin, CSize count,
                             const ReadMeanwhile& meanwhile)
{
    // Opened once: the check and the library read this file, whatever the
    // path names meanwhile (a pipe put there never makes the read wait).
    const platform::InputFile source(path.str());
    std::string why = source.Open() ? std::string() : source.Reason();
    if (!source.Open() || !sourcecheck::CheckNetcdf(source.HeldName(), &why)) {
        HandleError("Import failed: %s %s", path.GetString(), why.c_str());
        return 0;
    }
    m_source = &source;
    const auto read = [&](gridimport::SourceFeed& feed) {
        int varid = -1;
        gridimport::SourcePeriod period;
        const int ncid = OpenSource(path, varid, period);
        if (ncid < 0) return false;
        feed.Period(period);
        return ReadSource(ncid, varid, path, shared, origin, count, feed) != 0;
    };
    // Started here, once, so that no child registers the library's exit
    // work: that takes a lock of the C library another thread may hold at
    // the fork.
    static std::once_flag started;
    std::call_once(started, [] { nc_initialize(); });
    const bool done = gridimport::ReadContained(m_owner, m_message, m_stopFlag, path, read, meanwhile, m_start, m_stop);
    m_source = nullptr;
    return done ? 1 : 0;
}

int WvDataSST::OpenSource(const CString& path, int& varid, gridimport::SourcePeriod& period)
{
    int ncid = -1;
    std::string refusal;
    int status = hdfeos::NcOpenHeld(*m_source, &ncid, &refusal);
    if (status != NC_NOERR) {
        HandleError("%s: %s", refusal.empty() ? nc_strerror(status) : refusal.c_str(), path.GetString());
        return -1;
    }
    const auto fail = [&](int result) {
        nc_close(ncid);
        return result;
    };
    status = nc_inq_varid(ncid, kVariable, &varid);
    if (status != NC_NOERR) {
        HandleError("%s (%s): %s", nc_strerror(status), kVariable, path.GetString());
        return fail(-1);
    }
    int rank = 0;
    int dimIds[NC_MAX_VAR_DIMS] = {};
    nc_type type = 0;
    status = nc_inq_var(ncid, varid, nullptr, &type, &rank, dimIds, nullptr);
    if (status != NC_NOERR) {
        HandleError("%s: %s", nc_strerror(status), path.GetString());
        return fail(-1);
    }
    if (rank != 3) {
        HandleError("Dimensions are wrong. (%s has %d dimensions) %s", kVariable, rank,
                    path.GetString());
        return fail(-1);
    }
    // The variable is (time, lat, lon), whatever order the file defined
    // its dimensions in.
    size_t time = 0, lat = 0, lon = 0;
    if (nc_inq_dimlen(ncid, dimIds[0], &time) != NC_NOERR ||
        nc_inq_dimlen(ncid, dimIds[1], &lat) != NC_NOERR ||
        nc_inq_dimlen(ncid, dimIds[2], &lon) != NC_NOERR || time != 1 ||
        lon != static_cast<size_t>(m_sourceColumns) || lat != static_cast<size_t>(m_sourceRows)) {
        HandleError("Dimensions are wrong. (time=%zu, lon=%zu, lat=%zu) %s", time, lon, lat,
                    path.GetString());
        return fail(-1);
    }
    if (type != NC_SHORT) {
        HandleError("%s is not of 16-bit integers: %s", kVariable, path.GetString());
        return fail(-1);
    }
    struct stat info {};
    const int64_t least = ncsize::LeastClassicSize(ncid);
    if (least < 0 || fstat(m_source->Descriptor(), &info) != 0 || info.st_size < least) {
        HandleError("File is cut short (%lld of %lld bytes): %s",
                    static_cast<long long>(info.st_size), static_cast<long long>(least),
                    path.GetString());
        return fail(-1);
    }
    if (!ReadPeriod(ncid, path, period)) return fail(-1);
    HandleError("dimensions time=%d, lon=%d, lat=%d,  start date=%04d-%02d-%02d, stop date=%04d-%02d-%02d",
                static_cast<int>(time), static_cast<int>(lon), static_cast<int>(lat), period.start.year,
                period.start.month, period.start.day, period.stop.year, period.stop.month, period.stop.day);
    return ncid;
}

int WvDataSST::ReadPeriod(int ncid, const CString& path, gridimport::SourcePeriod& period)
{
    // "start_date" "2020-07-01", "start_time" "00:00:00" and the same for stop.
    char texts[4][100] = {};
    const char* names[4] = {"start_date", "start_time", "stop_date", "stop_time"};
    for (int i = 0; i < 4; ++i) {
        nc_type type = 0;
        size_t length = 0;
        if (nc_inq_att(ncid, NC_GLOBAL, names[i], &type, &length) != NC_NOERR || type != NC_CHAR ||
            length >= sizeof texts[i] ||
            nc_get_att_text(ncid, NC_GLOBAL, names[i], texts[i]) != NC_NOERR) {
            HandleError("time error (%s): %s", names[i], path.GetString());
            return 0;
        }
    }
    int date[2][3] = {}, clock[2][3] = {};
    for (int k = 0; k < 2; ++k) {
        const char* day = texts[2 * k];
        const char* hour = texts[2 * k + 1];
        if (std::strlen(day) < 10 || std::strlen(hour) < 8 ||
            std::sscanf(day, "%d-%d-%d", &date[k][0], &date[k][1], &date[k][2]) != 3 ||
            std::sscanf(hour, "%d:%d:%d", &clock[k][0], &clock[k][1], &clock[k][2]) != 3 ||
            !WvUtil::IsValidTime(date[k][0], date[k][1], date[k][2], clock[k][0], clock[k][1],
                                 clock[k][2])) {
            HandleError("time error: %s", path.GetString());
            return 0;
        }
    }
    period.start = {date[0][0], date[0][1], date[0][2], clock[0][0], clock[0][1], clock[0][2]};
    period.stop = {date[1][0], date[1][1], date[1][2], clock[1][0], clock[1][1], clock[1][2]};
    return 1;
}

int WvDataSST::ReadSource(int ncid, int varid, const CString& path, short* buffer, CPoint origin,
                          CSize count, gridimport::SourceFeed& feed)
{
    if (origin.x < 0 || origin.y < 0 || count.cx <= 0 || count.cy <= 0 ||
        count.cx > m_sourceColumns - origin.x || count.cy > m_sourceRows - origin.y) {
        nc_close(ncid);
        HandleError("Block outside %s: %s", kVariable, path.GetString());
        return 0;
    }
    int storage = NC_CHUNKED;
    int status = nc_inq_var_chunking(ncid, varid, &storage, nullptr);
    if (status == NC_NOERR)
        status = storage == NC_CONTIGUOUS ? ReadRowBands(ncid, varid, buffer, origin, count, feed)
                                          : ReadBlock(ncid, varid, buffer, origin, count);
    const int closed = nc_close(ncid);
    if (status == NC_NOERR) status = closed;
    if (status != NC_NOERR) {
        HandleError("%s: %s", nc_strerror(status), path.GetString());
        return 0;
    }
    if (IsExit()) return 0;
    feed.RowsRead(count.cy);
    return 1;
}

int WvDataSST::ReadRowBands(int ncid, int varid, short* buffer, CPoint origin, CSize count,
                            gridimport::SourceFeed& feed)
{
    // Whole rows lie one after the other in the file: they are read in
    // bands at the disk's pace, where the block's part of each row alone
    // would be a separate read of the library's smallest read size. The
    // file keeps the southernmost row first: where the rows' place in the
    // file is known, the bands are read from its end, each asked of the
    // disk ahead, so that the caller has the north, where the grid starts,
    // first; else in file order, handed over once all are in.
    constexpr int kBandRows = 64;
    const size_t width = static_cast<size_t>(m_sourceColumns);
    const RowPrefetch prefetch(*m_source, kVariable, width * sizeof(short));
    // Not cleared: every read fills what is copied from it.
    const std::unique_ptr<short[]> band(new short[width * kBandRows]);
    for (int done = 0; done < count.cy;) {
        if (IsExit()) return NC_NOERR;
        const int rows = std::min(kBandRows, count.cy - done);
        const int fileRow = prefetch.Known() ? origin.y + count.cy - done - rows : origin.y + done;
        if (prefetch.Known()) prefetch.Ask(std::max(fileRow - kBandRows, origin.y), fileRow);
        const size_t start[3] = {0, static_cast<size_t>(fileRow), 0};
        const size_t edge[3] = {1, static_cast<size_t>(rows), width};
        if (const int status = nc_get_vara_short(ncid, varid, start, edge, band.get()); status != NC_NOERR)
            return status;
        for (int k = 0; k < rows; ++k)
            std::memcpy(buffer + static_cast<size_t>(origin.y + count.cy - 1 - fileRow - k) * count.cx,
                        band.get() + k * width + origin.x, static_cast<size_t>(count.cx) * sizeof(short));
        done += rows;
        if (prefetch.Known()) feed.RowsRead(done);
    }
    return NC_NOERR;
}

int WvDataSST::ReadBlock(int ncid, int varid, short* buffer, CPoint origin, CSize count)
{
    const size_t start[3] = {0, static_cast<size_t>(origin.y), static_cast<size_t>(origin.x)};
    const size_t edge[3] = {1, static_cast<size_t>(count.cy), static_cast<size_t>(count.cx)};
    if (const int status = nc_get_vara_short(ncid, varid, start, edge, buffer); status != NC_NOERR)
        return status;
    // The file keeps the southernmost row first.
    std::vector<short> scratch(static_cast<size_t>(count.cx));
    const size_t rowBytes = scratch.size() * sizeof(short);
    for (int i = 0; i < count.cy / 2; ++i) {
        short* upper = buffer + static_cast<size_t>(i) * count.cx;
        short* lower = buffer + static_cast<size_t>(count.cy - 1 - i) * count.cx;
        std::memcpy(scratch.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, scratch.data(), rowBytes);
    }
    return NC_NOERR;
}

int WvDataSST::CalcSst(short* buffer, CSize size, float* out)
{
    if (!out || !gridimport::ResampleRows(m_stopFlag, out, 0, m_height,
                                          Sample(Cells(buffer, CPoint(WindowColumn(m_sourceColumns), 0), size,
                                                       StepX(), StepY()))))
        return 0;
    TellSample(out);
    return 1;
}

void WvDataSST::TellSample(const float* out)
{
    const int row = m_height / 2, column = m_width / 2;
    m_sample.Format("[ROW]=%d [COL]=%d >> [SST]=%f", row, column,
                    static_cast<double>(out[static_cast<size_t>(row) * m_width + column]));
    HandleError("%s", m_sample.GetString());
}

float WvDataSST::GetSstFromLonLat(short* buffer, CSize size, float x, float y)
{
    return buffer ? Cells(buffer, CPoint(WindowColumn(m_sourceColumns), 0), size, StepX(), StepY()).At(x, y) : kMissing;
}

float WvDataSST::GetBilinearInterpolatedSst(short* buffer, CSize size, float x, float y)
{
    return buffer ? Cells(buffer, CPoint(WindowColumn(m_sourceColumns), 0), size, StepX(), StepY()).Bilinear(x, y) : kFill;
}

float WvDataSST::StepX() const
{
    return 360.0f / static_cast<float>(m_sourceColumns);
}

float WvDataSST::StepY() const
{
    return 160.0f / static_cast<float>(m_sourceRows);
}

int WvDataSST::round(float v)
{
    return gridimport::Round(v);
}

int WvDataSST::IsExit()
{
    return gridimport::Stopped(m_stopFlag) ? 1 : 0;
}

void WvDataSST::HandleError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    gridimport::Send(m_owner, m_message, format, args);
    va_end(args);
}

CString WvDataSST::GetSampleData()
{
    return m_sample;
}
