// The level-3 preparation step: fills the day's L3P file with the
// sea-surface temperature and the radiation copied from the day's SST and
// PAR grid files, and the day length of every pixel from its latitude (read
// from the L3 file) and the day of the year, in the order SST, PAR, DL. A
// failure stops the step after the product that failed.
//
// The calendar day is the L3P file's own day (the time in its name, else
// its scan-centre time) in universal time: the day's first scan starts
// before midnight, and the host's time zone must not count.
#pragma once

#include "WvProc/WvProcL2.h"

#include "platform/ctime.h"

class WvDataSetL2;

class WvProcL3Pre : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL3Pre)
public:
    WvProcL3Pre(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL3Pre() override;

    // Stores the files and sets, and reports the L3P set's scan time. 1;
    // 0, nothing stored, unless the window (start, edge) is width x height.
    int Create(int bands, int width, int height, CString parameterFile, CString sstFile, CString parFile,
               WvDataSetL2* aux, WvDataSetL2* level3, WvDataSetL2* l3p, const int start[2], const int edge[2]);

    static double d2r(double degrees);
    static int IsLeapYear(int year);
    // The month lengths of the year. 1.
    static int SetNumOfDays(int days[12], int year);
    // The day of the year of (month, day).
    static int GregToJuli(const int days[12], int month, int day);
    // count day lengths (hours) of the latitudes (degrees) on the date;
    // fill for a latitude that is not one, on every processor. 1; 0 after
    // a stop (the flag as IsForceStop() reads it).
    static int CalcDL(float* dayLength, const float* latitude, int count, int year, int month, int day, float fill);

protected:
    // 1 when all three products were written.
    int GenerateL2() override;
    int GenerateSST(CString sstFile);
    int GeneratePAR(CString parFile);
    int GenerateDL(const float* latitude);

private:
    // Copies product 0 of the grid file of `kind` into L3P product `id`.
    int CopyGrid(const CString& file, int kind, int id, const char* name);

    WvDataSetL2* m_pAux = nullptr;  // kept for the generator, not read
    WvDataSetL2* m_pL3 = nullptr;
    WvDataSetL2* m_pL3P = nullptr;
    CTime m_tScanTime;
    CTime m_tDay;
    CString m_strSSTFile;
    CString m_strPARFile;
};
