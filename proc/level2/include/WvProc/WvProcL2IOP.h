// The inherent optical properties: CalcIOP derives the total absorption a
// and backscattering bb at 490 nm, pixel by pixel, from the normalised
// water-leaving radiances of bands 1 .. 5 of a level-2A file by the
// quasi-analytical algorithm (WvOceanOptics.h). The diffuse attenuation
// step (mode "LEE") and the level-3 primary productivity call it. As a
// production step the class makes nothing: its run reports success.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2IOP : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2IOP)
public:
    WvProcL2IOP(WvWorkStatOwner* owner, const tagWvParmWork* work);

    using WvProcL2::Create;
    // The generator's configuration of the step: its parameter file and
    // window. The step makes nothing, so the sets and the temporary folder
    // are not kept. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, WvDataSetL2* l2p,
               WvDataSetL2* l2b, const int start[2], const int edge[2], CString tempFolder);

    // a and bb at 490 nm over the window (start, edge) of `l2a`; with `edge`
    // null, over the data set's own window. Radiances come from the
    // products stored on their own (fromFile nonzero) or from the file.
    // Each of the six arrays may be null; the others hold one float per
    // pixel. A pixel with all five radiances and a physical result gets
    // a[j] = a, bb[j] = bb, aSum[j] += a, bbSum[j] += bb, aCount[j] += 1,
    // bbCount[j] += 1; any other pixel is left untouched. Returns 1, or 0
    // (every array untouched) when a radiance cannot be read or a buffer
    // cannot be had. Re-entrant.
    static int CalcIOP(int fromFile, WvDataSetL2* l2a, float* a, float* bb, int start[2], int edge[2], float* aSum,
                       float* aCount, float* bbSum, float* bbCount);

protected:
    // 1 at once: the callers compute what they need with CalcIOP.
    int GenerateL2() override;
};
