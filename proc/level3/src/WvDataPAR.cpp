/*
 * Turns the l3m_data image of an HDF4 file into a resampled grid written under an output folder.
 * Par2Vexa works out which block of source cells is needed, has ReadContained fill shared memory
 * with it, and resamples the output in bands as the rows come in. The reading side reports through
 * a SourceFeed, first the period and then the count of rows done. ReadPar and CalcPar do the
 * reading and the resampling as two separate steps on a caller's buffer that holds the whole
 * source. SetSourceSize has to precede the import it is meant for, since the cell steps, the block
 * and the check in CheckSource derive from its counts.
 */
#include "WvProc/WvDataPAR.h"

#include "GridImport.h"
#include "SourceCheck.h"

#include "WvDataSet/WvProductIds.h"
#include "WvHdfEos/WvHdf4.h"

#include <hntdefs.h>
#include <platform/contained.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kDataSet = "l3m_data";
constexpr gridimport::GridProduct kParProduct{"PAR", SUBTYPE_PAR, WvProductId::PAR_PAR};

// The block of `size` cells at `origin` (column, row).
gridimport::SourceCells<float> Cells(const float* buffer, CPoint origin, CSize size, float stepX, float stepY)
{
    return {buffer, origin.x, origin.y, size.cx, size.cy, stepX, stepY, WvDataPAR::kMissing};
}

// The source's value at a grid pixel's longitude and latitude.
auto Sample(const gridimport::SourceCells<float>& cells)
{
    // Turns degrees into distances from the grid's west and north edges: longitude -180, latitude
    // 90 becomes (0, 0), and longitude 0, latitude 0 becomes (180, 90). The cells are captured by
    // copy because the callers pass a temporary; the buffer under them must outlive the lambda.
    return [cells](auto lon, auto lat) { return cells.Bilinear(lon + 180.0f, 90.0f - lat); };
}

}  // namespace

WvDataPAR::WvDataPAR(WvWorkStatOwner* owner, int* stopFlag)
    : m_owner(owner),
      m_stopFlag(stopFlag),
      m_width(gridimport::kWidth),
      m_height(gridimport::kHeight),
      m_start(CTime::GetCurrentTime()),
      m_stop(m_start)
{
}

WvDataPAR::~WvDataPAR() = default;

void WvDataPAR::SetSourceSize(int columns, int rows)
{
    // Both counts are divisors in StepX and StepY, so they must be above zero.
    m_sourceColumns = columns;
    m_sourceRows = rows;
}

// Returns the written path, or an empty string for an empty input path, a failed allocation or an
// import that did not finish.
CString WvDataPAR::Par2Vexa(CString inputPath, CString outputFolder)
{
    if (inputPath.IsEmpty()) return CString();
    // Only the cells the grid's pixels interpolate between are read.
    const gridimport::CellBlock block =
        gridimport::GridCells(90.0f, StepX(), StepY(), 0, m_sourceColumns, m_sourceRows);
    const CPoint origin(block.column, block.row);
    const CSize size(block.columns, block.rows);
    // Widened before multiplying: 50000 x 50000 cells would overflow a 32-bit int.
    const size_t cells = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy);
    // Pages are taken only as the reading fills them.
    const platform::SharedMemory buffer(cells * sizeof(float));
    const gridimport::ResultGrid output;
    if (!buffer.Data() || !output.get()) {
        HandleError("Memory allocation error. (analysed_sst)");
        return CString();
    }
    float* const cellsRead = static_cast<float*>(buffer.Data());
    // The grid is resampled and written while the child reads, each band
    // once the rows under it are in.
    const gridimport::BlockRows rows{90.0f, StepY(), origin.y, size.cy};
    // The origin goes along with the buffer because the block's first cell is seldom cell (0, 0)
    // of the source; sampling positions are still measured from the edges of the whole grid.
    const auto sample = Sample(Cells(cellsRead, origin, size, StepX(), StepY()));
    const auto read = [&](const ReadMeanwhile& meanwhile) {
        return ReadContained(inputPath, cellsRead, origin, size, meanwhile) != 0;
    };
    CString path, error;
    const bool done = gridimport::ImportAsRead(m_stopFlag, read, rows, sample, outputFolder, kParProduct,
                                               output.get(), path, error, m_targetCheck);
    // The error text is told apart from the outcome, so a message is passed on whether or not the
    // import finished.
    if (!error.IsEmpty()) HandleError("%s", error.GetString());
    if (!done) return CString();
    // An import that finished without a path leaves m_outputPath at its earlier value.
    if (!path.IsEmpty()) m_outputPath = path;
    TellSample(output.get());
    return path;
}

int WvDataPAR::CheckSource(const CString& path)
{
    int rank = 0, type = 0;
    long dims[2] = {};
    if (!WvHdf4::ReadImageInfo(path, kDataSet, 2, rank, dims, type)) {
        HandleError("%s", WvHdf4::GetLastError().GetString());
        return 0;
    }
    // HDF4 lists the slowest dimension first, so dims[0] is rows and dims[1] columns. The type
    // must match exactly because the cells are read straight into a float buffer.
    if (rank != 2 || dims[0] != m_sourceRows || dims[1] != m_sourceColumns || type != DFNT_FLOAT32) {
        HandleError("%s is not a %d x %d grid of 32-bit floats: %s", kDataSet, m_sourceColumns,
                    m_sourceRows, path.GetString());
        return 0;
    }
    return 1;
}

// Reads the whole source, so size must equal the counts given to SetSourceSize. The caller's
// buffer is written only after a complete read; on failure it keeps its contents.
int WvDataPAR::ReadPar(CString path, float* buffer, CSize size)
{
    if (path.IsEmpty() || !buffer || size.cx != m_sourceColumns || size.cy != m_sourceRows)
        return 0;
    const size_t bytes = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * sizeof(float);
    // The child cannot fill the caller's ordinary memory, so it reads into shared memory, which is
    // copied afterwards.
    platform::SharedMemory shared(bytes);
    if (!shared.Data()) {
        HandleError("Memory allocation error. (analysed_sst)");
        return 0;
    }
    if (!ReadContained(path, static_cast<float*>(shared.Data()), CPoint(0, 0), size)) return 0;
    std::memcpy(buffer, shared.Data(), bytes);
    return 1;
}

int WvDataPAR::ReadContained(const CString& path, float* shared, CPoint origin, CSize size,
                             const ReadMeanwhile& meanwhile)
{
    std::string why;
    // The file is checked before the HDF4 library is started or opens it; a refusal ends the
    // import with the reason in the message.
    if (!sourcecheck::CheckHdf4(path.str(), &why)) {
        HandleError("Import failed: %s %s", path.GetString(), why.c_str());
        return 0;
    }
    const auto read = [&](gridimport::SourceFeed& feed) { return ReadSource(path, shared, origin, size, feed) != 0; };
    WvHdf4::Start();
    return gridimport::ReadContained(m_owner, m_message, m_stopFlag, path, read, meanwhile, m_start, m_stop) ? 1 : 0;
}

int WvDataPAR::ReadSource(const CString& path, float* buffer, CPoint origin, CSize size,
                          gridimport::SourceFeed& feed)
{
    gridimport::SourcePeriod period;
    if (!CheckSource(path) || !ReadPeriod(path, period)) return 0;
    // The period is sent before any row count, and only once the source's shape and type have been
    // accepted.
    feed.Period(period);
    // The data set has exactly the expected size: a smaller one fails
    // rather than leaving part of the buffer unread. It keeps the north row
    // first: the caller has the rows where the grid starts first.
    constexpr int kBandRows = 256;
    // Reads in bands so that resampling can begin early: 600 rows go as 256, 256 and 88, reported
    // as 256, 512 and 600.
    for (int done = 0; done < size.cy;) {
        const int rows = std::min(kBandRows, size.cy - done);
        // Row first, then column, the reverse of CPoint's x and y.
        long start[2] = {origin.y + done, origin.x};
        long edge[2] = {rows, size.cx};
        float* const band = buffer + static_cast<size_t>(done) * size.cx;
        const size_t bytes = static_cast<size_t>(rows) * static_cast<size_t>(size.cx) * sizeof(float);
        if (!WvHdf4::ReadImage(path, kDataSet, start, edge, band, bytes)) {
            HandleError("%s", WvHdf4::GetLastError().GetString());
            return 0;
        }
        done += rows;
        // A running total, not the size of this band. It must follow the read, since the rows it
        // covers may be resampled from then on.
        feed.RowsRead(done);
    }
    return 1;
}

int WvDataPAR::ReadPeriod(const CString& path, gridimport::SourcePeriod& period)
{
    int16_t startYear = 0, startDay = 0, endYear = 0, endDay = 0;
    int32_t startMillisec = 0, endMillisec = 0;
    struct Attribute {
        const char* name;
        void* value;
        size_t bytes;
    };
    const Attribute attributes[] = {
        {"Start Year", &startYear, sizeof startYear},
        {"Start Day", &startDay, sizeof startDay},
        {"Start Millisec", &startMillisec, sizeof startMillisec},
        {"End Year", &endYear, sizeof endYear},
        {"End Day", &endDay, sizeof endDay},
        {"End Millisec", &endMillisec, sizeof endMillisec},
    };
    // One attribute that cannot be read fails the whole source, before any cells are read.
    for (const Attribute& attribute : attributes) {
        if (!WvHdf4::ReadAttr(path, attribute.name, attribute.value, attribute.bytes)) {
            HandleError("%s", WvHdf4::GetLastError().GetString());
            return 0;
        }
    }
    // The day of the year is given as January 1 plus a number of days: day 1 adds 0, and day 183
    // adds 182, which is July 1 in a leap year.
    period.start = {startYear, 1, 1, 0, 0, 0, startDay - 1};
    period.stop = {endYear, 1, 1, 0, 0, 0, endDay - 1};
    HandleError("start year,day(%d,%d), end year,day(%d,%d)", startYear, startDay, endYear, endDay);
    return 1;
}

// Expects the whole source in buffer, as ReadPar leaves it, and room for m_width x m_height floats
// in out.
int WvDataPAR::CalcPar(float* buffer, float* out)
{
    if (!out || !gridimport::ResampleRows(m_stopFlag, out, 0, m_height,
                                          Sample(Cells(buffer, CPoint(0, 0), CSize(m_sourceColumns, m_sourceRows),
                                                       StepX(), StepY()))))
        return 0;
    TellSample(out);
    return 1;
}

void WvDataPAR::TellSample(const float* out)
{
    // Takes the middle pixel of the row-by-row grid: 8 columns by 4 rows would give row 2, column
    // 4, index 20.
    const int row = m_height / 2, column = m_width / 2;
    m_sample.Format("[ROW]=%d [COL]=%d >> [PAR]=%f", row, column,
                    static_cast<double>(out[static_cast<size_t>(row) * m_width + column]));
    HandleError("%s", m_sample.GetString());
}

float WvDataPAR::GetParFromLonLat(float* buffer, float x, float y)
{
    return buffer ? Cells(buffer, CPoint(0, 0), CSize(m_sourceColumns, m_sourceRows), StepX(), StepY()).At(x, y) : kMissing;
}

// Here x and y are already distances in degrees from the west and north edges, as the shift made
// in Sample is not applied. A null buffer gives kFill, where GetParFromLonLat gives kMissing.
float WvDataPAR::GetBilinearInterpolatedPar(float* buffer, float x, float y)
{
    return buffer ? Cells(buffer, CPoint(0, 0), CSize(m_sourceColumns, m_sourceRows), StepX(), StepY()).Bilinear(x, y) : kFill;
}

float WvDataPAR::StepX() const
{
    return 360.0f / static_cast<float>(m_sourceColumns);
}

float WvDataPAR::StepY() const
{
    return 180.0f / static_cast<float>(m_sourceRows);
}

int WvDataPAR::round(float v)
{
    return gridimport::Round(v);
}

int WvDataPAR::IsExit()
{
    return gridimport::Stopped(m_stopFlag) ? 1 : 0;
}

// Carries progress and sample texts as well as failures, so a call does not by itself mean that
// something failed.
void WvDataPAR::HandleError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    gridimport::Send(m_owner, m_message, format, args);
    va_end(args);
}

// The text of the last TellSample call; a failed import leaves it unchanged.
CString WvDataPAR::GetSampleData()
{
    return m_sample;
}
