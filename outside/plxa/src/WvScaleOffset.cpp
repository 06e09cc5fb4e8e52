#include "WvPLXA/WvScaleOffset.h"

#include <algorithm>

namespace plxa {

WvScaleOffset::WvScaleOffset()
{
    std::fill_n(m_scale, WvImager::kBandCount, 1.0);
    std::fill_n(m_offset, WvImager::kBandCount, 0.0);
}

void WvScaleOffset::SetScaleOffset(const double* scale, const double* offset)
{
    if (scale != nullptr)
        std::copy_n(scale, WvImager::kBandCount, m_scale);
    if (offset != nullptr)
        std::copy_n(offset, WvImager::kBandCount, m_offset);
}

}  // namespace plxa
