// Bidirectional correction: a step of the level-2 chain that computes
// nothing and reports success, so that the chain's order stays whole.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2BD : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2BD)
public:
    WvProcL2BD(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2BD() override;
    // Keeps the data sets and the window (when both arrays are given). Returns 1.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* first, WvDataSetL2* second,
               int start[2], int edge[2]);

protected:
    int GenerateL2() override { return 1; }

private:
    WvDataSetL2* m_pFirst = nullptr;
    WvDataSetL2* m_pSecond = nullptr;
};
