/*
 * Writes a small level-2 product with a CHL band and a mask band into the scene's temporary
 * folder, and closes it before adding its header, so that the header manager is given a finished
 * file.
 */
#include "ConvertScene.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

ConvertScene::ConvertScene()
{
    const char* name = "ARDE_VEXA_L2A_GA_20071018030000.he5";
    source = folder / name;
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(source.c_str());
    const int ids[2] = {WvProductId::L2A_CHL, WvProductId::L2A_MASK};
    EXPECT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 2, ids, kStartX, kStartY, kWidth, kHeight, nullptr, 0, nullptr,
                                  nullptr))
        << set.GetLastError().GetString();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(0.01f, 30.0f);
    std::vector<float> chl(kWidth * kHeight);
    std::vector<unsigned char> mask(chl.size());
    for (size_t k = 0; k < chl.size(); ++k) {
        // Each 23rd pixel from k = 0 is no-data. As 23 does not divide the width of 96, the gaps
        // shift from row to row: columns 0, 23, 46, 69 and 92 in row 0, then 19 onwards in row 1.
        chl[k] = k % 23 == 0 ? -999.0f : value(random);
        mask[k] = static_cast<unsigned char>(random() % 3);
    }
    EXPECT_TRUE(set.WriteProduct(ids[0], nullptr, nullptr, chl.data()));
    EXPECT_TRUE(set.WriteProduct(ids[1], nullptr, nullptr, mask.data()));
    EXPECT_TRUE(set.CloseFile());
    EXPECT_EQ(headers.AddHeader(folder.Path().c_str(), name, static_cast<WvDataParmColorTable*>(nullptr)), 0);
}
