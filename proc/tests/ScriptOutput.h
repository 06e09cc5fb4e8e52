// The key=value lines that the Python readers of the tool tests print.
#pragma once

#include "TalvTest/TestSupport.h"

#include <map>
#include <sstream>
#include <string>

inline std::map<std::string, std::string> ReadKeyValues(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::istringstream in(talvtest::ReadText(path));
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}
