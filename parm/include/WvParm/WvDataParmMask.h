// Thresholds of the cloud and quality mask (L2ParameterMask.ini, section
// MASKING; FILE_INFO and no COLOR_INFO). Entry k is the threshold
// lower[k] + upper[k] * cos(solar zenith angle): entries 0..7 test the
// eight bands, 8 and 9 the ratio band 8 / band 3 (above, below), 10 the
// ratio band 3 / band 1.
#pragma once

#include "WvParm/WvDataParm.h"

class WvDataParmMask : public WvDataParm {
    DECLARE_DYNAMIC(WvDataParmMask)
public:
    // The file, in the configuration folder, in which callers keep the record.
    static constexpr char kFileName[] = "L2ParameterMask.ini";
    static constexpr int kThresholds = 11;

    WvDataParmMask(CString path, int writeDefault);
    explicit WvDataParmMask(int writeDefault = 1);

    // Only a stored 1 means AND; any other value is OR.
    int IsLogicalAnd() const { return m_v.logical == 1 ? 1 : 0; }
    int SetLogicalAnd(int logicalAnd);

    // 0 out of range, the outputs untouched.
    int GetThreshold(int i, float& lower, float& upper) const;
    // -999 out of range.
    float GetThresholdLower(int i) const;
    float GetThresholdUpper(int i) const;
    const float* GetThresholdLower() const { return m_v.lower; }
    const float* GetThresholdUpper() const { return m_v.upper; }
    int SetThreshold(int i, float lower, float upper);
    int SetThresholdLower(int i, float value);
    int SetThresholdUpper(int i, float value);
    // The first n values, at most eleven; 0 for a negative n.
    int SetThresholdLower(const float* values, int n);
    int SetThresholdUpper(const float* values, int n);

    WvDataParmMask& operator=(const WvDataParmMask& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Values {
        float lower[kThresholds] = {};
        float upper[kThresholds] = {};
        int logical = 0;
    } m_v;
};
