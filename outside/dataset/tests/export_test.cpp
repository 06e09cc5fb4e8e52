// Palette images of products, read back through FreeImage.
#include "WvDataSet/WvDataSetL2.h"

#include "TalvTest/TestSupport.h"

#include <WvParm/WvParmColorTable.h>

#include <FreeImage.h>

#include <filesystem>
#include <vector>

namespace {

// 6 x 4 gives 24 pixels, stored row by row: pixel k lies at column k % 6, row k / 6.
constexpr int kExportWidth = 6;
constexpr int kExportHeight = 4;

// SetUp makes a product file without writing any values to it. The pixels and the mask stay in
// memory and are passed to ExportImage, so the file supplies the product and the name of the
// image.
class ImageExport : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        talvtest::TempFolderTest::SetUp();
        m_path = Path("ARDE_VEXA_L2A_GA_20071018050000.he5");
        WvDataSetL2 set(1, "");
        set.SetFileName(m_path.c_str());
        const int ids[] = {18, 26};
        ASSERT_TRUE(set.CreateDataSet(4, 2, ids, 0, 0, kExportWidth, kExportHeight, nullptr, nullptr, nullptr));
        // A ramp over 0..5 with one fill value and one masked pixel.
        m_values.resize(kExportWidth * kExportHeight);
        // The ramp is 5 * k / 23, so pixel 0 is exactly 0 and pixel 23 exactly 5, the two ends of
        // the colour range.
        for (int k = 0; k < kExportWidth * kExportHeight; ++k) m_values[k] = 5.0f * k / (kExportWidth * kExportHeight - 1);
        m_values[7] = -999.0f;
        m_mask.assign(kExportWidth * kExportHeight, 0);
        // Any pixel with a value in the ramp would get a colour; this one must lose it through the
        // mask alone.
        m_mask[8] = 2;
    }

    std::string m_path;
    std::vector<float> m_values;
    std::vector<unsigned char> m_mask;
};

TEST_F(ImageExport, PaletteImageOfTheColourTable)
{
    DWORD palette[256];
    // Red rises as green falls, so an entry shows its own number: entry 200 is (200, 55, 7).
    for (int i = 0; i < 256; ++i) palette[i] = RGB(i, 255 - i, 7);
    const WvParmColorTable table("CHL", 0, 0, 0.0f, 5.0f, -999.0f, RGB(1, 2, 3), palette);
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(m_path.c_str(), 4));
    const std::string png = Path("chl.png");
    ASSERT_TRUE(set.ExportImage(18, table, "PNG", 0, m_values.data(), nullptr, nullptr, m_mask.data(),
                                png.c_str()))
        << set.GetLastError().GetString();

    FIBITMAP* image = FreeImage_Load(FIF_PNG, png.c_str(), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(image), static_cast<unsigned>(kExportWidth));
    EXPECT_EQ(FreeImage_GetHeight(image), static_cast<unsigned>(kExportHeight));
    // ASSERT, because FreeImage gives no palette for an image without one and the next lines read
    // its entries.
    ASSERT_EQ(FreeImage_GetBPP(image), 8u);
    const RGBQUAD* colours = FreeImage_GetPalette(image);
    EXPECT_EQ(colours[0].rgbRed, 1);  // entry 0: no data, in the fill colour
    EXPECT_EQ(colours[0].rgbBlue, 3);
    EXPECT_EQ(colours[200].rgbRed, 200);
    EXPECT_EQ(colours[200].rgbGreen, 55);
    auto index = [&](int x, int y) { return FreeImage_GetScanLine(image, kExportHeight - 1 - y)[x]; };
    EXPECT_EQ(index(0, 0), 1);                    // the minimum
    EXPECT_EQ(index(kExportWidth - 1, kExportHeight - 1), 255);  // the maximum
    EXPECT_EQ(index(1, 1), 0);                    // fill value (pixel 7)
    EXPECT_EQ(index(2, 1), 0);                    // masked (pixel 8)
    // Pixel 9 holds 45 / 23, about 1.957; times 51 that is 99.78, cut to index 99. Index 0 is kept
    // for no data, which is why the minimum above becomes 1.
    EXPECT_EQ(index(3, 1), static_cast<int>(255.0 / 5.0 * m_values[9]));
    FreeImage_Unload(image);
}

TEST_F(ImageExport, ProductImageBesideTheFile)
{
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(m_path.c_str(), 4));
    // This form takes neither a colour table nor a path: the image goes beside the open file,
    // under its name with the product's name added.
    ASSERT_TRUE(set.ExportImage(18, "JPG", 0, m_values.data(), nullptr, nullptr, m_mask.data(), ""))
        << set.GetLastError().GetString();
    const std::string jpg = Path("ARDE_VEXA_L2A_GA_20071018050000_CHL.jpg");
    ASSERT_TRUE(std::filesystem::exists(jpg));
    FIBITMAP* image = FreeImage_Load(FIF_JPEG, jpg.c_str(), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(image), static_cast<unsigned>(kExportWidth));
    EXPECT_EQ(FreeImage_GetBPP(image), 24u);  // JPEG holds no palette
    FreeImage_Unload(image);

    // The last argument becomes a further suffix of the name, after the product.
    ASSERT_TRUE(set.ExportImage(18, "PNG", 0, m_values.data(), nullptr, nullptr, nullptr, "OC2"));
    EXPECT_TRUE(std::filesystem::exists(Path("ARDE_VEXA_L2A_GA_20071018050000_CHL_OC2.png")));
    // The file holds products 18 and 26, so 99 has nothing to export.
    EXPECT_FALSE(set.ExportImage(99, "PNG", 0, m_values.data(), nullptr, nullptr, nullptr, ""));
}

}  // namespace
