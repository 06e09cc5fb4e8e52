// The land vegetation step: NDVI (L2A_LAND_NDVI) and EVI (L2A_LAND_EVI) of
// the level-2A file over land pixels that are not cloud. The ocean
// correction does not serve land, so the step first makes its own
// reflectances of bands 2, 6 and 8 (443, 680, 865 nm) from the level-1B
// radiances (WvLandPixel.h); everything else is fill. One fixed sequence,
// no modes: both products are saved once, without suffix.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataParmLAND;
class WvDataSetL1B;
class WvDataSetL2;

class WvProcL2Land : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Land)
public:
    WvProcL2Land(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Land() override;

    // The data sets are the caller's and outlive the step. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, CString acFile, CString f0File,
               WvDataSetL1B* l1b, WvDataSetL2* l2p, WvDataSetL2* l2a, int start[2], int edge[2]);

    // The reflectances of bands 2, 6 and 8 into the caller's arrays (one
    // value per pixel of the window); needs the mask buffer. 1 on success.
    int CalcRrs(float* rrs2, float* rrs6, float* rrs8);
    // Compute, write and export one index each; 1 on success.
    int GenerateModeNDVI(WvDataParmLAND* record, float* rrs6, float* rrs8);
    int GenerateModeEVI(WvDataParmLAND* record, float* rrs2, float* rrs6, float* rrs8);

protected:
    int GenerateL2() override;

private:
    // Writes and exports a finished index; 0 after the write report.
    int SaveIndex(int id, const char* name, WvDataParmLAND* record, float* product);

    CString m_strACFile;
    CString m_strF0File;
    WvDataSetL1B* m_pL1B = nullptr;
    WvDataSetL2* m_pL2P = nullptr;
    WvDataSetL2* m_pL2A = nullptr;
};
