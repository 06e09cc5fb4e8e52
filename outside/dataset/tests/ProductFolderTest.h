// A level-2A file with the chlorophyll and mask products in a folder of the
// test's temporary folder, and the names of the chlorophyll's own files.
#pragma once

#include "WvDataSet/WvDataSetL2.h"

#include "TalvTest/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace producttest {

constexpr const char* kTitle = "ARDE_VEXA_L2A_GA_20071018050000";

inline std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProductFolderTest : public talvtest::TempFolderTest {
protected:
    ProductFolderTest(int width, int height) : m_width(width), m_height(height) {}

    std::string MakeFile(const std::string& sub)
    {
        std::filesystem::create_directories(Dir() / sub);
        const std::string path = (Dir() / sub / (std::string(kTitle) + ".he5")).string();
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        const int ids[] = {18, 26};
        EXPECT_TRUE(set.CreateDataSet(4, 2, ids, 100, 200, m_width, m_height, nullptr, nullptr, nullptr))
            << set.GetLastError().GetString();
        return path;
    }
    std::string Own(const std::string& sub, const std::string& tail) const
    {
        return (Dir() / sub / (std::string(kTitle) + "_CHL" + tail)).string();
    }
    // Values of the window, a fill every `fillEvery`, from a fixed seed.
    std::vector<float> Values(float scale, uint32_t seed, size_t fillEvery) const
    {
        std::vector<float> v(static_cast<size_t>(m_width) * m_height);
        uint32_t state = seed;
        for (size_t k = 0; k < v.size(); ++k) {
            state = state * 1664525u + 1013904223u;
            v[k] = k % fillEvery == 0 ? -999.0f : scale * static_cast<float>(state >> 8) / 16777216.0f;
        }
        return v;
    }

private:
    int m_width;
    int m_height;
};

}  // namespace producttest
