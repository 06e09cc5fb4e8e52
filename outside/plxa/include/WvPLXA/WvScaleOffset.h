// Scale and offset of the level-1B bands (physical = count x scale +
// offset), as the alternative correction takes them.
#pragma once

#include "WvUtil/WvImager.h"

namespace plxa {

class WvScaleOffset {
public:
    WvScaleOffset();
    // One value per band, kBandCount of each.
    void SetScaleOffset(const double* scale, const double* offset);
    double GetScale(int band) const { return m_scale[band]; }
    double GetOffset(int band) const { return m_offset[band]; }

private:
    double m_scale[WvImager::kBandCount];
    double m_offset[WvImager::kBandCount];
};

}  // namespace plxa
