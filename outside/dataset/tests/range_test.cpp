// The value range of a product buffer and the resized picture save, the
// saved picture read back by GDAL's PNG driver.
#include "WvDataSet/WvDataSet.h"

#include "TalvTest/TestSupport.h"

#include <FreeImage.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Finds the smallest and largest valid value of typed buffers, and saves a bitmap at a new size.
// The range cases run from one table: a type code tells GetMinMax how to read the untyped pointer,
// and the result is 1 only when a valid value was found. The picture test passes one bitmap to
// several saves and checks the path each leaves behind.
TEST(ProductRange, SkipsFillAndNonFiniteValuesOfEveryType)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> floats = {-999.0f, 2.5f, nan, -1.25f, std::numeric_limits<float>::infinity(), 7.0f};
    const std::vector<uint8_t> bytes = {255, 3, 200, 255};
    const std::vector<int8_t> signedBytes = {-128, -5, 100};
    // 4000000000 is above the signed 32-bit limit and would turn negative if read as signed; as a
    // float it is exact.
    const std::vector<uint32_t> counts = {0, 4000000000u, 12};
    const std::vector<float> onlyFill = {-999.0f, nan};
    const struct {
        const char* what;
        int type;
        const void* values;
        std::size_t count;
        float fill;
        int result;
        float minimum, maximum;
    } cases[] = {
        {"float", 10, floats.data(), floats.size(), -999.0f, 1, -1.25f, 7.0f},
        {"byte", 5, bytes.data(), bytes.size(), 255.0f, 1, 3.0f, 200.0f},
        {"signed byte", 4, signedBytes.data(), signedBytes.size(), -128.0f, 1, -5.0f, 100.0f},
        {"counts", 1, counts.data(), counts.size(), 0.0f, 1, 12.0f, 4e9f},
        {"nothing valid", 10, onlyFill.data(), onlyFill.size(), -999.0f, 0, 0, 0},
        {"unknown type", 3, floats.data(), floats.size(), -999.0f, 0, 0, 0},
        {"no values", 10, nullptr, 4, -999.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, as those with result 0 expect both to be 0 afterwards.
        float minimum = 0, maximum = 0;
        EXPECT_EQ(WvDataSet::GetMinMax(c.type, c.values, c.count, c.fill, minimum, maximum, nullptr), c.result)
            << c.what;
        EXPECT_EQ(minimum, c.minimum) << c.what;
        EXPECT_EQ(maximum, c.maximum) << c.what;
    }
}

TEST(ResizedPicture, IsSavedAtTheAskedSizeWithTheFormatsExtension)
{
    talvtest::TempFolder folder;
    FIBITMAP* bitmap = FreeImage_Allocate(8, 6, 24);
    ASSERT_NE(bitmap, nullptr);
    CString path = folder.File("picture").c_str();
    // On success the path is changed in place to carry the extension.
    EXPECT_EQ(WvDataSet::ResizeBitmapImage(bitmap, path, CSize(20, 10), "png", 0, nullptr), 1);
    EXPECT_EQ(path.str(), folder.File("picture.png"));
    EXPECT_NE(talvtest::Shell("gdalinfo " + path.str()).find("Size is 20, 10"), std::string::npos);
    CString bad = folder.File("bad").c_str();
    EXPECT_EQ(WvDataSet::ResizeBitmapImage(bitmap, bad, CSize(0, 10), "png", 0, nullptr), 0);
    // The size is valid here, so the missing folder makes the save fail, and the path must stay
    // without extension.
    CString nowhere = folder.File("no/such/folder/picture").c_str();
    EXPECT_EQ(WvDataSet::ResizeBitmapImage(bitmap, nowhere, CSize(8, 6), "png", 0, nullptr), 0);
    EXPECT_EQ(nowhere.str(), folder.File("no/such/folder/picture"));
    // The bitmap stays the caller's through all the calls and is released once, here.
    FreeImage_Unload(bitmap);
}

}  // namespace
