// The daily sea-surface-temperature importer: one global daily SST grid in
// netCDF (variable "analysed_sst", 16-bit hundredths of a degree Celsius on
// 0.01 degree cells from 80 S to 80 N, south row first) resampled by
// bilinear interpolation onto the system grid and stored as the SST grid
// file SST_<start %Y%m%d%H%M%S>.he5 (kind 15, product 0) that the level-3
// preparation copies into the day's file. Only the cells of the eastern
// hemisphere the system grid's pixels interpolate between are read: the
// grid lies there.
//
// Runs in the caller's thread; the netCDF library reads in a child process
// of its own, so a damaged source fails the import and nothing else. Texts go to the owner as WM_WORK_STAT with
// wParam 1 and lParam the address of the message (a CString); a caller's
// stop flag holding 1 ends the work without a file.
#pragma once

#include "WvProc/WvWorkStat.h"

#include <platform/afx.h>
#include <platform/contained.h>
#include <platform/inputfile.h>

#include <functional>
#include <string>

namespace gridimport {
class SourceFeed;
struct SourcePeriod;
}

class WvDataSST {
public:
    static constexpr int kSourceColumns = 36000;  // 180 W .. 180 E
    static constexpr int kSourceRows = 16000;     // 80 S .. 80 N
    static constexpr float kMissing = -32768.0f;  // a source cell without data, or outside the window
    static constexpr float kFill = -999.0f;       // an output pixel without data

    WvDataSST(WvWorkStatOwner* owner, int* stopFlag);
    virtual ~WvDataSST();
    WvDataSST(const WvDataSST&) = default;
    WvDataSST& operator=(const WvDataSST&) = default;

    // A source of the same layout on coarser cells: `columns` cells over
    // 360 degrees and `rows` over 160 (the default is the 0.01 degree grid).
    void SetSourceSize(int columns, int rows);
    // Why the grid file must not be written at a path (empty: it may),
    // asked before anything is written there.
    void SetTargetCheck(std::function<std::string(const std::string& target)> check) { m_targetCheck = std::move(check); }

    // Converts the source file and writes the SST grid file into the folder;
    // its path, or an empty text when anything failed or the folder is empty.
    CString Sst2Vexa(CString inputPath, CString outputFolder);
    // Reads the block of `count` cells at `origin` (column, row of the
    // source) into the buffer, north row first; the file's shape and period
    // are checked first. 1 on success.
    int ReadSst(CString path, short* buffer, CPoint origin, CSize count);
    // Fills the whole system grid `out` from the eastern half of the source
    // in `buffer` (size: its columns and rows); 1, or 0 when stopped.
    int CalcSst(short* buffer, CSize size, float* out);
    // x = longitude + 180, y = 80 - latitude (degrees): the stored value of
    // the source cell there, or kMissing outside the buffer's window.
    float GetSstFromLonLat(short* buffer, CSize size, float x, float y);
    // Bilinear interpolation between the centres of the four cells around
    // (x, y); kFill when one of them is missing. Hundredths of a degree.
    float GetBilinearInterpolatedSst(short* buffer, CSize size, float x, float y);
    static int round(float v);
    int IsExit();
    void HandleError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "[ROW]=.. [COL]=.. >> [SST]=.." of the grid's centre pixel after CalcSst.
    CString GetSampleData();

    CTime GetStartTime() const { return m_start; }
    CTime GetStopTime() const { return m_stop; }
    CString GetMessage() const { return m_message; }

private:
    // Opens the source and checks, before anything is allocated for it, the
    // variable's shape and type, the file's size and its period (given in
    // period). The netCDF id, or -1 after telling why.
    int OpenSource(const CString& path, int& varid, gridimport::SourcePeriod& period);
    // The pre-checks, then OpenSource and ReadSource in a contained child
    // (a crash or runaway of the netCDF library on a damaged file fails
    // the import, nothing more); shared is memory the child can write
    // (platform::SharedMemory). Keeps the period. meanwhile, when given,
    // runs in the caller while the child reads, with what the child hands
    // over as it reads. 1 on success.
    using ReadMeanwhile = std::function<void(const gridimport::SourceFeed&, const platform::ContainedWait&)>;
    int ReadContained(const CString& path, short* shared, CPoint origin, CSize count,
                      const ReadMeanwhile& meanwhile = {});
    // Reads the block and turns it north row first, handing its rows over
    // to feed as they are in; closes the file.
    int ReadSource(int ncid, int varid, const CString& path, short* buffer, CPoint origin,
                   CSize count, gridimport::SourceFeed& feed);
    // ReadSource's two ways, for a variable stored whole in file order and
    // for one stored in chunks; a netCDF status.
    int ReadRowBands(int ncid, int varid, short* buffer, CPoint origin, CSize count,
                     gridimport::SourceFeed& feed);
    int ReadBlock(int ncid, int varid, short* buffer, CPoint origin, CSize count);
    int ReadPeriod(int ncid, const CString& path, gridimport::SourcePeriod& period);
    // Tells the grid's centre pixel of out (the sample data).
    void TellSample(const float* out);
    // Degrees per source cell.
    float StepX() const;
    float StepY() const;

    WvWorkStatOwner* m_owner;
    int* m_stopFlag;
    // The source opened once by ReadContained: checked and read through
    // its descriptor, never its path again.
    const platform::InputFile* m_source = nullptr;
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
