// Mean solar irradiance F0 of the eight bands (L2ParameterRRS.ini, section
// SOLOR_RADIANCE). The file has FILE_INFO and no COLOR_INFO.
#pragma once

#include "WvParm/WvDataParm.h"
#include "WvUtil/WvImager.h"

class WvDataParmF0 : public WvDataParm {
    DECLARE_DYNAMIC(WvDataParmF0)
public:
    // The file, in the configuration folder, in which callers keep the record.
    static constexpr char kFileName[] = "L2ParameterRRS.ini";
    static constexpr int kBands = WvImager::kBandCount;

    WvDataParmF0(CString path, int writeDefault);
    explicit WvDataParmF0(int writeDefault = 1);

    // F0 of band i+1; -999 out of range.
    float GetF0(int i) const;
    const float* GetF0() const { return m_fF0; }
    int SetF0(int i, float value);
    // The first n values, at most eight; 0 for a negative n.
    int SetF0(const float* values, int n);

    WvDataParmF0& operator=(const WvDataParmF0& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    float m_fF0[kBands] = {};
};
