// Every built-in palette drawn as one band of a PNG strip through the image
// library, kept in the build tree for a visual check and decoded again by an
// independent reader.
#include "WvParm/WvDataParmColorTable.h"

#include "ColorTestSupport.h"

#include <FreeImage.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kRowsPerTable = 6;

TEST(ColorStrip, EveryPaletteRendersIntoOnePng)
{
    const std::string folder = TALV_TEST_ARTIFACTS;
    std::filesystem::create_directories(folder);
    const std::string png = folder + "/color_palettes.png";
    const std::string ini = folder + "/color_palettes.ini";
    std::filesystem::remove(ini);

    WvDataParmColorTable set(ini.c_str(), 1);
    ASSERT_EQ(set.WriteParameters(), 1);

    const int height = set.GetCount() * kRowsPerTable;
    FIBITMAP* image = FreeImage_Allocate(256, height, 24);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < height; ++y) {
        const WvParmColorTable* table = set.GetColorTable(y / kRowsPerTable);
        // Scan lines run bottom-up; the first table goes on top.
        BYTE* line = FreeImage_GetScanLine(image, height - 1 - y);
        for (int x = 0; x < 256; ++x, line += 3) {
            unsigned char r, g, b;
            table->GetColor(static_cast<unsigned char>(x), &r, &g, &b);
            line[FI_RGBA_RED] = r;
            line[FI_RGBA_GREEN] = g;
            line[FI_RGBA_BLUE] = b;
        }
    }
    const BOOL saved = FreeImage_Save(FIF_PNG, image, png.c_str(), PNG_DEFAULT);
    FreeImage_Unload(image);
    ASSERT_TRUE(saved);

    EXPECT_EQ(RunChecker("check_png_strip.py", {png, ini, std::to_string(kRowsPerTable)}), 0);
}

}  // namespace
