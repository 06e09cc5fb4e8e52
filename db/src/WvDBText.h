// Text conversions of the database library.
#pragma once

#include <string>
#include <string_view>

namespace wvdb {

// UTF-16 (wide text from a driver) as UTF-8; unpaired surrogates become
// U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// text as well-formed UTF-8 of at most `limit` characters (any length when
// negative): a byte that does not belong to a well-formed sequence becomes
// U+FFFD, so a server that keeps its texts in UTF-8 takes every text, and a
// cut never splits a character.
std::string ValidUtf8(std::string_view text, int limit = -1);

}  // namespace wvdb
