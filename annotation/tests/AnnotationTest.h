// What the annotation tests share: a product file with one float band of
// planted values, opened as a tree item.
#pragma once

#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace annotest {

constexpr int kWidth = 48, kHeight = 40;

// Values on quarter steps, with the fill value planted at every 11th pixel.
inline std::vector<float> Planted(float fill)
{
    std::vector<float> v(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int k = y * kWidth + x;
            v[k] = k % 11 == 5 ? fill : 1.0f + static_cast<float>((x * 7 + y * 13) % 97) * 0.25f;
        }
    return v;
}

// A level-2 file holding the chlorophyll band of planted values; its
// error, or empty. fill gets the band's fill value.
inline std::string WriteChl(const std::string& path, float& fill)
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int ids[1] = {WvProductId::L2A_CHL};
    if (!set.CreateDataSet(SUBTYPE_L2A, 1, ids, 300, 400, kWidth, kHeight, nullptr, nullptr, nullptr))
        return set.GetLastError().GetString();
    fill = set.GetProductFillValueF(WvProductId::L2A_CHL);
    std::vector<float> values = Planted(fill);
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    if (!set.WriteProduct(WvProductId::L2A_CHL, start, edge, values.data()))
        return set.GetLastError().GetString();
    return set.CloseFile() ? std::string() : set.GetLastError().GetString();
}

// A level-2 file of two float bands; its error, or empty.
inline std::string WriteTwoBands(const std::string& path)
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int ids[2] = {WvProductId::L2A_CHL, WvProductId::L2A_CDOM};
    if (!set.CreateDataSet(SUBTYPE_L2A, 2, ids, 300, 400, kWidth, kHeight, nullptr, nullptr, nullptr))
        return set.GetLastError().GetString();
    std::vector<float> values(kWidth * kHeight, 1.0f);
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    for (int id : ids)
        if (!set.WriteProduct(id, start, edge, values.data()))
            return set.GetLastError().GetString();
    return set.CloseFile() ? std::string() : set.GetLastError().GetString();
}

// The file opened with its first image as an item.
struct OpenImage {
    std::unique_ptr<WvObjectHDFMeta> meta = std::make_unique<WvObjectHDFMeta>();
    std::unique_ptr<WvObjectTreeItem> item;

    explicit OpenImage(const std::string& path)
    {
        EXPECT_TRUE(meta->ReadFileMeta(CString(path.c_str())));
        item = std::make_unique<WvObjectTreeItem>(meta.get(), 0);
    }
};

}  // namespace annotest
