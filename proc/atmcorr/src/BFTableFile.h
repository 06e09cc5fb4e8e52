// What the two bidirectional-correction tables share: their binary file
// form (little-endian int32 counts, then float32 axes and values, nothing
// else); their lookup along one ascending axis is WvTableBracket.h.
#pragma once

#include "WvProc/WvTableBracket.h"
#include "WvUtil/WvImager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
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
// (axes, then product-of-counts values) or an empty vector; a file that
// cannot be opened (missing, no regular file) says why in *why when given.
std::vector<float> Read(const std::string& path, std::span<int32_t> counts, std::string* why = nullptr);

// The text of a source table, read whole through the door into *in; false,
// and why in *why ("<path> is not a regular file", ...), when it cannot be.
bool ReadSourceText(const std::string& path, std::istringstream* in, std::string* why);

// Splits a source line at blanks, tabs, line ends and commas; the first
// token (the node's own angle) is dropped and at most `max` numbers are
// parsed into out. The count of numbers, or -1 when a token is no finite
// number.
int ParseSourceLine(const std::string& line, int max, float* out);

std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace bftable
