// Empty level-2 files of a window for the step tests: the products named,
// the window placed on the grid at (2300, 2900).
#pragma once

#include "WvDataSet/WvDataSetL2.h"

#include <string>
#include <vector>

// kind 4 (L2A) or 8 (L2P); the data set's error text when it fails, else empty.
inline std::string CreateLevel2File(const std::string& file, int kind, const std::vector<int>& ids, int width,
                                    int height)
{
    WvDataSetL2 set(1, "");
    set.SetFileName(file.c_str());
    if (!set.CreateDataSet(kind, static_cast<int>(ids.size()), ids.data(), 2300, 2900, width, height, nullptr, nullptr,
                           nullptr))
        return "cannot create " + file + ": " + set.GetLastError().GetString();
    return {};
}
