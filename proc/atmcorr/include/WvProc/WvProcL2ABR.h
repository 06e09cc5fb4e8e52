// The atmospheric-correction step: from the level-1B radiances to the
// water-leaving radiance (L2A 0..7), normalised water-leaving radiance
// (L2A 8..15) and remote-sensing reflectance (L2P 0..7); the standard mode
// also gives the Rayleigh-corrected reflectance (L2C 0..7) and rewrites the
// mask of the four level-2 files.
//
// Modes: 0 "DOZI" per-band linear correction with alpha, beta and td of the
// parameter file; 1 "BELM" the standard correction with the Rayleigh and
// aerosol tables below "<lutFolder>/dozi1/"; 2 "PLXA", the alternative
// correction of the outside library WvPLXA, whose water-leaving radiance
// and bit mask go through the band loop of mode 0 (the library WvPLXA
// holds no algorithm, so the mode fails with "Plxa fail").
#pragma once

#include "WvProc/WvPlxaParam.h"
#include "WvProc/WvProcL2.h"

#include <vector>

namespace plxa {
class WvHdfEos;
}

class WvDataSetL1B;
class WvDataSetL2;
class WvDataParmAC;
class WvDataParmF0;

class WvProcL2ABR : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2ABR)
public:
    WvProcL2ABR(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2ABR() override;

    // workFolder is taken for the callers and not used: every mode works
    // in memory and leaves no files of its own.
    int Create(int bands, int xdim, int ydim, CString acParameterFile, CString f0ParameterFile, WvDataSetL1B* l1b,
               WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, WvDataSetL2* l2p, int start[2], int edge[2],
               WvPlxaParam& plxa, CString lutFolder, CString workFolder);
    // The same without settings for mode 2, which then fails.
    int Create(int bands, int xdim, int ydim, CString acParameterFile, CString f0ParameterFile, WvDataSetL1B* l1b,
               WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, WvDataSetL2* l2p, int start[2], int edge[2],
               CString lutFolder, CString workFolder);

    static CString GetProcessModeName(int mode);

    // Writers of one band's product: the selected mode's without suffix, an
    // extra mode's (optionBit) with its name. 0 when a write failed.
    int WriteProductLw(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                       CString modeName);
    int WriteProductNLw(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                        CString modeName);
    int WriteProductRrs(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                        CString modeName);
    int WriteProductRayleigh(int mode, int optionBit, int band, float* data, CString imageFormat, int jpegFlag,
                             CString modeName);
    int WriteMaskProducts(unsigned char* mask);
    // The suffixes of the files a band product of `mode` goes to: none for
    // the selected mode's own, `modeName` when the mode's option bit is set.
    std::vector<CString> OutputSuffixes(int mode, int optionBit, const CString& modeName) const;

    int GetBandCount() const { return m_nBands; }
    DWORD GetOptionMask() const { return m_dwOptionMask; }
    using WvProcL2::SendErrorCalcData;

protected:
    int GenerateL2() override;
    int GenerateL2_main(int mode, int optionBit) override;

    int GenerateLw(int mode, int optionBit, WvDataParmAC* ac, int band, float l1bFill, float fill, float* radiance,
                   float* lw, const float* alpha, const float* beta, const float* td);
    int GenerateNLw(int mode, int optionBit, WvDataParmAC* ac, int band, float fill, float* lw, float* nlw);
    int GenerateRrs(int mode, int optionBit, WvDataParmF0* f0Record, int band, float fill, float* nlw, float* rrs,
                    const float* f0);
    int RunNormal(int mode, int optionBit, WvDataParmAC* ac, WvDataParmF0* f0);

    // Mode 2: prepares and runs WvPLXA into `output`; 1 on success.
    int RunPlxa(plxa::WvHdfEos& output);
    // WvPLXA's Create on the level-1B projection and size; 1 on success.
    int CreatePlxa(plxa::WvHdfEos& output);
    // The band's water-leaving radiance and the mask from WvPLXA's output;
    // the mask is written into the four files. 1 when Lw was written.
    int GenerateLwPlxa(int mode, int optionBit, plxa::WvHdfEos& output, WvDataParmAC* ac, int band, float* radiance,
                       float* lw, const float* alpha, const float* beta, const float* td);

private:
    // The band loop of modes 0 and 2 (`plxaOutput` set for mode 2).
    int RunBandLoop(int mode, int optionBit, WvDataParmAC* ac, WvDataParmF0* f0, plxa::WvHdfEos* plxaOutput);
    int CorrectBand(int mode, int optionBit, WvDataParmAC* ac, WvDataParmF0* f0, int band,
                    plxa::WvHdfEos* plxaOutput);
    // WvPLXA's callbacks, on the step registered by RunPlxa.
    static void PlxaLog(const char* text);
    static int PlxaStop();
    int WriteBand(WvDataSetL2* set, int id, const char* name, int mode, int optionBit, int band, float* data,
                  const CString& imageFormat, int jpegFlag, const CString& modeName, bool exportImage);
    // Sends the centre pixel's two trace lines.
    void TraceCentre(const CString& inputs, const char* output, float value);

    CString m_strF0File;
    WvDataSetL1B* m_pL1B = nullptr;
    WvDataSetL2* m_pL2A = nullptr;
    WvDataSetL2* m_pL2B = nullptr;
    WvDataSetL2* m_pL2C = nullptr;
    WvDataSetL2* m_pL2P = nullptr;
    WvPlxaParam m_plxa;
    CString m_strLutFolder;

    friend class WvProcL2ABR_Normal;
};
