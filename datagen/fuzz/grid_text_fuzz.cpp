// Bytes as a text file imported into an item: the first byte picks the
// separators, the next two the item's columns and rows, the rest is the
// file. Every cell set must lie inside the item and hold a non-blank field
// without separators; a second read of the same bytes sets the same cells.
#include "WvGridText.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Cell {
    int column;
    int row;
    std::string field;
    bool operator==(const Cell&) const = default;
};

std::vector<Cell> Read(const std::string& text, std::string_view separators, int columns, int rows, int& result)
{
    std::istringstream in(text);
    std::vector<Cell> cells;
    result = WvReadGridText(in, separators, columns, rows, [&](int column, int row, std::string_view field) {
        if (column < 0 || column >= columns || row < 0 || row >= rows ||
            field.find_first_not_of(" \t") == std::string_view::npos ||
            field.find_first_of(separators) != std::string_view::npos)
            __builtin_trap();
        float value = 0;
        const auto parsed = std::from_chars(field.data(), field.data() + field.size(), value);
        cells.push_back({column, row, std::string(field)});
        // Like the item, stop at the first field that is no value.
        return parsed.ec == std::errc() && parsed.ptr == field.data() + field.size();
    });
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    static const std::string_view kSeparators[] = {",", "\t", ", ", ";|"};
    const std::string_view separators = kSeparators[data[0] % 4];
    const int columns = 1 + data[1] % 64;
    const int rows = 1 + data[2] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    int first = 0, second = 0;
    const std::vector<Cell> a = Read(text, separators, columns, rows, first);
    const std::vector<Cell> b = Read(text, separators, columns, rows, second);
    if (first != second || a != b || first < 0)
        __builtin_trap();
    return 0;
}
