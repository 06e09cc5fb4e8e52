// Whole-picture pixel work spread over every core in bands of rows. The
// drawing library sits beside the processing one, not on it, so it uses
// the platform loop the processing pixel loop is built on.
#pragma once

#include "platform/parallel.h"

namespace wvdc {

// body(first, last) for bands of rows [first, last) covering [0, rows).
// A picture of a few hundred rows (an overlay, an annotation) stays on the
// calling thread: starting workers would cost more than its rows.
template <class Body>
void ForEachRowBand(int rows, Body body)
{
    constexpr int64_t kBand = 32;
    constexpr int kOneThreadRows = 256;
    if (rows <= kOneThreadRows) {
        if (rows > 0)
            body(0, rows);
        return;
    }
    platform::ForEachChunk(rows, kBand,
                           [&body](int64_t first, int64_t last) { body(static_cast<int>(first), static_cast<int>(last)); });
}

// (x * y) / 255 for x * y <= 255 * 255, exact, without a division.
inline unsigned Div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

}  // namespace wvdc
