// Shared by the level-3 import tests: an owner that keeps the texts the
// importers send, sample pixels of the system grid, raw float files for the
// Python oracle and the read-back of a grid file.
#pragma once

#include "WvProc/WvWorkStat.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvHdfEos/WvProjTALV.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace importtest {

// The importers' notices carry the address of their message text.
class TextOwner : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        if (wParam == WORK_STAT_ERROR) texts.push_back(reinterpret_cast<const CString*>(lParam)->GetString());
        return 0;
    }
    bool Has(const std::string& part) const
    {
        for (const auto& text : texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
};

struct Pixel {
    int column, row;
};

// A lattice over the whole grid with its corners.
inline std::vector<Pixel> SamplePixels()
{
    std::vector<Pixel> pixels;
    for (int r = 0; r < WvProjTALV::kRows; r += 397)
        for (int c = 0; c < WvProjTALV::kColumns; c += 409) pixels.push_back({c, r});
    pixels.push_back({WvProjTALV::kColumns - 1, WvProjTALV::kRows - 1});
    return pixels;
}

inline void WritePixels(const std::string& path, const std::vector<Pixel>& pixels)
{
    std::ofstream out(path);
    for (const Pixel& p : pixels) out << p.column << ' ' << p.row << '\n';
}

inline void WriteFloats(const std::string& path, const std::vector<float>& values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(float)));
}

// Numbers of a text file, in order.
inline std::vector<double> ReadNumbers(const std::string& path)
{
    std::ifstream in(path);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// The one product of a grid file of `kind`.
inline std::vector<float> ReadGrid(const std::string& path, int kind)
{
    WvDataSetL2 set(WvDataSet::kModeRead, CString());
    std::vector<float> grid(static_cast<size_t>(WvProjTALV::kColumns) * WvProjTALV::kRows);
    EXPECT_TRUE(set.OpenDataSet(CString(path), kind)) << set.GetLastError().GetString();
    EXPECT_TRUE(set.ReadProduct(0, nullptr, nullptr, grid.data())) << set.GetLastError().GetString();
    return grid;
}

// The names in a folder.
inline std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace importtest
