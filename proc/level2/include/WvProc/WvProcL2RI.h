// The red-tide index step: L2A_RI of the level-2A file from its own
// water-leaving radiances at 443, 490 and 555 nm, by a band ratio, an
// exponential relation of the 443 nm radiance, or the RCA form built on it.
#pragma once

#include "WvProc/WvProcL2Ocean.h"

class WvProcL2RI : public WvProcL2Ocean {
    DECLARE_DYNAMIC(WvProcL2RI)
public:
    enum { MODE_BAND_RATIO, MODE_EXPONENTIAL, MODE_RCA, MODE_COUNT };

    WvProcL2RI(WvWorkStatOwner* owner, const tagWvParmWork* work);

    // The data set is the caller's and outlives the step. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, const int start[2],
               const int edge[2]);
    // "BAND_RATIO", "EXPONENTIAL", "RCA"; empty for any other number.
    static CString GetProcessModeName(int mode);
    // The exponential index of one radiance with the coefficients c0 .. c3.
    static float CalcExponential(float lw, const float* c);
};
