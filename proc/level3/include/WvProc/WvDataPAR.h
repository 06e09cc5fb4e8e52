// The PAR importer: one level-3 mapped photosynthetically-available-radiation
// file in HDF4 (data set "l3m_data", a global float grid of 1/24 degree
// cells, north row first) resampled by bilinear interpolation onto the
// system grid and stored as the PAR grid file PAR_<start %Y%m%d%H%M%S>.he5
// (kind 16, product 0) that the level-3 preparation copies into the day's
// file. Only the cells the system grid's pixels interpolate between are
// read. Owner notices, the stop flag and the contained reading work as for
// WvDataSST.
#pragma once

#include "WvProc/WvWorkStat.h"

#include <platform/afx.h>
#include <platform/contained.h>

#include <functional>
#include <string>

namespace gridimport {
class SourceFeed;
struct SourcePeriod;
}

class WvDataPAR {
public:
    static constexpr int kSourceColumns = 8640;   // 180 W .. 180 E
    static constexpr int kSourceRows = 4320;      // 90 N .. 90 S
    static constexpr float kMissing = -32767.0f;  // a source cell without data, or outside the grid
    static constexpr float kFill = -999.0f;       // an output pixel without data

    WvDataPAR(WvWorkStatOwner* owner, int* stopFlag);
    virtual ~WvDataPAR();
    WvDataPAR(const WvDataPAR&) = default;
    WvDataPAR& operator=(const WvDataPAR&) = default;

    // A source of the same layout on coarser cells: `columns` cells over
    // 360 degrees and `rows` over 180.
    void SetSourceSize(int columns, int rows);
    // Why the grid file must not be written at a path (empty: it may),
    // asked before anything is written there.
    void SetTargetCheck(std::function<std::string(const std::string& target)> check) { m_targetCheck = std::move(check); }

    // Converts the source file and writes the PAR grid file into the folder;
    // its path, or an empty text when anything failed or the folder is empty.
    CString Par2Vexa(CString inputPath, CString outputFolder);
    // Reads the whole "l3m_data" set, which must be of 32-bit floats and
    // `size` (columns, rows), into the buffer, and the period attributes.
    // 1 on success.
    int ReadPar(CString path, float* buffer, CSize size);
    // Fills the whole system grid `out` from the source; 1, or 0 when stopped.
    int CalcPar(float* buffer, float* out);
    // x = longitude + 180, y = 90 - latitude (degrees): the source cell's
    // value there, or kMissing outside the grid.
    float GetParFromLonLat(float* buffer, float x, float y);
    // Bilinear interpolation between the centres of the four cells around
    // (x, y); kFill when one of them is missing.
    float GetBilinearInterpolatedPar(float* buffer, float x, float y);
    static int round(float v);
    int IsExit();
    void HandleError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "[ROW]=.. [COL]=.. >> [PAR]=.." of the grid's centre pixel after CalcPar.
    CString GetSampleData();

    CTime GetStartTime() const { return m_start; }
    CTime GetStopTime() const { return m_stop; }
    CString GetMessage() const { return m_message; }

private:
    // The shape and type of "l3m_data" against the expected size, before
    // anything is allocated for it; 1 when they match, else 0 after telling why.
    int CheckSource(const CString& path);
    // The pre-checks, then ReadSource in a contained child (a crash or
    // runaway of the HDF4 library on a damaged file fails the import,
    // nothing more); shared is memory the child can write
    // (platform::SharedMemory). Keeps the period. meanwhile, when given,
    // runs in the caller while the child reads, with what the child hands
    // over as it reads. 1 on success.
    using ReadMeanwhile = std::function<void(const gridimport::SourceFeed&, const platform::ContainedWait&)>;
    int ReadContained(const CString& path, float* shared, CPoint origin, CSize size,
                      const ReadMeanwhile& meanwhile = {});
    // CheckSource, the period attributes and the block of `size` cells at
    // `origin` (column, row) of the data set, in this process, handing the
    // period and then the rows over to feed as they are in.
    int ReadSource(const CString& path, float* buffer, CPoint origin, CSize size, gridimport::SourceFeed& feed);
    // The period attributes, given in period. 1 on success.
    int ReadPeriod(const CString& path, gridimport::SourcePeriod& period);
    // Tells the grid's centre pixel of out (the sample data).
    void TellSample(const float* out);
    // Degrees per source cell.
    float StepX() const;
    float StepY() const;

    WvWorkStatOwner* m_owner;
    int* m_stopFlag;
    std::function<std::string(const std::string& target)> m_targetCheck;
    int m_width;
    int m_height;
    CTime m_start;
    CTime m_stop;
    CString m_outputPath;
    CString m_message;
    CString m_sample;
    int m_sourceColumns = kSourceColumns;
    int m_sourceRows = kSourceRows;
};
