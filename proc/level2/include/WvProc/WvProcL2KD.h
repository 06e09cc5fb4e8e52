// The diffuse attenuation step: L2A_KD, the diffuse attenuation coefficient
// of downwelling irradiance at 490 nm (/m) of the level-2A file, by the
// Mueller blue-green ratio ("MUELLER"), the Morel relation to chlorophyll
// ("MOREL") or the Lee relation to the absorption and backscattering of the
// quasi-analytical algorithm ("LEE", WvProcL2IOP::CalcIOP).
#pragma once

#include "WvProc/WvProcL2Ocean.h"

class WvProcL2KD : public WvProcL2Ocean {
    DECLARE_DYNAMIC(WvProcL2KD)
public:
    enum { MODE_MUELLER, MODE_MOREL, MODE_LEE, MODE_COUNT };

    WvProcL2KD(WvWorkStatOwner* owner, const tagWvParmWork* work);

    // Binds the step to the caller's data sets, which outlive it: the
    // level-2P file (reflectances, solar zenith), the level-2A file (mask,
    // chlorophyll, radiances; the product) and the level-2B file (working
    // buffers of "LEE"). Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2p, WvDataSetL2* l2a,
               WvDataSetL2* l2b, const int start[2], const int edge[2]);

    // "MUELLER", "MOREL", "LEE"; empty for any other number.
    static CString GetProcessModeName(int mode);

protected:
    // "LEE": a(490) and bb(490) of every pixel in level-2B working buffers.
    bool DeriveInputs(ModeProducts& products, const wvproc::OceanMode& mode, float fill,
                      const float** inputs) override;

private:
    WvDataSetL2* m_pL2B = nullptr;  // not owned
};
