// The diffuser aging job: the aging factor of the solar diffuser for every
// spectral band, line and cell, from two acquisitions of the sun through the
// solar diffuser and two of the DAMD diffuser, each pair taken with two
// integration times, with their TM files. Written as a QRTS user-data file
// of the INR kind: the factors as little-endian floats, L0C bands 1 to 8,
// each plane 1430 rows of 1413 (file order), which the in-orbit gain job
// reads.
//
// Per cell, with S the offset-corrected value, t the integration time, R the
// solar diffuser model and F the DAMD one at each acquisition's angles:
//   P1 = tB^3 SA - tA^3 SB          P2 = tB^3 tA - tA^3 tB
//   X  = t cos(theta) R / F  (DAMD) P3 = XD^3 XC - XC^3 XD   P4 = XD^3 SC - XC^3 SD
//   aging = P1 / P2 * P3 / P4 / (cos(thetaA) RA)
// The detector's linear and cubic terms cancel; the solar pair is taken to
// share its geometry. A cell whose factor has no value (a pair with equal
// integration times, a zero term, a result that is not a finite number)
// fails the job: no file is written and the log names the bands.
#pragma once

#include "WvRC/WvProcRC.h"

class WvLVCSlot;

class WvProcRCAging : public WvProcRC {
    DECLARE_DYNAMIC(WvProcRCAging)
public:
    explicit WvProcRCAging(WvWorkStatOwner* owner);
    ~WvProcRCAging() override;

    // 0 with nothing changed when any path is empty; else stores all and 1.
    int Create(CString solarL0C1, CString solarL0C2, CString damdL0C1, CString damdL0C2, CString solarTM1,
               CString solarTM2, CString damdTM1, CString damdTM2, CString outputFile, int dump);

    // Fills values (n = 8 x 1413 x 1430, processing order: L0C bands 1 to 8,
    // lines 1 to 1413, cells 1 to 1430) from the solar pair A, B and the
    // DAMD pair C, D; 0 when a band, line or corrected buffer is missing,
    // when n is not that size, or when cells are left without a value.
    int CalcMethod2(WvLVCSlot& solar1, WvLVCSlot& solar2, WvLVCSlot& damd1, WvLVCSlot& damd2, float* values,
                    int n);

    // The factors in file order as text; 0 without values, else 1 (also
    // when the file cannot be written, which the log then says).
    static int DumpAgingFactor(CString path, const float* values, int n);

protected:
    int GenerateRC() override;

private:
    CString m_SolarL0C1, m_SolarL0C2, m_DamdL0C1, m_DamdL0C2;
    CString m_SolarTM1, m_SolarTM2, m_DamdTM1, m_DamdTM2;
    CString m_Output;
    int m_Dump = 0;
};
