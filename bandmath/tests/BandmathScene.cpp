/*
 * Writes two small level-2A files into a temporary folder and opens both, giving the tests images
 * that can be bound to an expression. Each file gets its own seed, so their values differ but
 * repeat from run to run.
 */
#include "BandmathScene.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::string MakeFile(const talvtest::TempFolder& folder, const char* name, int width, int height, unsigned seed)
{
    const std::string path = folder / name;
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int ids[2] = {WvProductId::L2A_CHL, WvProductId::L2A_TSS};
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 2, ids, 2000, 3000, width, height, nullptr, 0, nullptr, nullptr))
        << set.GetLastError().GetString();
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.1f, 50.0f);
    std::vector<float> values(static_cast<size_t>(width) * height);
    for (int id : ids) {
        for (float& v : values)
            v = value(random);
        // Every 37th pixel from an offset that depends on the band, at most 17 of 600. The random
        // values start at 0.1, so none is mistaken for the fill.
        for (size_t k = id; k < values.size(); k += 37)
            values[k] = -999.0f;  // no data, at other places in each band
        EXPECT_TRUE(set.WriteProduct(id, nullptr, nullptr, values.data()));
    }
    EXPECT_TRUE(set.CloseFile());
    return path;
}

}  // namespace

BandmathScene::BandmathScene()
{
    source = MakeFile(folder, "ARDE_VEXA_L2A_GA_20071018030000.he5", kWidth, kHeight, 3);
    // Width and height are swapped: the pixel count is the same, but the size does not match the
    // first file.
    other = MakeFile(folder, "ARDE_VEXA_L2A_GA_20071018040000.he5", kHeight, kWidth, 4);
    EXPECT_EQ(headers.AddHeader(folder.Path().c_str(), "ARDE_VEXA_L2A_GA_20071018030000.he5",
                                static_cast<WvDataParmColorTable*>(nullptr)),
              0);
    // The expected results are the header indices that Item is called with, so the order of the
    // two calls matters.
    EXPECT_EQ(headers.AddHeader(folder.Path().c_str(), "ARDE_VEXA_L2A_GA_20071018040000.he5",
                                static_cast<WvDataParmColorTable*>(nullptr)),
              1);
}

WvObjectTreeItem* BandmathScene::Item(int h, int image) const { return headers.GetHeader(h)->GetItem(image); }
