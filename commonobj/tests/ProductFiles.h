// Small product files for the opened-file tests, written by the data-set
// library itself.
#pragma once

#include "TalvTest/TestSupport.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace producttest {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr float kFill = -999.0f;

// Chlorophyll of a level-2A file: a ramp with NaN, both infinities and the
// fill value planted in the first row.
inline std::vector<float> Chlorophyll()
{
    std::vector<float> v(static_cast<size_t>(kWidth) * kHeight);
    for (int j = 0; j < kHeight; ++j)
        for (int i = 0; i < kWidth; ++i)
            v[j * kWidth + i] = 0.25f * static_cast<float>(i) + 0.5f * static_cast<float>(j) + 1.0f;
    v[0] = std::numeric_limits<float>::quiet_NaN();
    v[1] = std::numeric_limits<float>::infinity();
    v[2] = -std::numeric_limits<float>::infinity();
    v[3] = kFill;
    v[4] = kFill;
    return v;
}

// A level-2A file of chlorophyll and mask at `path`; its error text, empty on success.
inline std::string MakeL2A(const std::string& path)
{
    std::vector<float> chl = Chlorophyll();
    std::vector<unsigned char> mask(chl.size());
    for (size_t k = 0; k < mask.size(); ++k)
        mask[k] = static_cast<unsigned char>(k % 3);
    WvDataSetL2 product(WvDataSet::kModeCreate, "");
    const int ids[2] = {WvProductId::L2A_CHL, WvProductId::L2A_MASK};
    void* const buffers[2] = {chl.data(), mask.data()};
    const CTime time = talvtest::Utc(2020, 6, 1, 3, 0, 0);
    if (!product.CreateBlank(path.c_str(), kWidth, kHeight, SUBTYPE_L2A, 2, ids, buffers, time, time, time) ||
        !product.CloseFile())
        return product.GetLastError().GetString();
    return {};
}

// A level-2A file of a mask only, 400 x 300 pixels (about two degrees of
// longitude); its error text, empty on success.
inline std::string MakeWideL2A(const std::string& path)
{
    std::vector<unsigned char> mask(400 * 300, 0);
    WvDataSetL2 product(WvDataSet::kModeCreate, "");
    const int ids[1] = {WvProductId::L2A_MASK};
    void* const buffers[1] = {mask.data()};
    const CTime time = talvtest::Utc(2020, 6, 1, 3, 0, 0);
    if (!product.CreateBlank(path.c_str(), 400, 300, SUBTYPE_L2A, 1, ids, buffers, time, time, time) ||
        !product.CloseFile())
        return product.GetLastError().GetString();
    return {};
}

}  // namespace producttest
