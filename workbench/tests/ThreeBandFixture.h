// Level-2 files for the three-band dialogs: three chosen products with fill
// values of their own (-1, -2, -3), unlike products 0..2 of the file (-999),
// patterned values with scattered fill pixels, opened in a file manager as
// the workbench opens them; and a combo set to the row of a product.
#pragma once

#include "WvCommonCtrl/WvComboBoxDataset.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace threeband {

// The chosen products and their fill values.
inline constexpr int kIds[3] = {WvProductId::L2A_CHL, WvProductId::L2A_TSS, WvProductId::L2A_VIS};
inline constexpr double kFills[3] = {-1, -2, -3};

// Value of product c at (x, y) of file `seed`; fill on a scattered pattern.
inline float Value(int c, int x, int y, int seed)
{
    if ((x * 5 + y * 3 + c + seed) % 23 == 0)
        return static_cast<float>(kFills[c]);
    return static_cast<float>(0.5 + ((x * (7 + c) + y * (3 + seed) + c * 11) % 97) * (0.25 + 0.5 * c));
}

// Writes an L2A file of width x height at the grid's centre; its path.
inline std::string MakeLevel2(const std::string& folder, const char* time, int width, int height, int seed)
{
    const std::string path = folder + "/ARDE_VEXA_L2A_GA_" + time + ".he5";
    WvDataSetL2 file(WvDataSet::kModeCreate, CString());
    file.SetFileName(path.c_str());
    const int ids[6] = {0, 1, 2, kIds[0], kIds[1], kIds[2]};
    const double fills[6] = {-999, -999, -999, kFills[0], kFills[1], kFills[2]};
    EXPECT_TRUE(file.CreateDataSet(SUBTYPE_L2A, 6, ids, 2500, 2600, width, height, nullptr, 0, fills, nullptr))
        << file.GetLastError().GetString();
    std::vector<float> values(static_cast<size_t>(width) * height);
    for (int p = 0; p < 6; ++p) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values[static_cast<size_t>(y) * width + x] = Value(p % 3, x, y, seed + (p < 3 ? 5 : 0));
        EXPECT_TRUE(file.WriteProduct(ids[p], nullptr, nullptr, values.data())) << file.GetLastError().GetString();
    }
    EXPECT_TRUE(file.CloseFile());
    return path;
}

// Sets combo to the row of product id of the file at path; false if none.
inline bool SelectBand(WvComboBoxDataset* combo, const std::string& path, int id)
{
    for (int row = 0; row < combo->count(); ++row) {
        combo->setCurrentIndex(row);
        const WvParmBandInfo* band = combo->GetSelectedBand();
        if (band != nullptr && band->m_nIndex == id && band->m_strFile.str() == path)
            return true;
    }
    return false;
}

inline std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
inline std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace threeband
