// The underwater visibility step: L2A_VIS (m) of the level-2A file from
// the diffuse attenuation coefficient L2A_KD by a linear fit. One
// algorithm: the work record's mode and options do not matter, and the
// product is saved once, without suffix.
#pragma once

#include "WvProc/WvProcL2Ocean.h"

class WvProcL2VIS : public WvProcL2Ocean {
    DECLARE_DYNAMIC(WvProcL2VIS)
public:
    WvProcL2VIS(WvWorkStatOwner* owner, const tagWvParmWork* work);

    // Binds the step to the caller's level-2A data set (mask and Kd in, the
    // product out) and level-2B data set (kept, not read), which outlive
    // it. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, WvDataSetL2* l2b,
               const int start[2], const int edge[2]);

protected:
    WvDataSetL2* m_pL2B = nullptr;  // not owned
};
