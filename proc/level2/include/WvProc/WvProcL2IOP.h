// The inherent optical properties: CalcIOP derives the total absorption a
// and backscattering bb at 490 nm, pixel by pixel, from the normalised
// water-leaving radiances of bands 1 .. 5 of a level-2A file by the
// quasi-analytical algorithm (WvOceanOptics.h). The diffuse attenuation
// step (mode "LEE") and the level-3 primary productivity call it. As a
// production step the class makes nothing: its run reports success.
// GenerateL2_Old, which the generator does not run, computes level 2B
// directly: the absorption by component of each band from reflectance
// ratios and CDOM, and the particulate backscattering from chlorophyll.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataParmIOP;
class WvDataSetL2;

class WvProcL2IOP : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2IOP)
public:
    WvProcL2IOP(WvWorkStatOwner* owner, const tagWvParmWork* work);

    // The parameter file, the three data sets (the caller's, which outlive
    // the step), the window and the folder of GenerateL2_Old's scratch
    // files, which is made here when missing. Returns 1.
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

    // Level 2B of the bands of the record's mode (mode 1: band 3 only, else
    // bands 1 to 4): absorption A with its phytoplankton, sediment and CDOM
    // parts, then backscattering BB. 1 when every product was written, 0
    // after the report of the first that was not.
    int GenerateL2_Old();

protected:
    // 1 at once: the callers compute what they need with CalcIOP.
    int GenerateL2() override;
    // The absorption products of bands firstBand .. endBand - 1 (indexes);
    // 1 when done, 0 after the report of what failed or on a stop.
    int GenerateA(WvDataParmIOP* record, int firstBand, int endBand);
    // The backscattering products of the same bands.
    int GenerateBb(WvDataParmIOP* record, int firstBand, int endBand);
    // Writes level-2B product baseId + band and exports its image, masked;
    // 1, or 0 after the write report when the write or the export fails.
    int WriteProduct(CString name, int baseId, int band, int start[2], int edge[2], float* buffer,
                     CString imageFormat, int jpegFlag);

    // The product read over the window into `product`; null after its load
    // report.
    const float* ReadHeld(WvHeldProduct& product, const CString& name);

    WvDataSetL2* m_pL2A = nullptr;  // not owned
    WvDataSetL2* m_pL2P = nullptr;
    WvDataSetL2* m_pL2B = nullptr;
    CString m_strTempFolder;
};
