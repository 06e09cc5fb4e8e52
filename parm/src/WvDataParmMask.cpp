#include "WvParm/WvDataParmMask.h"

#include "ParmArrayAccess.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(WvDataParmMask, WvDataParm)

using namespace wvparm;

WvDataParmMask::WvDataParmMask(CString path, int writeDefault) : WvDataParm(path, writeDefault)
{
    InitKeyString();
}

WvDataParmMask::WvDataParmMask(int writeDefault) : WvDataParm(writeDefault) { InitKeyString(); }

void WvDataParmMask::DeclareKeys(WvParmKeys& k)
{
    // With these defaults the band thresholds do not depend on the sun, and
    // the ratio thresholds lie far outside real ratios.
    k.Section("MASKING");
    k.FloatArray("THRESHOLD_COEFF0", m_v.lower,
                 {210, 242, 228, 180, 170, 184, 225, 236, 1e14f, -1, 1e14f});
    k.FloatArray("THRESHOLD_COEFF1", m_v.upper, {});  // 0 for all
    k.Int("FLAG_LOGICAL", m_v.logical, 0, WvParmKeys::Force);
}

int WvDataParmMask::SetLogicalAnd(int logicalAnd)
{
    m_v.logical = logicalAnd != 0 ? 1 : 0;
    return 1;
}

int WvDataParmMask::GetThreshold(int i, float& lower, float& upper) const
{
    if (!InRange(m_v.lower, i))
        return 0;
    lower = m_v.lower[i];
    upper = m_v.upper[i];
    return 1;
}

float WvDataParmMask::GetThresholdLower(int i) const { return ValueAt(m_v.lower, i, -999.0f); }
float WvDataParmMask::GetThresholdUpper(int i) const { return ValueAt(m_v.upper, i, -999.0f); }

int WvDataParmMask::SetThreshold(int i, float lower, float upper)
{
    return StoreAt(m_v.lower, i, lower) && StoreAt(m_v.upper, i, upper) ? 1 : 0;
}

int WvDataParmMask::SetThresholdLower(int i, float value) { return StoreAt(m_v.lower, i, value); }
int WvDataParmMask::SetThresholdUpper(int i, float value) { return StoreAt(m_v.upper, i, value); }

int WvDataParmMask::SetThresholdLower(const float* values, int n)
{
    return StoreFirst(m_v.lower, values, n);
}

int WvDataParmMask::SetThresholdUpper(const float* values, int n)
{
    return StoreFirst(m_v.upper, values, n);
}

WvDataParmMask& WvDataParmMask::operator=(const WvDataParmMask& other)
{
    WvDataParm::operator=(other);
    m_v = other.m_v;
    return *this;
}
