// Whole-picture pixel work spread over every core in bands of rows. The
// drawing library sits beside the processing one, not on it, so it uses
// the platform loop the processing pixel loop is built on.
#pragma once

#include "platform/parallel.h"

#include <algorithm>
#include <cstdint>

namespace wvdc {

// Rows a band of a whole picture holds.
inline constexpr int64_t kRowBand = 32;

// body(first, last) for bands of rows [first, last) covering [0, rows).
// A picture of a few hundred rows (an overlay, an annotation) stays on the
// calling thread: starting workers would cost more than its rows.
template <class Body>
void ForEachRowBand(int rows, Body body)
{
    constexpr int kOneThreadRows = 256;
    if (rows <= kOneThreadRows) {
        if (rows > 0)
            body(0, rows);
        return;
    }
    platform::ForEachChunk(rows, kRowBand,
                           [&body](int64_t first, int64_t last) { body(static_cast<int>(first), static_cast<int>(last)); });
}

// body(first, last) for bands covering the rows [0, rows) of a picture
// `columns` wide, by its pixels: a wide picture of a few dozen rows still
// reaches every core, its bands thinner than a tall one's, and fewer
// pixels than a few hundred rows of an overlay stay on the calling thread.
template <class Body>
void ForEachRowBandOf(int rows, int columns, Body body)
{
    constexpr int64_t kOneThreadPixels = int64_t{256} * 1024;
    if (rows <= 0)
        return;
    if (int64_t{rows} * std::max(columns, 1) <= kOneThreadPixels) {
        body(0, rows);
        return;
    }
    const int64_t band = std::clamp<int64_t>(rows / (4 * platform::UsableProcessors()), 1, kRowBand);
    platform::ForEachChunk(rows, band,
                           [&body](int64_t first, int64_t last) { body(static_cast<int>(first), static_cast<int>(last)); });
}

// (x * y) / 255 for x * y <= 255 * 255, exact, without a division.
inline unsigned Div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

}  // namespace wvdc
