// A step that computes nothing and reports success, for trying the chain's
// machinery. No program of the system creates it.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2Test : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Test)
public:
    WvProcL2Test(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Test() override;
    // Keeps the data set (not owned) and the window. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* set, int start[2], int edge[2]);

protected:
    int GenerateL2() override { return 1; }

private:
    WvDataSetL2* m_pSet = nullptr;
};
