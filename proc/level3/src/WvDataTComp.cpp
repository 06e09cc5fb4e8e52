/*
 * Merges a series of images of one grid into a single image, pixel by pixel, as their average,
 * minimum or maximum. The caller passes one image per call and keeps out and count unchanged
 * between calls, because the running state lives there and not in the object. Stage 0 resets both
 * arrays before merging its image, stage 1 finishes the result after merging its image, and
 * another stage just merges.
 */
#include "WvProc/WvDataTComp.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Whole-grid images: each pixel on its own, so on every processor.
constexpr int64_t kCompositeChunk = 1 << 16;

template <class Body>
void ForEachPixel(size_t n, Body body)
{
    // Chunks can run at the same time, so a body may touch only the entries of its own p.
    platform::ForEachChunk(static_cast<int64_t>(n), kCompositeChunk, [&body](int64_t begin, int64_t end) {
        for (auto p = static_cast<size_t>(begin); p < static_cast<size_t>(end); ++p)
            body(p);
    });
}

// A negative size counts as 0 and leaves nothing to do. Both factors are widened before the
// product, so 50000 x 50000 gives 2500000000 instead of overflowing an int.
size_t Pixels(int width, int height)
{
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

void Begin(size_t n, float start, float* out, int* count)
{
    platform::ForEachChunk(static_cast<int64_t>(n), kCompositeChunk, [=](int64_t begin, int64_t end) {
        std::fill(out + begin, out + end, start);
        std::fill(count + begin, count + end, 0);
    });
}

// merge(p, value) for every pixel that takes part.
template <class Merge>
void MergeImage(size_t n, float fill, const float* image, const unsigned char* mask, Merge merge)
{
    // A null image is allowed, so stage 1 can be sent on its own to finish.
    if (image == nullptr)
        return;
    ForEachPixel(n, [&](size_t p) {
        const float value = image[p];
        // A non-zero mask entry leaves the pixel out.
        if ((mask == nullptr || mask[p] == 0) && value != fill)
            merge(p, value);
    });
}

// Keeps the sample that `better` prefers; NaN never wins.
template <class Better>
void MinMax(size_t n, int stage, float fill, const float* image, float* out, int* count, const unsigned char* mask,
            Better better)
{
    if (stage == 0)
        Begin(n, fill, out, count);
    MergeImage(n, fill, image, mask, [out, count, better](size_t p, float value) {
        if (value != value)
            return;
        // The count, not the value, tells whether out holds a sample yet. With fill -999 and
        // samples 5 and 3 in mode 1, 5 replaces the fill value and 3 then wins; a plain comparison
        // would keep -999.
        if (count[p] <= 0 || better(value, out[p]))
            out[p] = value;
        ++count[p];
    });
    if (stage == 1)
        ForEachPixel(n, [&](size_t p) {
            if (count[p] <= 0)
                out[p] = fill;
        });
}

}  // namespace

int WvDataTComp::CompositeTime(int width, int height, int mode, int stage, float fill, const float* image, float* out,
                               int* count, const unsigned char* mask)
{
    if (out == nullptr || count == nullptr)
        return 0;
    switch (mode) {
    case 0: return GenerateModeAvg(width, height, stage, fill, image, out, count, mask);
    case 1: return GenerateModeMin(width, height, stage, fill, image, out, count, mask);
    case 2: return GenerateModeMax(width, height, stage, fill, image, out, count, mask);
    default: return 0;
    }
}

int WvDataTComp::GenerateModeAvg(int width, int height, int stage, float fill, const float* image, float* out,
                                 int* count, const unsigned char* mask)
{
    const size_t n = Pixels(width, height);
    if (stage == 0)
        Begin(n, 0.0f, out, count);
    MergeImage(n, fill, image, mask, [out, count](size_t p, float value) {
        out[p] += value;
        ++count[p];
    });
    // Up to here out holds a sum: 2, fill and 4 leave 6 with a count of 2, which gives 3. The test
    // for no samples also avoids a division by zero.
    if (stage == 1)
        ForEachPixel(n, [&](size_t p) { out[p] = count[p] < 1 ? fill : out[p] / static_cast<float>(count[p]); });
    return 1;
}

int WvDataTComp::GenerateModeMin(int width, int height, int stage, float fill, const float* image, float* out,
                                 int* count, const unsigned char* mask)
{
    MinMax(Pixels(width, height), stage, fill, image, out, count, mask, [](float a, float b) { return a < b; });
    return 1;
}

int WvDataTComp::GenerateModeMax(int width, int height, int stage, float fill, const float* image, float* out,
                                 int* count, const unsigned char* mask)
{
    MinMax(Pixels(width, height), stage, fill, image, out, count, mask, [](float a, float b) { return a > b; });
    return 1;
}
