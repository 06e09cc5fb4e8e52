// The three table files of the dust retrieval, in this order: the merged
// aerosol table LUT_merge.data, the Rayleigh table LUT_ray.data and the
// transmittance table trans_ori.data (layouts in WvDustLut.h).
#pragma once

#include <platform/cstring.h>

class WvDustParam {
public:
    CString m_strMergedLut;
    CString m_strRayleighLut;
    CString m_strTransmittance;
};
