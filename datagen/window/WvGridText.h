// The text form of an item's values: line r holds row r, its fields split
// at every separator character, field c for column c. An empty or blank
// field leaves its cell as it is, so the fields after it stay in their
// columns; lines and fields beyond the item are ignored. Lines end in "\n"
// or "\r\n".
#pragma once

#include <istream>
#include <string>
#include <string_view>

// Calls set(column, row, field) for every non-blank field inside columns x
// rows, in file order, until set returns false. 1 when every line inside
// the item was read, 0 when set stopped the reading, -1 on a read error.
template <typename Set>
int WvReadGridText(std::istream& in, std::string_view separators, int columns, int rows, Set&& set)
{
    std::string line;
    for (int row = 0; row < rows && std::getline(in, line); ++row) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string_view text(line);
        size_t start = 0;
        for (int column = 0; column < columns && start <= text.size(); ++column) {
            size_t end = text.find_first_of(separators, start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view field = text.substr(start, end - start);
            if (field.find_first_not_of(" \t") != std::string_view::npos && !set(column, row, field))
                return 0;
            start = end + 1;
        }
    }
    return in.bad() ? -1 : 1;
}
