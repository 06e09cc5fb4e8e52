// The library's own PCX writer: 24-bit pictures as three 8-bit planes,
// run-length encoded (format: dc/README.md).
#pragma once

#include "platform/wintypes.h"

#include <string>

// The PCX file of bits: a 24-bit bottom-up picture in blue, green, red
// order, rows padded to a multiple of 4 bytes. Returns 1 when the whole
// file is written; 0 with the reason in the last error (nothing written)
// when the picture has no pixels, is larger than the format holds, or the
// file cannot be written.
int SavePCXFile(const char* path, const BYTE* bits, int width, int height);

// The encoded file, for the writer and its tests; empty when the picture
// cannot be encoded.
std::string EncodePCX(const BYTE* bits, int width, int height);
