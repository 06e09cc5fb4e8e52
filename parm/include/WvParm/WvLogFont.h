// The font of an annotation in the platform's 60-byte LOGFONTA form, which
// annotation files store byte for byte. The byte form is built field by
// field (little-endian, as the files were first written), so the layout
// never depends on the compiler.
#pragma once

#include "platform/logfont.h"

#include <cstddef>
#include <cstdint>

namespace wvparm {

constexpr std::size_t kLogFontBytes = 60;

void EncodeLogFont(const LOGFONTA& font, uint8_t (&bytes)[kLogFontBytes]);
// The face name always ends within its 32 bytes, whatever the file held.
LOGFONTA DecodeLogFont(const uint8_t (&bytes)[kLogFontBytes]);

}  // namespace wvparm
