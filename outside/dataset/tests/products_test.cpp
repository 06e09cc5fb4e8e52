// Products by id and images by index: windows, owned and caller buffers,
// products stored on their own, attributes, physical values, refusals.
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"

#include "../src/ProductCatalog.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Creates small HDF-EOS product files, writes values through one data set object and checks what
// comes back through it or through a second one. Each test gets its file from the fixture's
// MakeFile, which uses mode 1. The tests then open it with mode 2 to write or mode 3 to read.
// Several put the writer in an inner block, so it is destroyed before the reader opens the file. A
// null window means the whole product, and a null buffer makes the set return memory it owns, held
// per product until it is removed.
constexpr int kWidth = 24;
// The two sides differ, so a mix-up of rows and columns changes the values a test sees.
constexpr int kHeight = 16;

// The ids come from the catalog, in its order, so a file made with them has a field for each
// product of the kind. A shorter list, such as {26}, makes a file without the others.
std::vector<int> ProductsAllIds(int kind)
{
    std::vector<int> ids;
    for (const auto& p : dataset::KindProducts(kind)) ids.push_back(p.id);
    return ids;
}

// Floats whose bits a careless copy or conversion would change.
std::vector<float> AwkwardFloats(size_t n)
{
    // The first six values are the special patterns; the rest are arbitrary bits that may also be
    // NaNs. Results must therefore be compared with memcmp: NaN never equals itself, and -0 equals
    // +0.
    std::vector<float> v(n);
    const uint32_t specials[] = {0x7FC12345u /* NaN with payload */, 0x80000000u /* -0 */,
                                 0x7F800000u /* +inf */,             0xFF800000u /* -inf */,
                                 0x00000001u /* denormal */,          0x7F7FFFFFu /* max */};
    uint32_t state = 12345;
    for (size_t k = 0; k < n; ++k) {
        // The state advances for the special entries too, and unsigned wrap-around is part of the
        // sequence. The same n gives the same values on every run.
        state = state * 1664525u + 1013904223u;
        const uint32_t bits = k < std::size(specials) ? specials[k] : state;
        // Copying the bytes sets the exact bit pattern; assigning the integer would convert its
        // numeric value instead.
        std::memcpy(&v[k], &bits, sizeof bits);
    }
    return v;
}

class Products : public talvtest::TempFolderTest {
protected:
    // Returns the path of a new file holding the given products, with 100 and 200 as its corner
    // and no values written yet, so its fields read as fill. The set is local and is destroyed on
    // return, before a test opens the file.
    std::string MakeFile(int kind, const std::vector<int>& ids,
                         const char* name = "ARDE_VEXA_L2A_GA_20071018050000.he5", int width = kWidth,
                         int height = kHeight)
    {
        const std::string path = Path(name);
        std::unique_ptr<WvDataSet> set;
        // Kind 1 needs the L1B class; any other kind is made through the L2 class.
        if (kind == 1) set = std::make_unique<WvDataSetL1B>(1);
        else set = std::make_unique<WvDataSetL2>(1, "");
        set->SetFileName(path.c_str());
        // EXPECT is used because ASSERT macros return without a value and so cannot stand in a
        // function that returns a string. After a failure here the test goes on to its own
        // OpenDataSet check.
        EXPECT_TRUE(set->CreateDataSet(kind, static_cast<int>(ids.size()), ids.data(), 100, 200,
                                       width, height, nullptr, nullptr, nullptr))
            << set->GetLastError().GetString();
        return path;
    }
};

TEST_F(Products, WindowsReadBackBitIdentical)
{
    const std::string path = MakeFile(4, ProductsAllIds(4));
    // Windows are given as {column, row} and {width, height}: columns 3 to 12 and rows 4 to 10,
    // which makes 10 * 7 = 70 values.
    int start[2] = {3, 4}, edge[2] = {10, 7};
    const auto chl = AwkwardFloats(70);
    std::vector<uint8_t> mask(70);
    // The product wraps at 256, for example k = 7 gives 259 and is stored as 3. As 37 is odd, the
    // 70 bytes all differ, and a shifted one shows.
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = static_cast<uint8_t>(k * 37);
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        ASSERT_TRUE(set.WriteProduct(18, start, edge, const_cast<float*>(chl.data())))
            << set.GetLastError().GetString();
        ASSERT_TRUE(set.WriteProduct(26, start, edge, mask.data()));
    }
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    std::vector<float> back(70);
    // When the caller passes a buffer, success returns that same pointer, not one to memory of the
    // set.
    ASSERT_EQ(set.ReadProduct(18, start, edge, back.data()), back.data());
    EXPECT_EQ(std::memcmp(back.data(), chl.data(), 70 * sizeof(float)), 0);
    std::vector<uint8_t> maskBack(70);
    ASSERT_TRUE(set.ReadProduct(26, start, edge, maskBack.data()));
    EXPECT_EQ(maskBack, mask);

    // The whole product: the window where it was written, fill elsewhere.
    const auto* whole = static_cast<const float*>(set.ReadProduct(18, nullptr, nullptr, nullptr));
    ASSERT_NE(whole, nullptr);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            const float v = whole[r * kWidth + c];
            // The upper bounds are exclusive. Column 5 of row 6 is inside and maps to chl[(6 - 4)
            // * 10 + (5 - 3)], which is chl[22].
            const bool inside = c >= 3 && c < 13 && r >= 4 && r < 11;
            if (inside)
                EXPECT_EQ(std::memcmp(&v, &chl[(r - 4) * 10 + (c - 3)], sizeof v), 0) << c << "," << r;
            else
                EXPECT_EQ(v, -999.0f) << c << "," << r;
        }
}

TEST_F(Products, Level1BCountsAndRadiances)
{
    const std::string path = MakeFile(1, ProductsAllIds(1), "ARDE_VEXA_L1B_GA_20071018050000.he5");
    // Zero is the fill value of these counts, so every pixel but the three set below stands for no
    // data.
    std::vector<uint32_t> counts(kWidth * kHeight, 0);
    counts[1] = 1;
    counts[2] = 100000;
    // The largest count does not fit a signed 32-bit integer; read as signed it would be -1 and
    // its radiance negative.
    counts[3] = std::numeric_limits<uint32_t>::max();
    {
        WvDataSetL1B set(2);
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 1));
        ASSERT_TRUE(set.WriteProduct(7, nullptr, nullptr, counts.data()));
    }
    WvDataSetL1B set(3);
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 1));
    std::vector<uint32_t> raw(counts.size());
    ASSERT_TRUE(set.ReadProduct(7, nullptr, nullptr, raw.data()));
    EXPECT_EQ(raw, counts);

    EXPECT_EQ(set.GetImageFillValueI(7), 0u);
    // Starting from -1 shows that the pixels without data are really written as 0 and not just
    // left alone.
    std::vector<float> radiance(counts.size(), -1.0f);
    ASSERT_TRUE(set.ReadProductPhy(radiance.data(), 7, nullptr, nullptr, 1));
    EXPECT_EQ(radiance[0], 0.0f);  // no data keeps the fill value
    EXPECT_FLOAT_EQ(radiance[1], 1.0e-5f);
    // Count 100000 times the scale 1.0e-5, plus offset 0, gives 1.0.
    EXPECT_FLOAT_EQ(radiance[2], 1.0f);
    EXPECT_FLOAT_EQ(radiance[3], 42949.67295f);
    EXPECT_FALSE(set.ReadProductPhy(radiance.data(), 8, nullptr, nullptr, 1));

    // Both start at values other than those expected, so a call that leaves its arguments
    // untouched fails the checks.
    float scale = 0, offset = 1;
    set.GetScaleOffset(7, scale, offset);
    EXPECT_FLOAT_EQ(scale, 1.0e-5f);
    EXPECT_EQ(offset, 0.0f);
    EXPECT_FLOAT_EQ(set.ConvertDigital2Physical(7, 100000.0f), 1.0f);
    EXPECT_FLOAT_EQ(set.ConvertPhysical2Digital(7, 1.0f), 100000.0f);
    EXPECT_EQ(set.GetImageDigValue(7, 2, 0), 100000.0f);
    EXPECT_FLOAT_EQ(set.GetImagePhyValue(7, 2, 0), 1.0f);
    EXPECT_EQ(set.GetImagePhyValue(7, 0, 0), 0.0f);
    // Columns run from 0 to 23, so 24 is the first one past the right edge. The answer is -1, not
    // the fill value 0.
    EXPECT_EQ(set.GetImageDigValue(7, kWidth, 0), -1.0f);  // outside the image
    EXPECT_EQ(set.GetImagePhyUnit(7, -1), CString("W/m2/um/sr"));
}

// A window large enough that its counts are converted on several
// processors: every row of it lands in its own place, checked against the
// one-pixel reads at the rows where the work is split and at its edges.
TEST_F(Products, RadiancesOfALargeWindowConvertEveryRow)
{
    constexpr int kW = 600, kH = 1000;
    const std::string path = MakeFile(1, ProductsAllIds(1), "ARDE_VEXA_L1B_GA_20071018050000.he5", kW, kH);
    std::vector<uint32_t> counts(static_cast<size_t>(kW) * kH);
    // Every seventh count is fill. A row has 600 pixels, which leaves 5 when divided by 7, so the
    // fill columns shift from row to row. The other counts are the product cut to 32 bits; the odd
    // multiplier keeps them distinct.
    for (size_t k = 0; k < counts.size(); ++k) counts[k] = k % 7 == 0 ? 0u : static_cast<uint32_t>(k * 2654435761u);
    {
        WvDataSetL1B set(2);
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 1));
        ASSERT_TRUE(set.WriteProduct(2, nullptr, nullptr, counts.data()));
    }
    WvDataSetL1B set(3);
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 1));
    // The window covers columns 10 to 589 and rows 150 to 949, off the image's edges, so window
    // and image positions differ.
    int start[2] = {10, 150}, edge[2] = {580, 800};
    std::vector<float> radiance(static_cast<size_t>(edge[0]) * edge[1], -1.0f);
    ASSERT_TRUE(set.ReadProductPhy(radiance.data(), 2, start, edge, 1));
    for (int row : {0, 1, 450, 451, 452, 453, 798, 799})
        for (int column : {0, 1, 290, 578, 579}) {
            // The one-pixel read takes image coordinates, the buffer window coordinates. Row 451
            // and column 290 of the window are image pixel (300, 601) and buffer index 451 * 580 +
            // 290 = 261870. The comparison is exact, so both ways of converting must give the same
            // float.
            const float expected = set.GetImagePhyValue(2, start[0] + column, start[1] + row);
            EXPECT_EQ(radiance[static_cast<size_t>(row) * edge[0] + column], expected) << row << " " << column;
        }
}

TEST_F(Products, OwnedBuffersStayUntilRemoved)
{
    const std::string path = MakeFile(4, ProductsAllIds(4));
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    // CreateProduct hands out memory owned by the set, already filled with the product's fill
    // value: -999 for this float product, 255 for the mask bytes.
    auto* created = static_cast<float*>(set.CreateProduct(18, nullptr, nullptr));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created[0], -999.0f);
    EXPECT_EQ(created[kWidth * kHeight - 1], -999.0f);
    auto* mask = static_cast<uint8_t*>(set.CreateProduct(26, nullptr, nullptr));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask[5], 255);
    created[0] = 1.5f;
    // The buffer of an id is reused for the same size, refused for another.
    EXPECT_EQ(set.ReadProduct(18, nullptr, nullptr, nullptr), created);
    // Four values are asked for while 384 are held. Refusing keeps the pointer handed out earlier
    // valid; the caller has to give it up with RemoveProduct first.
    int start[2] = {0, 0}, edge[2] = {2, 2};
    EXPECT_EQ(set.ReadProduct(18, start, edge, nullptr), nullptr);
    EXPECT_NE(set.GetLastError().Find("remove it first"), -1);
    set.RemoveProduct(18);
    auto* small = static_cast<float*>(set.ReadProduct(18, start, edge, nullptr));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small[3], -999.0f);
    // A write from the held buffer when no values are given.
    small[3] = 4.25f;
    ASSERT_TRUE(set.WriteProduct(18, start, edge, nullptr));
    float value = 0;
    int one[2] = {1, 1}, size[2] = {1, 1};
    // This read goes into the caller's variable, so its size may differ from that of the buffer
    // still held for the id.
    ASSERT_TRUE(set.ReadProduct(18, one, size, &value));
    EXPECT_EQ(value, 4.25f);
    // An id the kind does not have gets none.
    EXPECT_EQ(set.CreateProduct(99, nullptr, nullptr), nullptr);
}

TEST_F(Products, StoredProductsLiveInTheirOwnFiles)
{
    const std::string path = MakeFile(4, ProductsAllIds(4));
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    // With 0 as the last argument only a stored product counts; nothing is stored yet, so the
    // result is null even though the file has the field.
    EXPECT_EQ(set.ReadProductFile(18, nullptr, nullptr, nullptr, 0), nullptr);

    // The name is the file's title, the product's short name, the tag if there is one, and the
    // extension. Slashes in a tag become underscores while its dots stay.
    const CString own = set.MakeGridFileName(18, "", "he5");
    EXPECT_EQ(own, CString(Path("ARDE_VEXA_L2A_GA_20071018050000_CHL.he5")));
    EXPECT_EQ(set.MakeGridFileName(20, "8BIT", "BMP"),
              CString(Path("ARDE_VEXA_L2A_GA_20071018050000_TSS_8BIT.BMP")));
    // A tag never leads out of the folder.
    EXPECT_EQ(set.MakeGridFileName(18, "../../etc/x", "he5"),
              CString(Path("ARDE_VEXA_L2A_GA_20071018050000_CHL_.._.._etc_x.he5")));

    std::vector<float> values(kWidth * kHeight);
    for (size_t k = 0; k < values.size(); ++k) values[k] = 0.01f * static_cast<float>(k);
    ASSERT_TRUE(set.WriteProductFile(18, nullptr, nullptr, values.data(), ""))
        << set.GetLastError().GetString();
    ASSERT_TRUE(fs::exists(own.GetString()));
    std::vector<float> oc2(values.size(), 7.0f);
    // A tagged product gets a file of its own beside the untagged one, so these 7.0 values must
    // not show up in the untagged read below.
    ASSERT_TRUE(set.WriteProductFile(18, nullptr, nullptr, oc2.data(), "OC2"));
    EXPECT_TRUE(fs::exists(Path("ARDE_VEXA_L2A_GA_20071018050000_CHL_OC2.he5")));

    // The stored product, not the file's own, which stays at fill.
    const auto* stored = static_cast<const float*>(set.ReadProductFile(18, nullptr, nullptr, nullptr, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::memcmp(stored, values.data(), values.size() * sizeof(float)), 0);
    float own00 = 0;
    int origin[2] = {0, 0}, one[2] = {1, 1};
    // Nothing has been written to the field in the product file itself: storing a product leaves
    // it as it was.
    ASSERT_TRUE(set.ReadProduct(18, origin, one, &own00));
    EXPECT_EQ(own00, -999.0f);
    // With the flag, an id with nothing stored falls back to the file.
    EXPECT_NE(set.ReadProductFile(17, nullptr, nullptr, nullptr, 1), nullptr);

    // The merge: stored product into the file.
    ASSERT_TRUE(set.WriteProduct(18, nullptr, nullptr, const_cast<float*>(stored)));
    set.RemoveProduct(18);
    WvDataSetL2 read(3, "");
    // The writing set is still open here, so the merged values must have reached the file when
    // WriteProduct returned.
    ASSERT_TRUE(read.OpenDataSet(path.c_str(), 4));
    const auto* merged = static_cast<const float*>(read.ReadProduct(18, nullptr, nullptr, nullptr));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(std::memcmp(merged, values.data(), values.size() * sizeof(float)), 0);

    // A stored product file is a product file of the same kind.
    WvDataSetL2 side(3, "");
    ASSERT_TRUE(side.OpenDataSet(own, 4)) << side.GetLastError().GetString();
    // The stored file holds just the one product, at index 0, and keeps the corner of the file it
    // was made from.
    EXPECT_EQ(side.GetImageCount(), 1);
    EXPECT_EQ(side.GetProductIndex(0), 18);
    EXPECT_EQ(side.GetStartX(), 100);
}

TEST_F(Products, AttributesReachTheFileAndTheStoredProduct)
{
    const std::string path = MakeFile(4, ProductsAllIds(4));
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        std::vector<float> values(kWidth * kHeight, 0.5f);
        // The product is stored before its attributes are set, so WriteFileAttr has two files to
        // bring up to date.
        ASSERT_TRUE(set.WriteProductFile(18, nullptr, nullptr, values.data(), ""));
        ASSERT_TRUE(set.SetProductAttr(18, "OC4V4", "5", "[c0]=0.366\t[c1]=-3.067", "mg/m3"));
        EXPECT_FALSE(set.SetProductAttr(99, "X", "0", "", ""));
        ASSERT_TRUE(set.WriteFileAttr(2)) << set.GetLastError().GetString();
    }
    for (const std::string& file : {path, Path("ARDE_VEXA_L2A_GA_20071018050000_CHL.he5")}) {
        WvDataSetL2 set(3, "");
        ASSERT_TRUE(set.OpenDataSet(file.c_str(), 4)) << file;
        // The index is looked up by id in each file, because the position depends on which
        // products the file holds.
        const int image = set.GetImageIndex(18);
        const CString summary = set.GetImageSummary(image);
        EXPECT_NE(summary.Find("OC4V4"), -1) << file;
        // The tab between the two coefficients has to survive the trip through the file.
        EXPECT_NE(summary.Find("[c0]=0.366\t[c1]=-3.067"), -1) << file;
        EXPECT_NE(summary.Find("(5)"), -1) << file;
        EXPECT_EQ(set.GetImagePhyUnit(image, -1), CString("mg/m3"));
    }
}

TEST_F(Products, WritesAreRefusedAndFailuresReported)
{
    const std::string path = MakeFile(4, ProductsAllIds(4));
    std::vector<float> values(kWidth * kHeight, 1.0f);
    {
        WvDataSetL2 set(3, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        EXPECT_FALSE(set.WriteProduct(18, nullptr, nullptr, values.data()));
        EXPECT_NE(set.GetLastError().Find("read-only"), -1);
        EXPECT_FALSE(set.WriteProductFile(18, nullptr, nullptr, values.data(), ""));
        EXPECT_FALSE(set.WriteFileAttr(2));
    }
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    // Columns 20 to 24 leave the 24 pixel width by one, while rows 10 to 14 still fit the height
    // of 16.
    int start[2] = {20, 10}, edge[2] = {5, 5};
    EXPECT_FALSE(set.WriteProduct(18, start, edge, values.data()));
    EXPECT_NE(set.GetLastError().Find("leaves"), -1);
    // Null values mean the buffer held for the product; here none is held, so there is nothing to
    // write.
    EXPECT_FALSE(set.WriteProduct(18, nullptr, nullptr, nullptr));  // no values at all
    EXPECT_FALSE(set.WriteProduct(99, nullptr, nullptr, values.data()));
    // The file went away under the set: the write fails and says why.
    fs::remove(path);
    EXPECT_FALSE(set.WriteProduct(18, nullptr, nullptr, values.data()));
    EXPECT_NE(set.GetLastError().Find(path.c_str()), -1);
}

TEST_F(Products, ImagesByIndexAndTheMask)
{
    const std::string path = MakeFile(4, ProductsAllIds(4));
    std::vector<uint8_t> mask(kWidth * kHeight);
    // The pattern runs 1, 2, 0 along the pixels.
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 0;
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        ASSERT_TRUE(set.WriteProduct(26, nullptr, nullptr, mask.data()));
    }
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    int type = 0, bytes = 0;
    int start[2] = {2, 3}, edge[2] = {4, 5};
    const int maskImage = set.GetMaskIndex();
    ASSERT_EQ(maskImage, set.GetImageIndex(26));
    // Returns a block owned by the set, with the type code (5 for bytes) and the size of one
    // value. The window starts at image index 3 * 24 + 2 = 74.
    const auto* part = static_cast<const uint8_t*>(set.ReadFileImage(maskImage, &type, start, edge, nullptr, &bytes));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(bytes, 1);
    EXPECT_EQ(part[0], mask[3 * kWidth + 2]);
    // The count is in values, 4 * 5 = 20, and drops to 0 once the block is removed.
    EXPECT_EQ(set.GetReadCount(maskImage), 20);
    EXPECT_EQ(set.GetImageDigValue(maskImage, 2, 3), mask[3 * kWidth + 2]);  // from the held block
    set.RemoveImage(maskImage);
    EXPECT_EQ(set.GetReadCount(maskImage), 0);

    const uint8_t* whole = set.ReadFileMask(nullptr, nullptr, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, mask.data(), mask.size()), 0);
    set.RemoveImageMask();
    // The image count is one past the last valid index.
    EXPECT_EQ(set.ReadFileImage(set.GetImageCount(), &type, nullptr, nullptr, nullptr, nullptr), nullptr);

    std::vector<float> phy(20);
    ASSERT_TRUE(set.ReadFileImagePhy(phy.data(), maskImage, start, edge, 1));
    EXPECT_EQ(phy[0], static_cast<float>(mask[3 * kWidth + 2]));  // bytes are never scaled
}

TEST_F(Products, AProductMissingFromTheFileGetsItsFieldOnWrite)
{
    const std::string path = MakeFile(4, {26});
    std::vector<float> values(kWidth * kHeight, 3.0f);
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        EXPECT_EQ(set.GetImageIndex(18), -1);
        ASSERT_TRUE(set.WriteProduct(18, nullptr, nullptr, values.data())) << set.GetLastError().GetString();
        // The new field comes before the mask, which was at index 0 until now. An index taken
        // before such a write can mean another image after it, so look it up again.
        EXPECT_EQ(set.GetImageIndex(18), 0);
    }
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    ASSERT_EQ(set.GetImageCount(), 2);
    std::vector<float> back(values.size());
    ASSERT_TRUE(set.ReadProduct(18, nullptr, nullptr, back.data()));
    EXPECT_EQ(back, values);
    // HDF-EOS readers find the fields of a grid through this metadata text, so adding the HDF5
    // dataset alone would not be enough.
    const std::string meta = talvtest::RunProgram({H5DUMP, "-d", "/HDFEOS INFORMATION/StructMetadata.0", path});
    EXPECT_NE(meta.find("DataFieldName=\"CHL Image Pixel Values\""), std::string::npos);
}

}  // namespace
