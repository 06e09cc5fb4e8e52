#include "WvProc/WvDataSST.h"

#include "GridImport.h"
#include "NcFileSize.h"
#include "SourceCheck.h"

#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvUtil.h"

#include <netcdf.h>
#include <platform/contained.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kVariable = "analysed_sst";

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
    if (!ReadContained(inputPath, cellsRead, fileOrigin, size)) return CString();
    if (!Resample(cellsRead, origin, size, output.get(), outputFolder) || outputFolder.IsEmpty()) return CString();
    return m_outputPath;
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

int WvDataSST::ReadContained(const CString& path, short* shared, CPoint origin, CSize count)
{
    std::string why;
    if (!sourcecheck::CheckNetcdf(path.str(), &why)) {
        HandleError("Import failed: %s %s", path.GetString(), why.c_str());
        return 0;
    }
    platform::SharedMemory period(2 * sizeof(int64_t));
    auto* const times = static_cast<int64_t*>(period.Data());
    if (!times) return 0;
    // The grid's positions are worked out while the child reads.
    const auto positions = [] { gridimport::SystemGridLonLat(); };
    const bool read = gridimport::ReadContained(m_owner, m_message, m_stopFlag, path, [&] {
        int varid = -1;
        const int ncid = OpenSource(path, varid);
        if (ncid < 0 || !ReadSource(ncid, varid, path, shared, origin, count)) return false;
        times[0] = m_start.GetTime();
        times[1] = m_stop.GetTime();
        return true;
    }, positions);
    if (!read) return 0;
    m_start = CTime(times[0]);
    m_stop = CTime(times[1]);
    return 1;
}

int WvDataSST::OpenSource(const CString& path, int& varid)
{
    int ncid = -1;
    int status = nc_open(path.GetString(), NC_NOWRITE, &ncid);
    if (status != NC_NOERR) {
        HandleError("%s: %s", nc_strerror(status), path.GetString());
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
    if (least < 0 || stat(path.GetString(), &info) != 0 || info.st_size < least) {
        HandleError("File is cut short (%lld of %lld bytes): %s",
                    static_cast<long long>(info.st_size), static_cast<long long>(least),
                    path.GetString());
        return fail(-1);
    }
    if (!ReadPeriod(ncid, path)) return fail(-1);
    HandleError("dimensions time=%d, lon=%d, lat=%d,  start date=%s, stop date=%s",
                static_cast<int>(time), static_cast<int>(lon), static_cast<int>(lat),
                m_start.Format("%Y-%m-%d").GetString(), m_stop.Format("%Y-%m-%d").GetString());
    return ncid;
}

int WvDataSST::ReadPeriod(int ncid, const CString& path)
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
    m_start = CTime(date[0][0], date[0][1], date[0][2], clock[0][0], clock[0][1], clock[0][2]);
    m_stop = CTime(date[1][0], date[1][1], date[1][2], clock[1][0], clock[1][1], clock[1][2]);
    return 1;
}

int WvDataSST::ReadSource(int ncid, int varid, const CString& path, short* buffer, CPoint origin,
                          CSize count)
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
        status = storage == NC_CONTIGUOUS ? ReadRowBands(ncid, varid, buffer, origin, count)
                                          : ReadBlock(ncid, varid, buffer, origin, count);
    const int closed = nc_close(ncid);
    if (status == NC_NOERR) status = closed;
    if (status != NC_NOERR) {
        HandleError("%s: %s", nc_strerror(status), path.GetString());
        return 0;
    }
    return IsExit() ? 0 : 1;
}

int WvDataSST::ReadRowBands(int ncid, int varid, short* buffer, CPoint origin, CSize count)
{
    // Whole rows lie one after the other in the file: they are read in
    // bands at the disk's pace, where the block's part of each row alone
    // would be a separate read of the library's smallest read size.
    constexpr int kBandRows = 32;
    const size_t width = static_cast<size_t>(m_sourceColumns);
    std::vector<short> band(width * kBandRows);
    for (int first = 0; first < count.cy; first += kBandRows) {
        if (IsExit()) return NC_NOERR;
        const int rows = std::min(kBandRows, count.cy - first);
        const size_t start[3] = {0, static_cast<size_t>(origin.y + first), 0};
        const size_t edge[3] = {1, static_cast<size_t>(rows), width};
        if (const int status = nc_get_vara_short(ncid, varid, start, edge, band.data()); status != NC_NOERR)
            return status;
        // The file keeps the southernmost row first.
        for (int k = 0; k < rows; ++k)
            std::memcpy(buffer + static_cast<size_t>(count.cy - 1 - first - k) * count.cx,
                        band.data() + k * width + origin.x, static_cast<size_t>(count.cx) * sizeof(short));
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
    return Resample(buffer, CPoint(WindowColumn(m_sourceColumns), 0), size, out, CString());
}

int WvDataSST::Resample(const short* buffer, CPoint origin, CSize size, float* out, const CString& folder)
{
    if (!out) return 0;
    const gridimport::SourceCells<short> cells = Cells(buffer, origin, size, StepX(), StepY());
    const auto sample = [cells](auto lon, auto lat) {
        return gridimport::Scaled(cells.Bilinear(lon + 180.0f, 80.0f - lat), 0.01f);
    };
    CString path, error;
    const bool done = gridimport::ResampleAndSave(m_stopFlag, out, sample, folder, "SST", SUBTYPE_SST,
                                                  WvProductId::SST_SST, m_start, m_stop, path, error);
    if (!error.IsEmpty()) HandleError("%s", error.GetString());
    if (!path.IsEmpty()) m_outputPath = path;
    if (!done) return 0;
    const int row = m_height / 2, column = m_width / 2;
    m_sample.Format("[ROW]=%d [COL]=%d >> [SST]=%f", row, column,
                    static_cast<double>(out[static_cast<size_t>(row) * m_width + column]));
    HandleError("%s", m_sample.GetString());
    return 1;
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
