/*
 * Prepares the daily inputs of the level-3 steps: it copies the window's part of an SST grid and a
 * PAR grid into the L3P file and computes the day length there from latitude and date. Create must
 * succeed first, as it sets the window and the day. GenerateL2 takes the geometry from the level-3
 * file and then writes the three products one after another, so a failure or stop leaves the
 * earlier ones in the L3P file.
 */
#include "WvProc/WvProcL3Pre.h"

#include "WvProc/WvLevel3Pixel.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "L3Products.h"

#include <platform/bigblock.h>

#include <cstdint>
#include <ctime>

IMPLEMENT_DYNAMIC(WvProcL3Pre, WvProcL2)

WvProcL3Pre::WvProcL3Pre(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 PRE]";
}

WvProcL3Pre::~WvProcL3Pre() { DestroyForDeletion(); }

int WvProcL3Pre::Create(int bands, int width, int height, CString parameterFile, CString sstFile, CString parFile,
                        WvDataSetL2* aux, WvDataSetL2* level3, WvDataSetL2* l3p, const int start[2],
                        const int edge[2])
{
    // The buffers are the window's: a window of another size would be
    // read and written past its end.
    if (start == nullptr || edge == nullptr || edge[0] != width || edge[1] != height || width <= 0 || height <= 0)
        return 0;
    CreateWithWindow(bands, width, height, parameterFile, start, edge);
    m_strSSTFile = sstFile;
    m_strPARFile = parFile;
    m_pAux = aux;
    m_pL3 = level3;
    m_pL3P = l3p;
    // A null L3P file is accepted here with empty times; GenerateL2 is what refuses it. This time
    // goes into the log line below, while the day length uses m_tDay.
    m_tScanTime = l3p != nullptr ? l3p->GetScanTime() : CTime();
    // The day's first scan starts before midnight: the day is the file's.
    m_tDay = l3p != nullptr ? l3p->GetFileNameTime() : CTime();
    SendProgress("[Scan Time]=" + m_tScanTime.FormatGmt("%Y-%m-%d %H:%M:%S"));
    return 1;
}

double WvProcL3Pre::d2r(double degrees) { return degrees * 3.141592653589793 / 180.0; }

// 2024 and 2000 are leap years, 2023 and 1900 are not.
int WvProcL3Pre::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

int WvProcL3Pre::SetNumOfDays(int days[12], int year)
{
    const int lengths[12] = {31, IsLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 0; m < 12; ++m)
        days[m] = lengths[m];
    return 1;
}

// Adds the lengths of the months before the given one: 1 March is 31 + 29 + 1 = 61 in a leap year
// and 60 otherwise. Days count from 1, and days must come from SetNumOfDays for the same year. The
// test against 12 keeps a month that is too large from reading past the table.
int WvProcL3Pre::GregToJuli(const int days[12], int month, int day)
{
    for (int m = 1; m < month && m <= 12; ++m)
        day += days[m - 1];
    return day;
}

int WvProcL3Pre::CalcDL(float* dayLength, const float* latitude, int count, int year, int month, int day,
                        float fill)
{
    int days[12];
    SetNumOfDays(days, year);
    // The declination depends on the date alone, so it is computed once and copied into the loop;
    // only latitude varies by pixel.
    const double delta = level3::Declination(GregToJuli(days, month, day), IsLeapYear(year) ? 366 : 365);
    return wvproc::ForEachPixelChunk(count, [=](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            dayLength[p] = level3::DayLength(latitude[p], delta, fill);
    }) ? 1 : 0;
}

int WvProcL3Pre::GenerateL2()
{
    if (m_pL3 == nullptr || m_pL3P == nullptr) {
        SendErrorLoadImage("L3P", -1);
        return 0;
    }
    const size_t n = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    // Not value-initialised: the geometry sets every pixel.
    const platform::BigBuffer<float> latitude = platform::MakeBigBuffer<float>(n);
    // Needed because the geometry call fills both arrays; only latitude is used afterwards.
    const platform::BigBuffer<float> longitude = platform::MakeBigBuffer<float>(n);
    if (!latitude || !longitude) {
        SendErrorLoadImage("Failed in memory assignment for latitude and latitude.", -1);
        return 0;
    }
    SendProgress("Longitude and Latitude calculation.");
    // The same start is used to read here and to write to the L3P file, so both files must cover
    // the same window, or the day length would belong to other pixels.
    if (!m_pL3->GetLatLonDegree(latitude.get(), longitude.get(), m_nStart, m_nEdge)) {
        SendErrorLoadImage("Fail Longitude or Latitude calculation.", -1);
        return 0;
    }
    // A stop request is looked at before each product, not within one, and ends the step with 0.
    if (IsForceStop() || !GenerateSST(m_strSSTFile))
        return 0;
    if (IsForceStop() || !GeneratePAR(m_strPARFile))
        return 0;
    if (IsForceStop() || !GenerateDL(latitude.get()))
        return 0;
    return 1;
}

int WvProcL3Pre::GenerateSST(CString sstFile)
{
    return CopyGrid(sstFile, SUBTYPE_SST, WvProductId::L3P_SST, "SST");
}

int WvProcL3Pre::GeneratePAR(CString parFile)
{
    return CopyGrid(parFile, SUBTYPE_PAR, WvProductId::L3P_PAR, "PAR");
}

// kind selects the grid file's type and the product read from it, id the product it is stored as.
// One buffer serves for reading and writing, so the values pass through unchanged.
int WvProcL3Pre::CopyGrid(const CString& file, int kind, int id, const char* name)
{
    const CString product = CString("L3P_") + name;
    L3Products products(m_nStart, m_nEdge);
    float* buffer = products.Create(m_pL3P, id);
    if (buffer == nullptr) {
        SendErrorLoadImage(product, -1);
        return 0;
    }
    // The grid file covers the whole grid: the window's place in it is the
    // L3P file's own start plus the step's.
    int fileStart[2];
    m_pL3P->GetStartEdge(fileStart, nullptr);
    // With the L3P file at column 2300 and a step window starting at 10, the grid is read from
    // column 2310, while the write below still uses 10.
    fileStart[0] += m_nStart[0];
    fileStart[1] += m_nStart[1];
    WvDataSetL2 grid(WvDataSet::kModeRead, CString());
    // A kind other than SST is read as PAR, so a third grid would need its own case here.
    const int gridId = kind == SUBTYPE_SST ? WvProductId::SST_SST : WvProductId::PAR_PAR;
    // The read is tried only if the file opened; GetLastError below therefore tells of whichever
    // call failed.
    if (!grid.OpenDataSet(file, kind) || grid.ReadProduct(gridId, fileStart, m_nEdge, buffer) == nullptr) {
        // Which file and why: the day's grids come from outside.
        const CString reason = grid.GetLastError();
        SendErrorCalcParm(CString("Failed to Load ") + name + " " + file + (reason.IsEmpty() ? "" : ": " + reason));
        return 0;
    }
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d >> [%s]=%f", c / m_nXSize, c % m_nXSize, name, static_cast<double>(buffer[c]));
    if (!m_pL3P->WriteProduct(id, m_nStart, m_nEdge, buffer)) {
        SendWriteFailure(product, -1);
        return 0;
    }
    return 1;
}

int WvProcL3Pre::GenerateDL(const float* latitude)
{
    struct tm utc {};
    // Taken in GMT, so the machine's time zone cannot move the day.
    m_tDay.GetGmtTm(&utc);
    L3Products products(m_nStart, m_nEdge);
    float* buffer = products.Create(m_pL3P, WvProductId::L3P_DL);
    if (buffer == nullptr) {
        SendErrorLoadImage("L3P_DL", -1);
        return 0;
    }
    // tm counts years from 1900 and months from 0: 1 March 2024 is held as 124, 2, 1 and passed on
    // as 2024, 3, 1. On failure the step returns before the partly filled buffer is written.
    if (!CalcDL(buffer, latitude, m_nXSize * m_nYSize, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                m_pL3P->GetProductFillValueF(WvProductId::L3P_DL)))
        return 0;
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d >> [DL]=%f", c / m_nXSize, c % m_nXSize, static_cast<double>(buffer[c]));
    if (!m_pL3P->WriteProduct(WvProductId::L3P_DL, m_nStart, m_nEdge, buffer)) {
        SendWriteFailure("L3P_DL", -1);
        return 0;
    }
    return 1;
}
