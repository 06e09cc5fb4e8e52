// The day's gross and net primary productivity (L3 products 5 and 6) from
// the daily chlorophyll (L3), the sea-surface temperature, radiation and
// day length (L3P), and a euphotic depth derived from the daily mean
// absorption and backscattering at 490 nm of the day's hourly L2A files.
// The depth lives in the L3 Kd490 buffer for the run and is never written;
// a depth that is not in (0, 250] m is fill, and the run reports how many
// pixels with daily means got such a depth.
// A pixel with any input missing or not finite, the depth included, or
// with a negative or non-finite result is the fill value.
#pragma once

#include "WvProc/WvProcL2.h"

#include "platform/carray.h"

class WvDataParmPP;
class WvDataSetL2;

class WvProcL2PP : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2PP)
public:
    using HourlyList = CTypedPtrList<CPtrList, WvDataSetL2*>;

    WvProcL2PP(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2PP() override;

    // Stores the hourly list, the sets and the window. 1; 0, nothing stored, unless
    // the window (start, edge) is width x height.
    int Create(int bands, int width, int height, CString parameterFile, HourlyList* hourly, WvDataSetL2* level3,
               WvDataSetL2* l3p, const int start[2], const int edge[2]);

protected:
    // 1 when both products were written.
    int GenerateL2() override;
    // zeu of every pixel, then the progress line "[ZEU Out of Range]=<pixels>";
    // 0 after a stop, a null hourly set or a failed IOP.
    int CalcZeu(const WvDataParmPP& parm, HourlyList* hourly, float* zeu, float fill);
    // 0 after a stop.
    int CalcGPP(const WvDataParmPP& parm, float* gpp, const float* sst, const float* par, const float* dayLength,
                const float* chl, const float* zeu, float fill);
    int CalcNPP(const WvDataParmPP& parm, float* npp, const float* sst, const float* par, const float* dayLength,
                const float* chl, const float* zeu, float fill);

private:
    HourlyList* m_pHourly = nullptr;
    WvDataSetL2* m_pL3 = nullptr;
    WvDataSetL2* m_pL3P = nullptr;
};
