// The geometry and auxiliary step, first of the level-2 chain: longitude,
// latitude, land mask, satellite and solar angles, the cosine of the solar
// zenith and one bidirectional factor per band, all written into L2P for
// the later steps; optionally the browse image first.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataParmBF;
class WvDataSetL1B;
class WvDataSetL2;

class WvProcL2BF : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2BF)
public:
    WvProcL2BF(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2BF() override;

    // Width and height must be the window's: every pixel loop runs over
    // buffers that the data sets size by the window.
    int Create(int bands, int width, int height, CString parameterFile, CString auxFolder, CString outputFolder,
               CString configFolder, WvDataSetL1B* l1b, WvDataSetL2* l2a, WvDataSetL2* l2p, int start[2],
               int edge[2], int browse);

    float GetEarthSunFactor() const { return m_fEarthSunFactor; }

protected:
    // Runs the sub-steps once (no mode loop); the first that fails ends the step.
    int GenerateL2() override;

    int GetLandmask();
    int GetLonLat(float* lon, float* lat);
    int GetSatellitePos(float* lon, float* lat);
    int GetSolarPos(float* lon, float* lat);
    int GetDeltaAzimuth(float* dphi);
    int GetBFTable(float* dphi, WvDataParmBF* parm);
    int GetBrowsingImage();

private:
    // "<label> : up-left(a, b), ..." for the corners and the centre of two images.
    void SendProbes(const char* label, const float* first, const float* second);
    // Stores the product and its attributes; reports a failed write under `name`.
    int WriteWithAttributes(int id, const CString& name, void* buffer, const char* unit, int band = -1);

    WvDataSetL1B* m_pL1B = nullptr;
    WvDataSetL2* m_pL2A = nullptr;
    WvDataSetL2* m_pL2P = nullptr;
    float m_fEarthSunFactor = 0;
    CString m_strAuxFolder;
    CString m_strOutputFolder;
    CString m_strConfigFolder;
    int m_nBrowse = 0;
};
