// The mask step: one byte per pixel, 1 where a level-1B radiance is missing
// or brighter than its threshold (clouds and other bright targets), with the
// land byte of the geometry step ORed in, written into the mask product of
// all four level-2 files.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL1B;
class WvDataSetL2;

class WvProcL2Mask : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Mask)
public:
    WvProcL2Mask(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Mask() override;

    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL1B* l1b, WvDataSetL2* l2p,
               WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, int start[2], int edge[2]);

    // Queues the mask's files of L2A 26, L2B 40, L2C 8 and L2P 24 in this
    // order on the writer thread; 0 at the first that cannot be queued (a
    // failed write is the step's when it finishes its queued writes).
    static int WriteMask(WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, WvDataSetL2* l2p, int start[2],
                         int edge[2], unsigned char* mask);
    // 1-based position of the single set bit of a flag; 0 for none or several.
    static unsigned long GetMaskIndex(unsigned long flag);

protected:
    int GenerateL2() override;

private:
    // Flags pixels brighter than their threshold; 0 on a force stop.
    int BandPass(const float* values, const float* cosine, unsigned char* mask, float fill, float offset,
                 float slope) const;

    WvDataSetL1B* m_pL1B = nullptr;
    WvDataSetL2* m_pL2A = nullptr;
    WvDataSetL2* m_pL2B = nullptr;
    WvDataSetL2* m_pL2C = nullptr;
    WvDataSetL2* m_pL2P = nullptr;
};
