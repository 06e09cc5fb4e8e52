// The "RRS" work of the level-2 chain: the reflectances come from the
// atmospheric correction, so the step reads and writes nothing and reports
// success, keeping the chain's order whole.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2Rrs : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Rrs)
public:
    WvProcL2Rrs(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Rrs() override;
    // Keeps the data sets (not owned) and the window. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, WvDataSetL2* l2p, int start[2],
               int edge[2]);

protected:
    int GenerateL2() override { return 1; }

private:
    WvDataSetL2* m_pL2A = nullptr;
    WvDataSetL2* m_pL2P = nullptr;
};
