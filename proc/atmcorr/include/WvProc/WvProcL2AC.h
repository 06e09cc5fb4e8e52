// The atmospheric-correction placeholder of the level-2 chain: a step that
// computes nothing and reports success (the correction itself is
// WvProcL2ABR).
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL1B;
class WvDataSetL2;

class WvProcL2AC : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2AC)
public:
    WvProcL2AC(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2AC() override;
    // Keeps the data sets and the window (when both arrays are given). Returns 1.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL1B* l1b, WvDataSetL2* l2,
               int start[2], int edge[2]);

protected:
    int GenerateL2() override { return 1; }

private:
    WvDataSetL1B* m_pL1B = nullptr;
    WvDataSetL2* m_pL2 = nullptr;
};
