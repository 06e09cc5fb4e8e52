// Splits a per-pixel loop over rows across the usable processors for big
// windows; small windows run on the calling thread.
#pragma once

#include <platform/parallel.h>

#include <algorithm>
#include <cstdint>

namespace dataset {

// work(firstRow, endRow) over chunks of at least 2^18 pixels.
template <class Work>
void ParallelRows(int rows, int columns, Work&& work)
{
    constexpr int64_t kMinPixelsPerChunk = 1 << 18;
    const int64_t chunk = (kMinPixelsPerChunk + std::max(columns, 1) - 1) / std::max(columns, 1);
    platform::ForEachChunk(rows, chunk, [&work](int64_t first, int64_t last) {
        work(static_cast<int>(first), static_cast<int>(last));
    });
}

}  // namespace dataset
