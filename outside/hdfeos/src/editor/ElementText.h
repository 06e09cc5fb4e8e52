// A value the user typed into one element of a data set or attribute.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace hdfeos {

// Parses the whole text (a leading '+' allowed, nothing after the number)
// as a T and copies its bytes to element; false, with element untouched,
// when the text is no T.
template <typename T>
bool ParseElement(const std::string& text, uint8_t* element)
{
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) return false;
    std::memcpy(element, &value, sizeof value);
    return true;
}

}  // namespace hdfeos
