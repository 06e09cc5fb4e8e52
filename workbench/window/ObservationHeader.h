// The header an observation-point file begins with, recognised from its
// first bytes: an existing file is appended to only when it has one.
#pragma once

#include <cstddef>

// The first bytes a file is judged by; a header is shorter.
constexpr std::size_t kObservationHeadBytes = 255;

// True when head (the file's first size bytes, no terminator needed) is
// text that begins with "Date:<time>", an empty line and the point's
// "longitude=", "latitude=" and "size=<w>x<h>" lines.
bool IsObservationHeader(const char* head, std::size_t size);
