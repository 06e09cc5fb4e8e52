// The in-orbit gain job: the absolute gain parameters G and b of every
// spectral band, line and cell, from two acquisitions of the sun through the
// solar diffuser taken with two integration times, their TM files and the
// diffuser aging factors (the aging job's file). Written as a QRTS
// user-data file of the gain kind: n values of G then n of b, little-endian
// floats, L0C bands 1 to 8, each plane 1430 rows of 1413 (file order), the
// gain table of the level-0 to level-1A conversion.
//
// The detector answers S = G y + b y^3 to y = t E cos(theta) R a / pi (t the
// integration time, E the band irradiance, R the solar diffuser model, a the
// aging factor). With K = t1 R1 a cos(theta1), M likewise for the second
// acquisition and N = pi / E1:
//   D = M^3 K - K^3 M,  G = N (M^3 S1 - K^3 S2) / D,  b = N^3 (K S2 - M S1) / D
// A cell whose G or b has no value (equal integration times, a zero term, a
// result that is not a finite number) fails the job: no file is written and
// the log names the bands.
#pragma once

#include "WvRC/WvProcRC.h"

class WvProcRCGain : public WvProcRC {
    DECLARE_DYNAMIC(WvProcRCGain)
public:
    explicit WvProcRCGain(WvWorkStatOwner* owner);
    ~WvProcRCGain() override;

    // 0 with nothing changed when any path is empty; else stores all and 1.
    int Create(CString solarL0C1, CString solarL0C2, CString solarTM1, CString solarTM2, CString agingFile,
               CString outputFile, int dump);

    // G and b in file order as "<path>_dump_G.txt" and "<path>_dump_b.txt";
    // 1 when both were written.
    static int DumpGain(CString path, const float* g, const float* b, int n);

protected:
    int GenerateRC() override;

private:
    CString m_SolarL0C1, m_SolarL0C2, m_SolarTM1, m_SolarTM2;
    CString m_Aging;
    CString m_Output;
    int m_Dump = 0;
};
