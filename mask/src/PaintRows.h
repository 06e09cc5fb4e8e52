// The drawing processes' pixel loop: a picture computed pixel by pixel
// straight into a surface's pixel buffer, on every core in bands of rows,
// with a report to the owner between bands. The buffer is bottom-up, so
// rows are done from the bottom of the picture up, the order the owner's
// percentages count in.
#pragma once

#include "WvDC/WvDCMain.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace wvmask {

// A WvDCMain over (0, 0, width, height) filled black, its background
// colour black; null for an empty or impossible size.
std::unique_ptr<WvDCMain> NewBlackBitmap(int width, int height);

// The row step of the reports: the integer part of rows x fraction, or
// rows when that is below 1.
int ProgressStep(int rows, double fraction);

// pixel(c, r, bgr) writes picture pixel (c, r) (r = 0 the top row, c below
// width) as blue, green, red, or leaves it. After the picture row that is
// the n-th from the bottom (n from 0), for every n a multiple of step,
// report(n) runs on the calling thread. 1, or 0 when the surface has no
// pixel buffer.
template <class Pixel, class Report>
int PaintRows(WvMemDC& surface, int width, int height, int step, Report report, Pixel pixel)
{
    const int padded = WvMemDCBitmapWidth(width);
    auto* bits = static_cast<uint8_t*>(surface.GetDIBits(padded, height, FALSE));
    if (bits == nullptr)
        return 0;
    const size_t stride = static_cast<size_t>(padded) * 3;
    auto paint = [&](int64_t first, int64_t last) {
        platform::ForEachChunk(last - first, 16, [&](int64_t b, int64_t e) {
            for (int64_t n = first + b; n < first + e; ++n) {
                uint8_t* row = bits + static_cast<size_t>(n) * stride;
                const int r = height - 1 - static_cast<int>(n);
                for (int c = 0; c < width; ++c)
                    pixel(c, r, row + 3 * c);
            }
        });
    };
    // Bands of at least kBand rows keep the threads busy; the reports of
    // the rows in a band follow it.
    constexpr int64_t kBand = 128;
    const int64_t every = step > 0 ? step : height;
    int64_t mark = 0;
    for (int64_t first = 0; first < height;) {
        const int64_t last = std::min<int64_t>(height, std::max(first + kBand, mark + 1));
        paint(first, last);
        for (; mark < last; mark += every)
            report(static_cast<int>(mark));
        first = last;
    }
    surface.UpdateDC();
    surface.FreeDIBits();
    return 1;
}

// Blue, green, red of a colour stored 0x00BBGGRR.
inline void PutColorRef(uint32_t colour, uint8_t* bgr)
{
    bgr[0] = static_cast<uint8_t>(colour >> 16);
    bgr[1] = static_cast<uint8_t>(colour >> 8);
    bgr[2] = static_cast<uint8_t>(colour);
}

}  // namespace wvmask
