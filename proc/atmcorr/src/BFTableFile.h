// What the two bidirectional-correction tables share: their binary file
// form (little-endian int32 counts, then float32 axes and values, nothing
// else) and the linear lookup along one ascending axis.
#pragma once

#include "WvUtil/WvImager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bftable {

// Band axis of both tables' text sources: the imager's band centres, except
// that the sources tabulate the sixth band at 681 nm (their folder and
// column names say so) where the band is centred at 680 nm. The tables keep
// the sources' own axis.
inline constexpr std::array<float, WvImager::kBandCount> kSourceBandAxis = [] {
    std::array<float, WvImager::kBandCount> axis{};
    for (int b = 0; b < WvImager::kBandCount; ++b)
        axis[static_cast<std::size_t>(b)] = WvImager::kBandCentre[b];
    axis[5] = 681.0f;
    return axis;
}();

// Largest count of one axis and of all values a file may declare.
inline constexpr int32_t kMaxAxisCount = 100000;
inline constexpr uint64_t kMaxValueCount = uint64_t{1} << 28;

// Writes the counts and then each array in order, whole or not at all.
bool Write(const std::string& path, std::span<const int32_t> counts,
           std::initializer_list<std::span<const float>> arrays);

// Reads `counts.size()` counts and the floats that follow them. The counts
// must be positive and bounded, the axes (the first `counts.size()`
// blocks of the payload, one per count) strictly ascending and finite, and
// the file exactly as long as the counts imply: a short, long or damaged
// file is refused before anything is allocated for it. Returns the payload
// (axes, then product-of-counts values) or an empty vector.
std::vector<float> Read(const std::string& path, std::span<int32_t> counts);

// Where x falls on an ascending axis a[0..n-1]: clamped at both ends; x on
// an inner node takes the interval below it; a NaN finds no interval.
// Found once, it serves every value interpolated at x.
struct Bracket {
    int node = 0;          // the node taken, or the lower node of the interval
    bool between = false;  // x lies inside (a0, a1]
    bool none = false;     // no interval: the value is 0
    float a0 = 0.0f, a1 = 0.0f, x = 0.0f;
};

inline Bracket Locate(const float* a, int n, float x)
{
    if (x <= a[0])
        return {0};
    if (x >= a[n - 1])
        return {n - 1};
    for (int i = 0; i + 1 < n; ++i)
        if (a[i] < x && x <= a[i + 1])
            return {i, true, false, a[i], a[i + 1], x};
    return {0, false, true};
}

// Linear interpolation of the node values v(k) at the bracket.
template <class Value>
float Interpolate(const Bracket& b, Value v)
{
    if (b.none)
        return 0.0f;
    if (!b.between)
        return v(b.node);
    const float v0 = v(b.node), v1 = v(b.node + 1);
    return v0 + (v1 - v0) / (b.a1 - b.a0) * (b.x - b.a0);
}

// Linear interpolation along axis a[0..n-1] at x of the node values v(k).
template <class Value>
float Interpolate(const float* a, int n, float x, Value v)
{
    return Interpolate(Locate(a, n, x), v);
}

// Splits a source line at blanks, tabs, line ends and commas; the first
// token (the node's own angle) is dropped and at most `max` numbers are
// parsed into out. The count of numbers, or -1 when a token is no finite
// number.
int ParseSourceLine(const std::string& line, int max, float* out);

std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace bftable
