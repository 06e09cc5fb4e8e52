// The histogram of an image's values: the valid values (finite, not the
// fill value) counted into equal bins from their minimum to their maximum,
// the maximum in the last bin. Counted on every core.
#pragma once

#include <cstdint>
#include <vector>

struct WvHistogramBins {
    float min = 0.0f;
    float max = 0.0f;
    int64_t valid = 0;
    std::vector<float> centres;
    std::vector<float> counts;
};

WvHistogramBins ComputeHistogram(const float* values, int64_t count, float fill, int bins);
