// The memory surface: construction, the pixel work checked against numpy
// (pixel_oracle.py), rotation and its point mapping, transparent copies.
#include "WvDC/WvMemDC.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QPdfWriter>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

// Each test builds a small surface, plants known or seeded random bytes in it, runs one pixel
// operation and compares the outcome with pixel_oracle.py or with values worked by hand. Fill
// overwrites the buffer that GetDIBits returns and commits it with UpdateDC; Bits reads the bitmap
// back in the same bottom-up order. Inputs reach the script as files in the fixture's temporary
// folder, and its answer comes back through oracle.out. Byte counts go by the bitmap's width,
// which is the asked width rounded up to a multiple of 4, so a 37-pixel surface has rows of 40 * 3
// bytes.
std::unique_ptr<WvMemDC> Surface(int width, int height)
{
    const CRect rect(0, 0, width, height);
    return std::make_unique<WvMemDC>(nullptr, &rect);
}

// The surface's bits, bottom-up, as GetDIBits copies them.
std::string Bits(WvMemDC& dc)
{
    // The image's own width is used, not the one asked for: it includes the columns added by
    // rounding.
    const QImage& image = dc.GetSurfaceImage();
    const auto* bits = static_cast<const char*>(dc.GetDIBits(image.width(), image.height(), FALSE));
    // The length is given because pixel bytes may be zero. A width that is a multiple of 4 makes
    // width * 3 a multiple of 4 too, so rows need no padding.
    return std::string(bits, static_cast<std::size_t>(image.width()) * 3 * image.height());
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes with every library.
// Taking the low byte directly avoids the distributions, whose results are not fixed.
std::string Random(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The string must hold exactly rounded width * 3 * height bytes, bottom row first, because the
// copy is as long as the string.
void Fill(WvMemDC& dc, const std::string& bits)
{
    const QImage& image = dc.GetSurfaceImage();
    void* buffer = dc.GetDIBits(image.width(), image.height(), FALSE);
    std::memcpy(buffer, bits.data(), bits.size());
    // The buffer is only a copy of the picture; without this call the bitmap would keep its old
    // pixels.
    dc.UpdateDC();
}

// Equal byte strings, or where they first differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    // The bounds are tested before the bytes, so when one string is the start of the other, i
    // stops at the shorter length.
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << i << " (pixel " << i / 3 << ")";
}

// Reads the selected image, which after Rotate is the rotated one, while Bits reads the surface
// bitmap. y counts from the top, and the mask drops the alpha byte so that results compare with
// plain 0xRRGGBB values.
QRgb At(const WvMemDC& dc, int x, int y) { return dc.GetSelectedImage().pixel(x, y) & 0xFFFFFF; }

class MemDCTest : public talvtest::TempFolderTest {
protected:
    std::string Save(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the script opens it. Binary mode keeps newline bytes among the pixels unchanged.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Oracle(std::vector<std::string> args)
    {
        // The script's first argument is the path it writes to; the operation and its operands
        // follow. args is a copy, so the caller's list stays as it was.
        args.insert(args.begin(), Path("oracle.out"));
        EXPECT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/pixel_oracle.py", args), 0);
        return talvtest::ReadText(Path("oracle.out"));
    }
};

TEST_F(MemDCTest, NewSurfaceIsWhiteInABlackFrameOnARoundedBitmap)
{
    // Ten columns by five rows: the width rounds up to 12, the height stays 5. The last probe
    // below, at x = 10, lies in the two added columns, outside the frame and never painted white.
    const CRect rect(5, 7, 15, 12);
    WvMemDC dc(nullptr, &rect);
    EXPECT_EQ(dc.GetRect(), rect);
    EXPECT_EQ(dc.GetSurfaceImage().width(), 12);
    EXPECT_EQ(dc.GetSurfaceImage().height(), 5);
    EXPECT_EQ(dc.GetTrans(), 255);
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    struct Probe {
        int x, y;
        QRgb rgb;
    };
    // Image pixels: logical (5, 7) is (0, 0); the right and bottom edges are exclusive.
    for (const Probe& p : {Probe{0, 0, 0x000000}, Probe{9, 4, 0x000000}, Probe{9, 2, 0x000000}, Probe{4, 4, 0x000000},
                           Probe{1, 1, 0xFFFFFF}, Probe{8, 3, 0xFFFFFF}, Probe{10, 2, 0x000000}}) {
        EXPECT_EQ(At(dc, p.x, p.y), p.rgb) << p.x << "," << p.y;
    }

    // TRUE fills the frame's pixels as well, so the corners take the new colour. FALSE further
    // down draws the frame again, in the pen selected by then: red 200 is 0xC8.
    dc.SetBackgroundColor(RGB(10, 20, 30), TRUE);
    EXPECT_EQ(At(dc, 0, 0), 0x0A141Eu);
    EXPECT_EQ(At(dc, 9, 4), 0x0A141Eu);
    dc.SelectPen(PS_SOLID, 1, RGB(200, 0, 0));
    dc.SetBackgroundColor(RGB(10, 20, 30), FALSE);
    EXPECT_EQ(At(dc, 9, 4), 0xC80000u);
    EXPECT_EQ(At(dc, 5, 2), 0x0A141Eu);
}

// A buffer of another height than the picture's: bottom-up rows still count
// from the picture's bottom, rows past the picture stay zero and are not
// written back, and a round trip leaves the picture as it was.
TEST_F(MemDCTest, BuffersOfOtherHeightsMapRowsFromTheirOwnEdge)
{
    // A width of 4 needs no rounding, so only the heights differ between buffer and picture.
    const int width = 4, height = 6;
    auto dc = Surface(width, height);
    const std::string picture = Random(static_cast<std::size_t>(width) * 3 * height, 11);
    Fill(*dc, picture);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // Row r of the picture from the top, as bytes.
    auto pictureRow = [&](int r) { return picture.substr(static_cast<std::size_t>(height - 1 - r) * stride, stride); };
    struct Case {
        int rows;
        BOOL topDown;
    };
    for (const Case c : {Case{10, FALSE}, Case{3, FALSE}, Case{10, TRUE}, Case{3, TRUE}}) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, top-down " << c.topDown);
        const auto* bits = static_cast<const char*>(dc->GetDIBits(width, c.rows, c.topDown));
        ASSERT_NE(bits, nullptr);
        for (int r = 0; r < c.rows; ++r) {
            const std::string row(bits + r * stride, stride);
            // In a bottom-up buffer row 0 is the picture's row 5, and a 3-row buffer holds rows 5,
            // 4 and 3. Top-down, the same buffer holds rows 0, 1 and 2.
            const int pictureIndex = c.topDown ? r : height - 1 - r;
            if (r < height)
                EXPECT_TRUE(SameBytes(row, pictureRow(pictureIndex))) << "buffer row " << r;
            else
                EXPECT_EQ(row, std::string(stride, '\0')) << "buffer row " << r;
        }
        // Writes the untouched buffer back. With 3 rows the other three must survive, and with 10
        // rows the four zero rows must not land in the picture.
        dc->UpdateDC();
        EXPECT_TRUE(SameBytes(Bits(*dc), picture));
    }
}

TEST_F(MemDCTest, BlendsMatchNumpy)
{
    auto dc = Surface(37, 23);  // a 40-pixel-wide bitmap
    const std::size_t size = 40 * 3 * 23;
    const std::string dest = Random(size, 1), source = Random(size, 2), alpha = Random(size, 3);
    Fill(*dc, dest);
    // The blend calls take writable pointers, and src gets the key colour planted in it further
    // down.
    std::string src = source, a = alpha;
    // The returned pointer is not needed, but the call comes before each blend so that the surface
    // has a buffer of the matching size to work on.
    dc->GetDIBits(40, 23, FALSE);
    dc->BitTrans(src.data(), a.data());
    EXPECT_TRUE(SameBytes(Bits(*dc), Oracle({"blend", "40", "23", Save("d", dest), Save("s", source), Save("a", alpha)})));

    // The key colour blue 0x11, green 0x22, red 0x33 planted in every 7th source pixel.
    for (std::size_t p = 0; p < size; p += 21) {
        src[p] = 0x11;
        src[p + 1] = 0x22;
        src[p + 2] = 0x33;
    }
    for (const char* percent : {"0", "37", "100"}) {
        SCOPED_TRACE(percent);
        // The previous round has changed the picture, so each percentage starts again from the
        // same bytes.
        Fill(*dc, dest);
        dc->GetDIBits(40, 23, FALSE);
        // RGB takes red first, while the script gets the key as "112233", in the blue, green, red
        // order of the bytes in memory.
        dc->BitMaskTrans(src.data(), RGB(0x33, 0x22, 0x11), std::atoi(percent));
        EXPECT_TRUE(SameBytes(Bits(*dc), Oracle({"key", "40", "23", Save("d", dest), Save("s", src), "112233", percent})));
    }
}

TEST_F(MemDCTest, BitMaskPaintsTheEntriesOfTheSharedBitsInOrder)
{
    const COLORREF c1 = RGB(200, 0, 0), c3 = RGB(0, 0, 250), under = RGB(40, 80, 120);
    struct Case {
        DWORD bits;
        QRgb topLeft;
    };
    // Entry 3 at 50 % (127) over entry 1 at 100 %.
    const QRgb both = qRgb((0 * 127 + 200 * 128) / 255, 0, (250 * 127 + 0 * 128) / 255) & 0xFFFFFF;
    // Bit 0 selects entry 1 and bit 2 entry 3, so entry 0 is not used. For 0x05, red is 25600 /
    // 255 = 100 and blue 31750 / 255 = 124. For 0x04 alone, entry 3 lies over the background: 20,
    // 40 and 47110 / 255 = 184.
    for (const Case& c : {Case{0x01, 0xC80000}, Case{0x05, both}, Case{0x04, qRgb((40 * 128) / 255, (80 * 128) / 255, (250 * 127 + 120 * 128) / 255) & 0xFFFFFFu}}) {
        SCOPED_TRACE(c.bits);
        auto dc = Surface(4, 2);
        dc->SetBackgroundColor(under, TRUE);
        CDWordArray colours, transparencies;
        for (COLORREF colour : {RGB(1, 2, 3), c1, RGB(0, 255, 0), c3})
            colours.Add(colour);
        for (DWORD t : {100, 100, 100, 50})
            transparencies.Add(t);
        // Rows top-down: the top row holds 0x05 at the left and 0x02 at the right.
        unsigned char mask[8] = {0x05, 0, 0, 0x02, 0, 0, 0, 0};
        dc->GetDIBits(4, 2, FALSE);
        dc->BitMaskTransEx(mask, CSize(4, 2), c.bits, colours, transparencies);
        EXPECT_EQ(At(*dc, 0, 0), c.topLeft);
        EXPECT_EQ(At(*dc, 3, 0), 0x285078u) << "bit 1 is not among the bits";
        EXPECT_EQ(At(*dc, 0, 1), 0x285078u) << "mask byte 0";
    }
}

TEST_F(MemDCTest, ReductionSamplesTheNearestPixelAsNumpy)
{
    auto source = Surface(40, 30);
    auto dest = Surface(23, 17);  // 24 wide
    const std::string s = Random(40 * 3 * 30, 4), d = Random(24 * 3 * 17, 5);
    Fill(*source, s);
    Fill(*dest, d);
    // Neither ratio is whole (33 / 15 and 25 / 11), so the choice of the nearest pixel matters.
    // The comparison covers the entire bitmap and so also shows that pixels outside the 15 x 11
    // target keep their bytes.
    ASSERT_EQ(dest->StretchBltCustom(2, 3, 15, 11, source.get(), 1, 2, 33, 25, SRCCOPY, 50.0f, FALSE), 1);
    EXPECT_TRUE(SameBytes(Bits(*dest), Oracle({"reduce", "24", "17", Save("d", d), "40", "30", Save("s", s), "2", "3", "15",
                                                "11", "1", "2", "33", "25"})));

    // Twice the size at zoom 50: every other pixel.
    auto half = Surface(20, 15);
    ASSERT_EQ(half->StretchBltCustom(0, 0, 20, 15, source.get(), 0, 0, 40, 30, SRCCOPY, 50.0f, FALSE), 1);
    for (int y = 0; y < 15; y += 7)
        for (int x = 0; x < 20; x += 3)
            EXPECT_EQ(At(*half, x, y), At(*source, 2 * x, 2 * y)) << x << "," << y;

    // Zoom 100: the plain scaled copy.
    auto copy = Surface(40, 30);
    ASSERT_EQ(copy->StretchBltCustom(0, 0, 40, 30, source.get(), 0, 0, 40, 30, SRCCOPY, 100.0f, FALSE), 1);
    EXPECT_TRUE(copy->GetSurfaceImage() == source->GetSurfaceImage());
}

// The product is formed in double, rounded to float, and the float overload of cos is called.
// Another order of rounding could change the last bit and with it the pixel picked at a boundary.
float Cos(float degrees) { return std::cos(static_cast<float>(degrees * 0.017453292519943295)); }
float Sin(float degrees) { return std::sin(static_cast<float>(degrees * 0.017453292519943295)); }

// Passes the float's exact bytes in memory order, so no decimal rounding comes between the two
// sides. On a little-endian machine 1.0f becomes "0000803f"; the ninth character is the
// terminator.
std::string Hex(float v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", b[0], b[1], b[2], b[3]);
    return text;
}

TEST_F(MemDCTest, RotationIsTheInverseMappingOfNumpy)
{
    const std::string s = Random(32 * 3 * 21, 6);
    for (float angle : {0.0f, 30.0f, 90.0f, 137.5f, -60.0f}) {
        SCOPED_TRACE(angle);
        auto dc = Surface(31, 21);
        Fill(*dc, s);
        ASSERT_EQ(dc->Rotate(angle, RGB(1, 2, 3), 0, 0), 1);
        // The background RGB(1, 2, 3) is passed as "030201", blue first. The answer starts with
        // width and height as two 4-byte integers, followed by the pixels.
        const std::string expected =
            Oracle({"rotate", "32", "21", Save("s", s), Hex(Cos(angle)), Hex(Sin(angle)), "030201"});
        // Stops the test before the copies below would read past a short answer.
        ASSERT_GE(expected.size(), 8u);
        int32_t nw, nh;
        std::memcpy(&nw, expected.data(), 4);
        std::memcpy(&nh, expected.data() + 4, 4);
        const QImage& image = dc->GetSelectedImage();
        ASSERT_EQ(image.width(), nw);
        ASSERT_EQ(image.height(), nh);
        EXPECT_EQ(dc->GetRect(), CRect(0, 0, nw, nh));
        // Rows are collected one at a time from the bottom up, to match the script's order and to
        // leave out any padding QImage keeps at the end of a scan line.
        std::string rotated;
        for (int r = nh - 1; r >= 0; --r)
            rotated.append(reinterpret_cast<const char*>(image.constScanLine(r)), static_cast<std::size_t>(nw) * 3);
        EXPECT_TRUE(SameBytes(rotated, expected.substr(8)));
        EXPECT_TRUE(dc->GetSurfaceImage() == [&] { auto again = Surface(31, 21); Fill(*again, s); return again->GetSurfaceImage(); }())
            << "the surface bitmap itself is never rotated";
    }
}

TEST_F(MemDCTest, RotationSizesAndAbsoluteAngles)
{
    auto small = Surface(4, 2);
    ASSERT_EQ(small->Rotate(90.0f, 0, 0, 0), 1);
    // A quarter turn of 4 x 2 gives 2 x 4, and the width of 2 is rounded up to 4.
    EXPECT_EQ(small->GetSelectedImage().size(), QSize(4, 4));
    EXPECT_EQ(small->GetRotateAngle(), 90.0f);

    const std::string s = Random(24 * 3 * 13, 7);
    auto twice = Surface(24, 13);
    auto once = Surface(24, 13);
    Fill(*twice, s);
    Fill(*once, s);
    twice->Rotate(30.0f, 0, 0, 0);
    // Angles do not add up: the second call starts again from the surface bitmap, so the result is
    // that of 60 degrees alone, not 90.
    twice->Rotate(60.0f, 0, 0, 0);
    once->Rotate(60.0f, 0, 0, 0);
    EXPECT_TRUE(twice->GetSelectedImage() == once->GetSelectedImage());
}

TEST_F(MemDCTest, OriginalPointFindsThePixelRotationCopied)
{
    // Each pixel names its own column (blue) and row from the top (green).
    auto dc = Surface(40, 30);
    std::string bits(40 * 3 * 30, '\0');
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c) {
            bits[(r * 40 + c) * 3] = static_cast<char>(c);
            // Buffer row 0 is the bottom of the picture, so it gets 29. Red is 1 in every source
            // pixel, which tells copied pixels from the background with its red of 0.
            bits[(r * 40 + c) * 3 + 1] = static_cast<char>(29 - r);
            bits[(r * 40 + c) * 3 + 2] = 1;
        }
    Fill(*dc, bits);
    for (float angle : {25.0f, 90.0f, -130.0f}) {
        SCOPED_TRACE(angle);
        dc->Rotate(angle, RGB(0, 0, 0), 0, 0);
        const QImage& image = dc->GetSelectedImage();
        int checked = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) != 1)
                    continue;  // background
                int ux = -1, uy = -1;
                const CPoint back = dc->GetOriginalPoint(x, y, ux, uy);
                EXPECT_EQ(back, CPoint(ux, uy));
                // One pixel of tolerance, since the point mapping and the copy may round to
                // neighbouring pixels.
                EXPECT_NEAR(ux, qBlue(p), 1) << x << "," << y;
                EXPECT_NEAR(uy, qGreen(p), 1) << x << "," << y;
                ++checked;
            }
        // Without this the loop would also pass if every sampled pixel were background.
        EXPECT_GT(checked, 50);
    }
}

TEST_F(MemDCTest, MaskCopyLeavesTheSourceBackgroundOut)
{
    auto source = Surface(8, 6);
    source->SetBackgroundColor(RGB(0, 255, 0), TRUE);
    source->FillSolidRect(CRect(2, 1, 5, 4), RGB(200, 10, 10));
    auto dest = Surface(8, 6);
    dest->SetBackgroundColor(RGB(5, 5, 5), TRUE);
    // The copy is shifted right by one column. The source rectangle covers columns 2 to 4 and rows
    // 1 to 3, so it must appear in columns 3 to 5 of the same rows.
    dest->MaskDC(1, 0, 8, 6, source.get(), 0, 0, 0);
    EXPECT_EQ(At(*dest, 0, 0), 0x050505u);
    EXPECT_EQ(At(*dest, 3, 1), 0xC80A0Au);  // source (2, 1)
    EXPECT_EQ(At(*dest, 5, 3), 0xC80A0Au);  // source (4, 3)
    EXPECT_EQ(At(*dest, 6, 3), 0x050505u);  // source (5, 3): background
    EXPECT_EQ(At(*dest, 3, 4), 0x050505u);
}

// Each pixel at its own weight, the first (blue) byte of the weight
// surface: 255 the source, 0 the picture, 100 (s * 100 + d * 155) / 255.
TEST_F(MemDCTest, WeightedBlendWeighsEachPixelByItsMask)
{
    auto source = Surface(8, 6);
    source->SetBackgroundColor(RGB(200, 10, 10), TRUE);
    auto weight = Surface(8, 6);
    weight->SetBackgroundColor(RGB(0, 0, 0), TRUE);
    // Red and green are 7 so that a weight read from the wrong byte would show.
    weight->FillSolidRect(CRect(0, 0, 3, 6), RGB(7, 7, 255));
    weight->FillSolidRect(CRect(3, 0, 5, 6), RGB(0, 0, 100));
    auto dest = Surface(8, 6);
    dest->SetBackgroundColor(RGB(5, 5, 5), TRUE);
    // Placed at (2, 1), the weights become 255 in columns 2 to 4, 100 in 5 and 6, and 0 in 7. The
    // area reaches past the right and bottom edges and must be clipped there.
    dest->BlendDCWeighted(2, 1, 8, 6, source.get(), weight.get(), 0, 0);
    EXPECT_EQ(At(*dest, 1, 1), 0x050505u);  // left of the blend
    EXPECT_EQ(At(*dest, 2, 0), 0x050505u);  // above it
    EXPECT_EQ(At(*dest, 2, 1), 0xC80A0Au);  // weight 255
    EXPECT_EQ(At(*dest, 4, 5), 0xC80A0Au);
    EXPECT_EQ(At(*dest, 5, 3), 0x510606u);  // weight 100: 20775 / 255, 1775 / 255
    EXPECT_EQ(At(*dest, 7, 3), 0x050505u);  // weight 0, at the clipped right edge
}

TEST_F(MemDCTest, OnAPrinterTheSurfaceDrawsStraightThrough)
{
    QPdfWriter pdf(QString::fromStdString(Path("page.pdf")));
    WvPainter printer(&pdf);
    ASSERT_TRUE(printer.IsPrinting());
    const CRect rect(10, 10, 200, 100);
    {
        // The inner block destroys the surface before the printer is asked whether it is still
        // drawing.
        WvMemDC dc(&printer, &rect);
        EXPECT_EQ(dc.GetPainter(), printer.GetPainter());
        EXPECT_TRUE(dc.GetSurfaceImage().isNull());
        EXPECT_EQ(dc.GetDIBits(100, 100, FALSE), nullptr);
        EXPECT_EQ(dc.SaveGraph(Path("page.png"), 0), 0);
        dc.FillSolidRect(CRect(20, 20, 60, 60), RGB(255, 0, 0));
    }
    EXPECT_TRUE(printer.IsDrawing()) << "the printer's painter outlives the surface";
}

TEST_F(MemDCTest, WithoutABitmapNothingHappens)
{
    const CRect empty(0, 0, 0, 0);
    WvMemDC dc(nullptr, &empty);
    EXPECT_EQ(dc.GetDIBits(4, 4, FALSE), nullptr);
    char bytes[48] = {};
    // There is no buffer to blend into; the call only has to return without touching memory.
    dc.BitTrans(bytes, bytes);
    EXPECT_EQ(dc.Rotate(30.0f, 0, 0, 0), 0);
    EXPECT_EQ(dc.SaveGraph(Path("none.png"), 0), 0);
    EXPECT_FALSE(talvtest::Exists(Path("none.png")));
}

}  // namespace
