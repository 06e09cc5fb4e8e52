/*
 * Builds the histogram in two parallel passes: the first finds the range and the valid count, the
 * second counts into bins whose width comes from that range. Each chunk works on local variables
 * and takes the lock once, to merge them. Unusable arguments give empty vectors; an image without
 * valid values gives full-length vectors of zeros.
 */
#include "WvHistogram/WvHistogramBins.h"

#include "WvProc/WvPixelLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

bool Valid(float v, float fill) { return std::isfinite(v) && v != fill; }

}  // namespace

WvHistogramBins ComputeHistogram(const float* values, int64_t count, float fill, int bins)
{
    WvHistogramBins h;
    if (values == nullptr || count <= 0 || bins < 1)
        return h;
    std::mutex lock;
    float low = std::numeric_limits<float>::infinity(), high = -low;
    int64_t valid = 0;
    wvproc::ForEachPixelChunk(count, [&](int64_t begin, int64_t end) {
        // Starting from the infinities, a chunk without valid values merges without changing the
        // range.
        float a = std::numeric_limits<float>::infinity(), b = -a;
        int64_t n = 0;
        for (int64_t k = begin; k < end; ++k)
            if (Valid(values[k], fill)) {
                a = std::min(a, values[k]);
                b = std::max(b, values[k]);
                ++n;
            }
        const std::lock_guard<std::mutex> hold(lock);
        low = std::min(low, a);
        high = std::max(high, b);
        valid += n;
    });
    h.valid = valid;
    h.counts.assign(static_cast<std::size_t>(bins), 0.0f);
    h.centres.resize(static_cast<std::size_t>(bins));
    if (valid == 0)
        return h;
    h.min = low;
    h.max = high;
    // A flat image would give width 0 and a division by zero; width 1 puts all its values in bin
    // 0.
    const double width = high > low ? (static_cast<double>(high) - low) / bins : 1.0;
    for (int k = 0; k < bins; ++k)
        h.centres[static_cast<std::size_t>(k)] = static_cast<float>(low + (k + 0.5) * width);
    std::vector<int64_t> total(static_cast<std::size_t>(bins), 0);
    wvproc::ForEachPixelChunk(count, [&](int64_t begin, int64_t end) {
        std::vector<int64_t> local(static_cast<std::size_t>(bins), 0);
        for (int64_t k = begin; k < end; ++k)
            if (Valid(values[k], fill)) {
                // For 0 to 10 in 5 bins the width is 2: 3.9 falls in bin 1, and 10 gives 5, which
                // the clamp moves to the last bin, 4.
                const auto bin = static_cast<int64_t>((static_cast<double>(values[k]) - low) / width);
                ++local[static_cast<std::size_t>(std::clamp<int64_t>(bin, 0, bins - 1))];
            }
        const std::lock_guard<std::mutex> hold(lock);
        for (int k = 0; k < bins; ++k)
            total[static_cast<std::size_t>(k)] += local[static_cast<std::size_t>(k)];
    });
    // Summed as integers and converted last, because a float cannot count singly past 16777216.
    for (int k = 0; k < bins; ++k)
        h.counts[static_cast<std::size_t>(k)] = static_cast<float>(total[static_cast<std::size_t>(k)]);
    return h;
}
