// The water-quality level: the daily chlorophyll, sediment and dissolved
// organic matter of the L3 file each give a partial grade by their own
// table; the sum of the three is graded into the level (L3 product 10).
// A pixel with a missing, non-finite or negative input is the fill value.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2WQL : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2WQL)
public:
    WvProcL2WQL(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2WQL() override;

    // Stores the set and the window. 1; 0, nothing stored, unless
    // the window (start, edge) is width x height.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* level3, const int start[2],
               const int edge[2]);

protected:
    // 1 when the level product was written.
    int GenerateL2() override;

    WvDataSetL2* m_pL3 = nullptr;
};

// The land-cover step of the level-3 chain: it takes the same data as the
// water-quality step and has nothing to make yet.
class WvProcL2LC : public WvProcL2WQL {
    DECLARE_DYNAMIC(WvProcL2LC)
public:
    WvProcL2LC(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2LC() override;

protected:
    // 1 at once.
    int GenerateL2() override;
};
