// Text conversions of the database library.
#pragma once

#include <string>

namespace wvdb {

// UTF-16 (wide text from a driver) as UTF-8; unpaired surrogates become
// U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace wvdb
