// The main renderer: the band's colours against numpy, the buffer-to-screen
// mapping as a table, and the overlays at the pixels their formulas give.
#include "WvDC/WvDCColorMap.h"
#include "WvDC/WvDCMain.h"

#include "WvCommonObj/WvDataCoastLine.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvProc/WvDataContour.h"
#include "WvProc/WvFileWCV.h"
#include "WvCommonObj/WvUICommonObjUtil.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

namespace {

using talvtest::TempFolder;

// The rectangle starts at (0, 0), so the coordinates the tests pass to Pixel are surface pixels
// without a shift. Several tests compare untouched pixels with white, so they rely on a surface
// built here starting out white.
std::unique_ptr<WvDCMain> DcmainSurface(int width, int height)
{
    const CRect rect(0, 0, width, height);
    return std::make_unique<WvDCMain>(nullptr, &rect);
}

// Goes through QColor, so the byte order of the image in memory does not matter and the result
// compares directly with the RGB() constants the tests draw with.
COLORREF Pixel(const WvMemDC& dc, int x, int y)
{
    const QColor c = dc.GetSelectedImage().pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// Writes the elements in the machine's own byte order with no header, so T must be a plain value
// type. The stream is a temporary that closes at the end of the statement, so the data is flushed
// before the Python script opens the file.
template <class T>
void WriteRaw(const std::string& path, const T* data, size_t count)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), sizeof(T) * count);
}

// The range in min and max is the one handed to the map's constructor. With autoRange 0 the
// expected picture is worked out from the table's own limits, 3 to 40, instead.
struct MapCase {
    const char* name;
    int logScale;
    int autoRange;
    float min, max;
};

TEST(WvDCColorMap, EveryPixelEqualsTheNumpyColourMapping)
{
    constexpr int W = 37, H = 23;  // an odd width: the buffer rows are padded
    // The fixed seed makes a failure repeat. Values from -2 to 60 reach past both ends of the 1 to
    // 50 and 3 to 40 ranges, and the negative ones have no logarithm, so clamping and the log
    // table's special cases are exercised too.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> values(-2.0f, 60.0f);
    std::vector<float> band(W * H);
    for (float& v : band)
        v = values(random);
    const float fill = -999.0f;
    // The first six pixels are overwritten with values the random draw would hardly give: the fill
    // value, NaN, infinity, zero, and exactly 1 and 50, the two ends of the linear range.
    band[0] = fill;
    band[1] = std::numeric_limits<float>::quiet_NaN();
    band[2] = std::numeric_limits<float>::infinity();
    band[3] = 0.0f;
    band[4] = 1.0f;
    band[5] = 50.0f;

    const MapCase cases[] = {
        {"linear", 0, 1, 1.0f, 50.0f},
        {"log", 1, 1, 0.01f, 50.0f},
        {"empty range", 0, 1, 5.0f, 5.0f},
        {"table's own range", 0, 0, 3.0f, 40.0f},
    };
    TempFolder folder;
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD palette[256];
        // Red equals the index, so no two entries share a colour and a lookup that is off by one
        // entry shows up. Green falls while red rises, so swapped channels show as well.
        for (int i = 0; i < 256; ++i)
            palette[i] = RGB(i, 255 - i, (i * 7) & 255);
        // The table is built anew for each case because constructing a map on an auto-range table
        // writes the range into it; a shared table would carry one case's range into the next.
        WvParmColorTable table("t", c.logScale, c.autoRange, 3.0f, 40.0f, fill, RGB(1, 2, 3), palette);
        WriteRaw(folder.File("band.f32"), band.data(), band.size());
        WriteRaw(folder.File("palette.u32"), palette, 256);
        // The script gets the range the map is expected to use: the caller's on an auto-range
        // table, otherwise the 3 to 40 the table was built with.
        const float lo = c.autoRange ? c.min : 3.0f;
        const float hi = c.autoRange ? c.max : 40.0f;
        ASSERT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/colormap_oracle.py",
                                      {folder.File("expected"), folder.File("band.f32"), folder.File("palette.u32"),
                                       std::to_string(W), std::to_string(H), std::to_string(lo), std::to_string(hi),
                                       std::to_string(fill), std::to_string(RGB(1, 2, 3)),
                                       c.logScale ? "1" : "0"}),
                  0);
        const std::string expected = talvtest::ReadText(folder.File("expected"));

        auto dc = DcmainSurface(W, H);
        WvDCColorMap map(table, c.min, c.max, false);
        ASSERT_EQ(map.MapInto(*dc, band.data(), W, 1, 1, W, H), 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The script's output is three bytes a pixel with no row padding, blue first, so
                // e[2] is red. Pixel (2, 1) starts at byte 3 * (1 * 37 + 2) = 117.
                const auto* e = reinterpret_cast<const uint8_t*>(expected.data()) + 3 * (y * W + x);
                ASSERT_EQ(Pixel(*dc, x, y), RGB(e[2], e[1], e[0])) << x << "," << y << " v=" << band[y * W + x];
            }
    }
}

// A scene-sized band (colours looked up by bit pattern, not worked out):
// every pixel against numpy, with values on both sides of every step of
// the palette, the special values and, on a zero fill value, the value
// whose logarithm is the fill value. The surface starts as garbage: the
// mapping must leave no pixel and no padding byte unwritten.
TEST(WvDCColorMap, ScenePicturesEqualTheNumpyColourMappingAtEveryPaletteStep)
{
    // A row of 613 pixels takes 1839 bytes, which is not a multiple of four, so the image's rows
    // end in padding that the last loop of this test can look at.
    constexpr int W = 613, H = 480;
    struct Case {
        const char* name;
        int logScale;
        float min, max, fill;
    } cases[] = {
        {"log", 1, 0.01f, 30.0f, -999.0f},
        {"log, fill value 0", 1, 0.02f, 64.0f, 0.0f},
        {"linear", 0, -2.0f, 60.0f, -999.0f},
        {"linear, negative range", 0, -5.0f, -1.0f, -3.0f},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> band;
        // The steps' values (their powers of ten on a log table) and a few
        // floats either side of each.
        const double lo = c.logScale ? static_cast<float>(std::log10(c.min)) : c.min;
        const double hi = c.logScale ? static_cast<float>(std::log10(c.max)) : c.max;
        // Step k lies at lo + k * (hi - lo) / 255. For -2 to 60, k = 1 gives about -1.757 and k =
        // 255 gives 60; k = 256 goes one step past the top, where the colour must no longer
        // change.
        for (int k = 0; k <= 256; ++k) {
            const double p = lo + k * (hi - lo) / 255.0;
            float v = static_cast<float>(c.logScale ? std::pow(10.0, p) : p);
            // Stepping back four floats and then storing nine gives the step's value with its four
            // nearest neighbours on each side, so a boundary that is wrong by a single float is
            // caught. The 257 steps add 2313 values.
            for (int n = 0; n < 4; ++n)
                v = std::nextafter(v, -INFINITY);
            for (int n = 0; n < 9; ++n, v = std::nextafter(v, INFINITY))
                band.push_back(v);
        }
        // The logarithm of 1 is 0, which equals the fill value of the second case. Both signs of
        // zero and the denormals are here because a lookup by bit pattern sees them as quite
        // different numbers from their neighbours.
        const float specials[] = {c.fill,
                                  1.0f,
                                  0.0f,
                                  -0.0f,
                                  -3.5f,
                                  1e-40f,
                                  -1e-40f,
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::max(),
                                  -std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::denorm_min()};
        band.insert(band.end(), std::begin(specials), std::end(specials));
        std::mt19937 random(11);
        std::uniform_real_distribution<double> spread(lo - 0.5, hi + 0.5);
        // Fills the rest of the picture with values up to half a unit beyond each end of the
        // range. On a log table that half unit is in the exponent, so the values spread evenly
        // over the palette and not over the plain numbers.
        while (band.size() < static_cast<size_t>(W) * H) {
            const double p = spread(random);
            band.push_back(static_cast<float>(c.logScale ? std::pow(10.0, p) : p));
            // Whenever the size reaches a multiple of 97, one special value is added. The index
            // moves on by 6 modulo 13 from one multiple to the next, so each of the 13 specials
            // gets its turn; at size 2328, for instance, it is 1.
            if (band.size() % 97 == 0)
                band.push_back(specials[band.size() % std::size(specials)]);
        }
        // One pass of the loop can add two values and so end one past the target. With 613 * 480 =
        // 294240, not a multiple of 97, nothing is cut here, but the exact size must hold if W or
        // H change.
        band.resize(static_cast<size_t>(W) * H);
        // Without shuffling, the values around the steps would all sit in the first four rows.
        // Mixed, they fall in every part of the picture, whichever thread maps it, and
        // neighbouring pixels seldom share a colour.
        std::shuffle(band.begin(), band.end(), random);

        DWORD palette[256];
        for (int i = 0; i < 256; ++i)
            palette[i] = RGB(i, 255 - i, (i * 7) & 255);
        WvParmColorTable table("t", c.logScale, 1, 0.0f, 0.0f, c.fill, RGB(1, 2, 3), palette);
        WriteRaw(folder.File("band.f32"), band.data(), band.size());
        WriteRaw(folder.File("palette.u32"), palette, 256);
        // Nine significant digits bring a float back exactly when it is read again. std::to_string
        // stops at six decimals, which would move the limits slightly and with them the colours
        // right at a step.
        auto text = [](float v) {
            std::ostringstream out;
            out.precision(9);
            out << v;
            return out.str();
        };
        ASSERT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/colormap_oracle.py",
                                      {folder.File("expected"), folder.File("band.f32"), folder.File("palette.u32"),
                                       std::to_string(W), std::to_string(H), text(c.min), text(c.max), text(c.fill),
                                       std::to_string(RGB(1, 2, 3)), c.logScale ? "1" : "0"}),
                  0);
        const std::string expected = talvtest::ReadText(folder.File("expected"));
        ASSERT_EQ(expected.size(), band.size() * 3);

        const CRect rect(0, 0, W, H);
        WvDCMain dc(nullptr, &rect, WvMemDC::Contents::Unpainted);
        // The callback gets a half-open range of rows, a pointer to the start of the whole surface
        // and the bytes per row, hence the first * line offset. Writing whole lines also puts the
        // garbage into the padding.
        dc.EditSurfaceRows([](int first, int last, uint8_t* bits, std::size_t line) {
            std::memset(bits + first * line, 0xAB, (last - first) * line);
        });
        WvDCColorMap map(table, c.min, c.max, false);
        ASSERT_EQ(map.MapInto(dc, band.data(), W, 1, 1, W, H), 1);
        const QImage& image = dc.GetSurfaceImage();
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            const uint8_t* row = image.constScanLine(y);
            // Compares raw bytes, so the surface must hold its pixels in the script's order, blue
            // first. The increment stands after the && and runs just for a mismatch: each one is
            // counted, but no more than five are printed.
            for (int x = 0; x < W; ++x)
                if (std::memcmp(row + 3 * x, expected.data() + 3 * (static_cast<size_t>(y) * W + x), 3) != 0 &&
                    ++wrong <= 5)
                    ADD_FAILURE() << x << "," << y << " v=" << text(band[static_cast<size_t>(y) * W + x]);
            // The padding was set to 0xAB above and must now be zero, so the mapping has to write
            // the full row length and not just 3 * W bytes. It shares the counter, and so the
            // limit of five messages, with the pixels.
            for (qsizetype b = 3 * W; b < image.bytesPerLine(); ++b)
                if (row[b] != 0 && ++wrong <= 5)
                    ADD_FAILURE() << "padding byte " << b << " of row " << y;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Constructing the map stores the range in the caller's table, as powers of ten on a log table: 1
// to 100 becomes 0 to 2.
TEST(WvDCColorMap, AutoRangeTablesTakeTheRangeOnce)
{
    WvParmColorTable table("t", 1, 1, 0.0f, 0.0f, -999.0f, 0, nullptr);
    WvDCColorMap map(table, 1.0f, 100.0f, false);
    EXPECT_FLOAT_EQ(table.m_fMin, 0.0f);
    EXPECT_FLOAT_EQ(table.m_fMax, 2.0f);
}

TEST(WvDCColorMap, CompositeValuesArePackedColoursAndSamplingSkipsPixels)
{
    // With 48 values the largest component is 3 * 47 = 141, which fits a byte. A packed colour
    // stays below 2 to the 24th, so a float holds it exactly and no colour is lost in the band.
    constexpr int cx = 8, cy = 6;
    std::vector<float> band(cx * cy);
    for (int i = 0; i < cx * cy; ++i)
        band[i] = static_cast<float>(RGB(i, 2 * i, 3 * i));
    WvParmColorTable table;
    WvDCColorMap map(table, 0.0f, 1.0f, true);
    auto dc = DcmainSurface(cx / 2, cy / 2);
    ASSERT_EQ(map.MapInto(*dc, band.data(), cx, 2, 2, cx / 2, cy / 2), 1);
    for (int r = 0; r < cy / 2; ++r)
        for (int c = 0; c < cx / 2; ++c) {
            // Steps of 2 take each second column and each second row of the band. Screen pixel (3,
            // 2) reads index 6 + 4 * 8 = 38 and must show RGB(38, 76, 114).
            const int i = 2 * c + 2 * r * cx;
            EXPECT_EQ(Pixel(*dc, c, r), RGB(i, 2 * i, 3 * i)) << c << "," << r;
        }
}

// The loader reports its progress while the other cores map: each count
// it is told must be of rows already whole, told on its own thread.
TEST(WvDCColorMap, LeadingRowsAreToldOnTheCallingThreadOnceMapped)
{
    constexpr int W = 3000, H = 700;
    std::vector<float> band(static_cast<std::size_t>(W) * H);
    // Since 3000 leaves 69 when divided by 977, each row starts 69 values further on than the one
    // above it. Neighbouring rows therefore hold different values, and a row written in the wrong
    // place does not pass for the right one.
    for (std::size_t i = 0; i < band.size(); ++i)
        band[i] = static_cast<float>(i % 977);
    WvParmColorTable table("t", 0, 0, 0.0f, 976.0f, -999.0f, 0, nullptr);
    const WvDCColorMap map(table, 0.0f, 976.0f, false);
    const CRect rect(0, 0, W, H);
    // The reference picture is mapped without a progress callback, so the rows the callback sees
    // later can be compared with finished ones.
    WvDCMain expected(nullptr, &rect, WvMemDC::Contents::Unpainted);
    ASSERT_EQ(map.MapInto(expected, band.data(), W, 1, 1, W, H), 1);

    WvDCMain dc(nullptr, &rect, WvMemDC::Contents::Unpainted);
    dc.EditSurfaceRows([](int first, int last, uint8_t* bits, std::size_t line) {
        std::memset(bits + first * line, 0xAB, (last - first) * line);
    });
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> told;
    int unmapped = 0;
    // Each call gives the number of leading rows that are done, and just those added since the
    // last call are compared. Rows further down may still be in work on other threads. As the
    // calls come on the caller's thread, told and unmapped need no lock.
    const WvDCColorMap::Mapped mapped = [&](int rows) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        const int from = told.empty() ? 0 : told.back();
        for (int r = from; r < rows; ++r)
            unmapped += std::memcmp(dc.GetSurfaceImage().constScanLine(r), expected.GetSurfaceImage().constScanLine(r),
                                    3 * W) != 0;
        told.push_back(rows);
    };
    ASSERT_EQ(map.MapInto(dc, band.data(), W, 1, 1, W, H, {}, mapped), 1);
    EXPECT_EQ(unmapped, 0) << "rows told before they were mapped";
    ASSERT_FALSE(told.empty());
    // Sorted and without equal neighbours means strictly rising, so no count is reported twice.
    // The last one must be the full height, or a progress display would stop short of the end.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()) &&
                std::adjacent_find(told.begin(), told.end()) == told.end())
        << "counts rise";
    EXPECT_EQ(told.back(), H);
}

// A wide picture of a few dozen rows is many pixels: it still reaches
// every core, and each row is edited once.
TEST(WvDCMain, AWidePictureOfFewRowsIsEditedInSeveralBandsEachRowOnce)
{
    const CRect rect(0, 0, 5000, 57);
    WvDCMain dc(nullptr, &rect, WvMemDC::Contents::Unpainted);
    // The callback may run on several threads at once, so the counters are atomic. The checks come
    // after EditSurfaceRows has returned, when the bands are done.
    std::vector<std::atomic<int>> visits(57);
    std::atomic<int> bands{0};
    ASSERT_EQ(dc.EditSurfaceRows([&](int first, int last, uint8_t*, std::size_t) {
                  ++bands;
                  for (int r = first; r < last; ++r)
                      ++visits[static_cast<std::size_t>(r)];
              }),
              1);
    for (int r = 0; r < 57; ++r)
        EXPECT_EQ(visits[static_cast<std::size_t>(r)].load(), 1) << "row " << r;
    EXPECT_GE(bands.load(), 4);
}

// An empty range grows by half its value on each side: 4 becomes 2 to 6, and -4 becomes -6 to -2
// with the smaller limit still first. Zero has no half to grow by and stays 0 to 0; a range with
// some width is kept as it is.
TEST(WvDCMain, SetDataWidensAnEmptyRange)
{
    const struct {
        float min, max, wantMin, wantMax;
    } cases[] = {{4, 4, 2, 6}, {-4, -4, -6, -2}, {0, 0, 0, 0}, {1, 3, 1, 3}};
    for (const auto& c : cases) {
        auto dc = DcmainSurface(4, 4);
        dc->SetData(nullptr, 10, 20, c.min, c.max, -1);
        EXPECT_EQ(dc->GetMinValue(), c.wantMin) << c.min;
        EXPECT_EQ(dc->GetMaxValue(), c.wantMax) << c.max;
        EXPECT_EQ(dc->GetDataRect().GetXMax(), 10);
        EXPECT_EQ(dc->GetDataRect().GetYMax(), 20);
    }
}

// A buffer coordinate loses the origin, is multiplied by the scale, gains the offset and is cut to
// a whole pixel. In the first row x is (7 - 5) * 2 + 10 = 14 and y is (9 - 5) * 2 + 20 = 28.
// Points before the origin may give negative results, as -16 in the fourth row.
TEST(WvDCMain, BufferToScreenAcrossZoomsAndScrolls)
{
    const struct {
        float scale;
        int offsetX, offsetY, originX, originY;
        CPoint in, out;
    } cases[] = {
        {2.0f, 10, 20, 5, 5, {7, 9}, {14, 28}},
        {1.0f, 50, 50, 0, 0, {0, 0}, {50, 50}},
        {0.05f, 50, 50, 0, 0, {5566, 5684}, {50 + 278, 50 + 284}},
        {16.0f, 0, 0, 100, 200, {101, 199}, {16, -16}},
        {0.5f, 3, 3, 7, 7, {0, 0}, {0, 0}},  // -0.5 truncates toward zero
        {2.7f, 0, 0, 0, 0, {10, 10}, {27, 27}},
    };
    for (const auto& c : cases) {
        auto dc = DcmainSurface(8, 8);
        dc->SetPositionData(c.scale, c.offsetX, c.offsetY, c.originX, c.originY);
        const CPoint p = dc->Buf2Screen(c.in);
        EXPECT_EQ(p.x, c.out.x) << "scale " << c.scale << " at " << c.in.x << "," << c.in.y;
        EXPECT_EQ(p.y, c.out.y) << "scale " << c.scale << " at " << c.in.x << "," << c.in.y;
    }
    auto dc = DcmainSurface(8, 8);
    dc->SetPositionData(2.0f, 10, 20, 5, 5);
    // A rectangle is mapped corner by corner with the same formula: the right edge gives (8 - 5) *
    // 2 + 10 = 16 and the bottom edge (12 - 5) * 2 + 20 = 34.
    const CRect r = dc->Buf2Screen(CRect(7, 9, 8, 12));
    talvtest::ExpectRect(r, 14, 28, 16, 34);
}

TEST(WvDCMain, TheImagesRotationAndOriginComeBeforeTheScale)
{
    // CopyAttribute takes over the placement of the image, whose corner is subtracted before
    // scaling: x is 1 + 2 * (10 - 3) = 15 and y is 1 + 2 * (0 - 4) = -7. Subtracting it after the
    // scale would give 18 and -3.
    const CRect placed(3, 4, 103, 104);
    WvMemDC image(nullptr, &placed);
    auto dc = DcmainSurface(8, 8);
    ASSERT_EQ(dc->CopyAttribute(&image), 1);
    dc->SetPositionData(2.0f, 1, 1, 0, 0);
    CPoint p = dc->Buf2Screen(CPoint(10, 0));
    EXPECT_EQ(p.x, 1 + 2 * (10 - 3));
    EXPECT_EQ(p.y, 1 + 2 * (0 - 4));

    const CRect square(0, 0, 100, 100);
    WvMemDC turned(nullptr, &square);
    // Turning the image also changes its bounding rectangle, so the expected point is the rotated
    // one less the new left and top, not less the corner it had before.
    turned.Rotate(90.0f, 0, 0, 0);
    ASSERT_EQ(dc->CopyAttribute(&turned), 1);
    dc->SetPositionData(1.0f, 0, 0, 0, 0);
    const CPoint rotated = WvUICommonObjUtil::RotatePoint(0, 0, 10, 0, 90.0, 0);
    // Makes sure the rotation really moves the point; otherwise the checks below could pass even
    // if the renderer ignored the angle.
    ASSERT_FALSE(rotated.x == 10 && rotated.y == 0);
    p = dc->Buf2Screen(CPoint(10, 0));
    EXPECT_EQ(p.x, rotated.x - turned.GetRect().left);
    EXPECT_EQ(p.y, rotated.y - turned.GetRect().top);
}

TEST(WvDCMain, CoastLinesTakeTheScaleAsWidthAndHandBackScreenPoints)
{
    // The points are overwritten with their screen positions, so a caller that needs the buffer
    // positions again must keep a copy. Here 2 * 2.7 = 5.4 is cut to 5 and becomes 6 with the
    // offset, and 18 * 2.7 = 48.6 ends at 49.
    auto dc = DcmainSurface(60, 60);
    dc->SetPositionData(2.7f, 1, 2, 0, 0);
    CPoint points[2] = {{2, 10}, {18, 10}};
    dc->DrawCoastLine(points, 2, RGB(255, 0, 0), 0, 0);
    EXPECT_EQ(points[0].x, static_cast<int>(2 * 2.7f) + 1);
    EXPECT_EQ(points[0].y, 27 + 2);
    EXPECT_EQ(points[1].x, static_cast<int>(18 * 2.7f) + 1);
    int width = 0;
    // Column 30 lies well between the ends at 6 and 49, so the red pixels counted down it are the
    // pen's width. The last argument of DrawCoastLine was 0, which leaves the width to the scale.
    for (int y = 20; y < 40; ++y)
        width += Pixel(*dc, 30, y) == RGB(255, 0, 0);
    EXPECT_EQ(width, 2) << "a pen as wide as the scale, truncated";
}

// Contour lists as the contour job leaves them, then refilled with chosen
// points: with grid 1 a vertex v lands on buffer pixel trunc(2 v).
WvVertex* Refill(WvVertex* list, std::initializer_list<std::pair<float, float>> points)
{
    // The old points go first, then the capacity is set to exactly the number of new ones before
    // Create; the points are added last. Keep this order when changing the helper.
    list->Destroy();
    list->SetCapacity(static_cast<int>(points.size()));
    list->Create();
    for (const auto& [x, y] : points)
        list->AddPoint(x, y);
    return list;
}

TEST(WvDCMain, ContourSegmentsArePairsAndLabelsLieAboveLines)
{
    auto dc = DcmainSurface(80, 80);
    dc->SetPositionData(1.0f, 0, 0, 0, 0);
    CTypedPtrList<CPtrList, WvDataContour*> levels;
    EXPECT_EQ(dc->DrawContour(&levels, 1, 1, 1), 0);
    EXPECT_EQ(dc->DrawContour(nullptr, 1, 1, 1), 0);

    const WvContourStyle style(1.5f, RGB(0, 0, 255), PS_SOLID, "");
    WvDataContour level(&style);
    // The left half is 0 and the right half 9, so the level 1.5 runs between them and Calculate
    // has something to trace. It must succeed first, because the line and label lists refilled
    // below come from it.
    const float grid[16] = {0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 9, 9};
    std::vector<unsigned char> mask(16, 0);
    ASSERT_EQ(level.Calculate(4, 4, grid, mask.data(), 1), 1);
    // The four points make two separate segments, (5, 5) to (15, 5) and (5, 30) to (15, 30). Drawn
    // as one polyline they would also join (15, 5) to (5, 30), which passes close to the pixel
    // (10, 17) checked below.
    Refill(level.GetLine(), {{2.5f, 2.5f}, {7.5f, 2.5f}, {2.5f, 15.0f}, {7.5f, 15.0f}});
    Refill(level.GetLabel(), {{20.0f, 2.5f}});
    levels.AddTail(&level);
    ASSERT_EQ(dc->DrawContour(&levels, 1, 1, 1), 1);
    levels.RemoveAll();

    EXPECT_EQ(Pixel(*dc, 10, 5), RGB(0, 0, 255)) << "first segment";
    EXPECT_EQ(Pixel(*dc, 10, 30), RGB(0, 0, 255)) << "second segment";
    EXPECT_EQ(Pixel(*dc, 10, 17), RGB(255, 255, 255)) << "no line from one segment to the next";
    int x = 0, y = 0;
    dc->GetGridCount(x, y);
    EXPECT_EQ(x, 1);
    // The label "1.50" is centred 7 pixels above its point (40, 5), on an
    // opaque white ground in red.
    bool red = false;
    for (int py = 0; py < 6; ++py)
        for (int px = 30; px < 50; ++px)
            red = red || Pixel(*dc, px, py) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
}

// Each vector needs a speed at the same index, so speeds must be at least as long as ends. A
// failed ASSERT leaves just this helper, not the calling test, which goes on to its own check of
// Read.
void WriteVectors(const std::string& path, const std::vector<std::array<float, 4>>& ends,
                  const std::vector<float>& speeds)
{
    WvFileWCV file;
    ASSERT_EQ(file.Create(path.c_str(), 1, WvFileWCV::kText), 1);
    WvFileWCV::VectorList list;
    for (size_t i = 0; i < ends.size(); ++i) {
        auto* v = new WvDataWCV;
        v->SetOrigin(ends[i][0], ends[i][1]);
        v->SetTarget(ends[i][2], ends[i][3]);
        v->SetVelocity(speeds[i]);
        list.AddTail(v);
    }
    ASSERT_EQ(file.Write(1, &list, "A.he5", "B.he5"), 1);
    ASSERT_EQ(file.Close(), 1);
    // The vectors were created with new above and the list holds bare pointers, so they are
    // deleted here, after the file has been written and closed.
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

TEST(WvDCMain, VectorsLandOnTheirPixelsAndTheLegendStandsOnTheCorner)
{
    TempFolder folder;
    // Ends are given as pixels here (set below); speeds pick the styles.
    WriteVectors(folder.File("v.txt"), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0.5f, 1.5f, 2.5f});
    WvWCVCtrl vectors;
    ASSERT_TRUE(vectors.Read(folder.File("v.txt").c_str(), WvFileWCV::kText));
    ASSERT_EQ(vectors.GetWCVCount(), 3);
    // These positions replace the zeros from the file, which thus supplies just the speeds. The
    // third target, at x = 101, lies past the data's width of 100 and is there to be left out.
    const CPoint ends[3][2] = {{{10, 20}, {30, 20}}, {{40, 60}, {40, 90}}, {{100, 100}, {101, 10}}};
    int i = 0;
    for (POSITION pos = vectors.GetWCVDataListPtr()->GetHeadPosition(); pos != nullptr; ++i) {
        WvDataWCV* v = vectors.GetWCVDataListPtr()->GetNext(pos);
        v->SetOriginPos(ends[i][0]);
        v->SetTargetPos(ends[i][1]);
    }
    WvDataParmWCVList* styles = vectors.GetWCVStyeListPtr();
    styles->ClearList();
    // The classes run from the highest level down. The speed 0.5 is below 1.0 and takes green,
    // while 1.5 is above that but below 2.0 and takes magenta; the legend lists the rows in this
    // same order.
    styles->AddParameter(2.0f, RGB(255, 0, 255), PS_SOLID, "");
    styles->AddParameter(1.0f, RGB(0, 200, 0), PS_SOLID, "");
    styles->AddParameter(0.0f, RGB(0, 0, 200), PS_SOLID, "");
    styles->SetLineSize(1);

    auto dc = DcmainSurface(400, 400);
    dc->SetData(nullptr, 100, 100, 0, 1, -1);
    // At scale 2 the 100 x 100 image covers x 150 to 350 and y 10 to 210, which is where the
    // legend's corner (150, 210) comes from. The offset of 150 leaves free surface on the left.
    dc->SetPositionData(2.0f, 150, 10, 0, 0);
    ASSERT_EQ(dc->DrawWCV(&vectors, CSize(100, 100)), 1);

    // Shafts at 2x plus the offset, in the colour of the class whose level
    // bounds the speed from above; the third vector ends past x = 100.
    EXPECT_EQ(Pixel(*dc, 150 + 2 * 15, 10 + 2 * 20), RGB(0, 200, 0));
    EXPECT_EQ(Pixel(*dc, 150 + 2 * 40, 10 + 2 * 70), RGB(255, 0, 255));
    EXPECT_EQ(Pixel(*dc, 150 + 2 * 100 + 1, 10 + 2 * 55), RGB(255, 255, 255)) << "a target past the data is not drawn";
    // The head is filled: a pixel just behind the tip of the first arrow.
    EXPECT_EQ(Pixel(*dc, 150 + 2 * 30 - 6, 10 + 2 * 20 + 2), RGB(0, 200, 0));

    // Legend: three 40-pixel rows ending at the image's bottom-left corner
    // (150, 210), colours in the second column, framed in white.
    const int top = 210 - 120;
    EXPECT_EQ(Pixel(*dc, 150 + 60, top + 20), RGB(255, 0, 255));
    EXPECT_EQ(Pixel(*dc, 150 + 60, top + 60), RGB(0, 200, 0));
    EXPECT_EQ(Pixel(*dc, 150 + 60, top + 100), RGB(0, 0, 200));
    EXPECT_EQ(Pixel(*dc, 150 + 40, top + 20), RGB(255, 255, 255)) << "frame";
    EXPECT_EQ(Pixel(*dc, 150 + 60, 210), RGB(255, 255, 255)) << "nothing below the corner";
    bool unit = false;
    // Looks through the 40 rows above the colour column. Little green is allowed beside full red
    // because smoothed letters may have few pixels of the pure colour.
    for (int y = top - 40; y < top; ++y)
        for (int x = 190; x < 230; ++x)
            unit = unit || (GetRValue(Pixel(*dc, x, y)) == 255 && GetGValue(Pixel(*dc, x, y)) < 64);
    EXPECT_TRUE(unit) << "\"m/s\" in red above the colours";
}

// Arrows of the legend's own red run through its speed labels: each label
// stands on a background of its own, where no arrow shows between its
// letters.
TEST(WvDCMain, LegendLabelsStayReadableOverArrows)
{
    TempFolder folder;
    WriteVectors(folder.File("v.txt"), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0.5f, 1.5f, 2.5f});
    WvWCVCtrl vectors;
    ASSERT_TRUE(vectors.Read(folder.File("v.txt").c_str(), WvFileWCV::kText));
    // Along the middles of the three label cells (the legend stands on
    // the bottom-left corner (0, 200): cells from y 80 down in 40s).
    const int rows[3] = {100, 140, 180};
    int i = 0;
    for (POSITION pos = vectors.GetWCVDataListPtr()->GetHeadPosition(); pos != nullptr; ++i) {
        WvDataWCV* v = vectors.GetWCVDataListPtr()->GetNext(pos);
        v->SetOriginPos(CPoint(1, rows[i]));
        v->SetTargetPos(CPoint(150, rows[i]));
    }
    // The two reds differ in strength so that arrow pixels and letter pixels can be counted apart.
    const COLORREF arrow = RGB(200, 0, 0), label = RGB(255, 0, 0);
    WvDataParmWCVList* styles = vectors.GetWCVStyeListPtr();
    styles->ClearList();
    for (float level : {2.0f, 1.0f, 0.0f})
        styles->AddParameter(level, arrow, PS_SOLID, "");
    styles->SetLineSize(3);

    auto dc = DcmainSurface(200, 200);
    // The dark ground rules out that a label looks clean just because the surface was white to
    // begin with.
    dc->FillSolidRect(CRect(0, 0, 200, 200), RGB(20, 40, 60));
    dc->SetData(nullptr, 200, 200, 0, 1, -1);
    dc->SetPositionData(1.0f, 0, 0, 0, 0);
    ASSERT_EQ(dc->DrawWCV(&vectors, CSize(200, 200)), 1);
    // The point x = 100 is right of the legend, whose two 40-pixel columns end at 80, so it shows
    // the arrow itself. Without this check the test would also pass if no arrow were drawn at all.
    ASSERT_EQ(Pixel(*dc, 100, 140), arrow) << "the arrows are drawn";
    for (int cell = 0; cell < 3; ++cell) {
        // The label's own box: from its first to its last red pixel.
        CRect box(40, 200, 0, 0);
        int text = 0;
        for (int y = 80 + 40 * cell; y < 120 + 40 * cell; ++y)
            for (int x = 0; x < 40; ++x)
                if (Pixel(*dc, x, y) == label) {
                    ++text;
                    // The box starts inside out at (40, 200, 0, 0), so the first red pixel sets
                    // all four sides: (12, 95) gives 12, 95, 13, 96. Right and bottom lie one past
                    // the last pixel, as the loops below expect.
                    box = CRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                                std::max<int>(box.bottom, y + 1));
                }
        // With no red pixel the box would stay inside out, the loops below would not run and the
        // count of 0 would pass, so the label has to be there first.
        ASSERT_GT(text, 10) << "label " << cell << " drawn";
        int shows = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                shows += Pixel(*dc, x, y) == arrow;
        EXPECT_EQ(shows, 0) << "arrow pixels among the letters of label " << cell;
    }
}

TEST(WvDCMain, AVectorEndingOnTheDataEdgeIsDrawnOnePastItIsNot)
{
    TempFolder folder;
    WriteVectors(folder.File("v.txt"), {{0, 0, 0, 0}}, {1.0f});
    // The limit is inclusive: a target at x = 100 on data 100 wide is still drawn, although the
    // last pixel column is 99. One further and the whole arrow is dropped, not clipped, so its
    // middle at x = 75 stays blank.
    for (int x : {100, 101}) {
        WvWCVCtrl vectors;
        ASSERT_TRUE(vectors.Read(folder.File("v.txt").c_str(), WvFileWCV::kText));
        WvDataWCV* v = vectors.GetWCVDataListPtr()->GetHead();
        v->SetOriginPos(CPoint(50, 50));
        v->SetTargetPos(CPoint(x, 50));
        vectors.GetWCVStyeListPtr()->ClearList();
        vectors.GetWCVStyeListPtr()->AddParameter(0.0f, RGB(0, 0, 200), PS_SOLID, "");
        auto dc = DcmainSurface(120, 120);
        dc->SetData(nullptr, 100, 100, 0, 1, -1);
        ASSERT_EQ(dc->DrawWCV(&vectors, CSize(100, 100)), 1);
        EXPECT_EQ(Pixel(*dc, 75, 50) == RGB(0, 0, 200), x == 100) << x;
    }
}

TEST(WvDCMain, GraticuleCrossingsLieWherePyprojPutsThem)
{
    constexpr int cols = 4, rows = 4, W = 5567, H = 5685;
    TempFolder folder;
    ASSERT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/grid_oracle.py",
                                  {folder.File("nodes"), std::to_string(cols), std::to_string(rows), "124", "2", "39",
                                   "2", std::to_string(W), std::to_string(H)}),
              0);
    std::vector<int> xs, ys;
    std::istringstream nodes(talvtest::ReadText(folder.File("nodes")));
    for (int x, y; nodes >> x >> y;)
        xs.push_back(x), ys.push_back(y);
    ASSERT_EQ(xs.size(), static_cast<size_t>(cols * rows));

    // A 600 x 500 window at 50 % over the image from buffer (2200, 1700).
    auto dc = DcmainSurface(600, 500);
    dc->SetData(nullptr, W, H, 0, 1, -1);
    const float scale = 0.5f;
    dc->SetPositionData(scale, 0, 0, 2200, 1700);
    CString columns[cols] = {"124E", "126E", "128E", "130E"};
    CString rowText[rows] = {"39N", "37N", "35N", "33N"};
    dc->DrawGridData(TRUE, xs.data(), ys.data(), cols, rows, columns, rowText, RGB(0, 255, 0), RGB(255, 0, 0),
                     TRUE, 0, 1);
    int drawn = 0;
    for (int k = 0; k < cols * rows; ++k) {
        // The expected x has half a pixel added before it is cut and y has not: buffer x 2301
        // gives 51, while y 1801 gives 50. The search one pixel to each side below allows for the
        // way the line is drawn.
        const int x = static_cast<int>(std::trunc((xs[k] - 2200) * scale + 0.5f));
        const int y = static_cast<int>(std::trunc((ys[k] - 1700) * scale));
        // Crossings outside the window or within two pixels of its border are passed over, so the
        // 3 x 3 search stays inside the surface. The check on drawn afterwards makes sure that
        // some were left to test.
        if (x < 2 || y < 2 || x >= 598 || y >= 498)
            continue;
        ++drawn;
        bool line = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                line = line || Pixel(*dc, x + dx, y + dy) == RGB(0, 255, 0);
        EXPECT_TRUE(line) << "node " << k << " at " << x << "," << y;
    }
    EXPECT_GE(drawn, 2) << "the window holds crossings";
    // Right of the image's end at 50 %: (5567 - 2200) / 2 > 600, so no
    // margin there, but the data window starts at the surface's corner.
    EXPECT_NE(Pixel(*dc, 300, 250), RGB(0x33, 0x33, 0x33));
}

TEST(WvDCMain, MarginsHideTheGraticuleBeyondTheImage)
{
    // Four nodes, row by row, lie on the corners of a 50 x 40 image. At scale 2 and offset (20,
    // 30) it covers x 20 to 120 and y 30 to 110, and the pixels checked lie on each side of that
    // and inside it.
    int xs[4] = {0, 50, 0, 50}, ys[4] = {0, 0, 40, 40};
    auto dc = DcmainSurface(200, 200);
    dc->SetData(nullptr, 50, 40, 0, 1, -1);
    dc->SetPositionData(2.0f, 20, 30, 0, 0);
    dc->DrawGridData(TRUE, xs, ys, 2, 2, nullptr, nullptr, RGB(0, 255, 0), 0, TRUE, 0, 1);
    const COLORREF margin = RGB(0x33, 0x33, 0x33);
    EXPECT_EQ(Pixel(*dc, 100, 10), margin) << "above the image";
    EXPECT_EQ(Pixel(*dc, 10, 100), margin) << "left of it";
    EXPECT_EQ(Pixel(*dc, 150, 100), margin) << "right of its end at 20 + 100";
    EXPECT_EQ(Pixel(*dc, 100, 150), margin) << "below its end at 30 + 80";
    EXPECT_EQ(Pixel(*dc, 60, 60), RGB(255, 255, 255)) << "inside";
    EXPECT_EQ(Pixel(*dc, 60, 30 + 80 - 1), RGB(0x33, 0x33, 0x33)) << "the margin pen, 3 wide, reaches a pixel into the image";
}

// Coast line, mask cloud and graticule draw with square end caps: a wide
// line covers the corners half its width past its ends, where a round cap
// would leave them.
TEST(WvDCMain, CoastMaskAndGraticulePensHaveSquareCaps)
{
    const COLORREF red = RGB(255, 0, 0);
    WvDataCoastLine coast;
    // The mask cloud case draws these at scale 8, so they run from (8, 16) to (32, 16), which is
    // the end given in its table row. That case passes no width; the scale supplies the 8 pixels
    // the checks assume.
    const CPoint cloud[2] = {{1, 2}, {4, 2}};
    coast.AddData(cloud, 2);
    struct Case {
        const char* name;
        std::function<void(WvDCMain&)> draw;
        CPoint end;  // the line's right end on screen, 8 pixels wide
    };
    const Case cases[] = {
        {"coast line",
         [&](WvDCMain& dc) {
             CPoint points[2] = {{10, 20}, {30, 20}};
             dc.SetPositionData(1.0f, 0, 0, 0, 0);
             dc.DrawCoastLine(points, 2, red, 0, 8);
         },
         {30, 20}},
        {"mask cloud",
         [&](WvDCMain& dc) {
             dc.SetPositionData(8.0f, 0, 0, 0, 0);
             dc.SetCoastLineData(&coast);
             BYTE any = 1;
             dc.DrawMaskCloud(&any, red, 0);
         },
         {32, 16}},
        {"graticule",
         [&](WvDCMain& dc) {
             int xs[2] = {10, 30}, ys[2] = {20, 20};
             dc.SetData(nullptr, 60, 60, 0, 1, -1);
             dc.SetPositionData(1.0f, 0, 0, 0, 0);
             dc.DrawGridData(TRUE, xs, ys, 2, 1, nullptr, nullptr, red, 0, TRUE, 0, 8);
         },
         {30, 20}},
    };
    for (const Case& c : cases) {
        auto dc = DcmainSurface(60, 60);
        c.draw(*dc);
        // Half the width is 4, so a square cap covers the point 3 across and 3 down from the end.
        // A round cap of radius 4 would not, as that point is about 4.24 away. Six pixels out is
        // beyond both.
        EXPECT_EQ(Pixel(*dc, c.end.x + 3, c.end.y + 3), red) << c.name << ": the cap's corner";
        EXPECT_EQ(Pixel(*dc, c.end.x + 3, c.end.y - 3), red) << c.name << ": the cap's corner";
        EXPECT_NE(Pixel(*dc, c.end.x + 6, c.end.y), red) << c.name << ": no further than half the width";
    }
}

// Over a 200 x 100 image at full scale: meridians at x -50 .. 300 and
// parallels at y 20, 60, 150, the outer ones outside. A parallel's label at
// the right edge reads upright, ending at its last crossing, pixel for pixel
// the text drawn unrotated there; a parallel's label does not sit on the
// crossing a meridian's label took.
TEST(WvDCMain, GraticuleLabelsReadUprightAndApart)
{
    constexpr int cols = 5, rows = 3;
    const int px[cols] = {-50, 60, 110, 160, 300}, py[rows] = {20, 60, 150};
    int xs[cols * rows], ys[cols * rows];
    // DrawGridData takes its nodes row by row: node t * cols + l is the crossing of parallel t and
    // meridian l. Here the lines are straight, so x depends on the column alone and y on the row
    // alone.
    for (int t = 0; t < rows; ++t)
        for (int l = 0; l < cols; ++l)
            xs[t * cols + l] = px[l], ys[t * cols + l] = py[t];
    CString meridians[cols] = {"", "A", "B", "C", ""};
    CString parallels[rows] = {"10N", "37N", "5N"};
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // A null label array leaves out that family's labels while the lines stay the same, so
    // pictures made with one or both families differ just in their text.
    auto draw = [&](CString* columnText, CString* rowText) {
        auto dc = DcmainSurface(200, 100);
        dc->SetData(nullptr, 200, 100, 0, 1, -1);
        dc->SetPositionData(1.0f, 0, 0, 0, 0);
        dc->DrawGridData(TRUE, xs, ys, cols, rows, columnText, rowText, green, red, TRUE, 14, 1);
        return dc;
    };
    // Text pixels of a region alike, where no grid line covers them.
    auto expectSameText = [&](const WvDCMain& got, const WvDCMain& want, CRect region, const char* what) {
        // Counts the reference's text pixels and returns the number, so the caller can show that
        // the region held text; two empty regions would match as well. Pixels where a green line
        // covers the picture are skipped.
        int text = 0;
        for (int y = region.top; y < region.bottom; ++y)
            for (int x = region.left; x < region.right; ++x) {
                if (Pixel(got, x, y) == green)
                    continue;
                text += Pixel(want, x, y) == red;
                EXPECT_EQ(Pixel(got, x, y) == red, Pixel(want, x, y) == red) << what << " at " << x << "," << y;
            }
        return text;
    };

    const auto rowsOnly = draw(nullptr, parallels);
    auto upright = DcmainSurface(200, 100);
    upright->SetData(nullptr, 200, 100, 0, 1, -1);
    upright->SetBkMode(TRANSPARENT);
    upright->SetTextColor(red);
    upright->SelectFont("tahoma", 14, FW_THIN, false, 0);
    const int width = upright->GetTextExtent(parallels[1]).cx;
    // The last meridian inside the image is at x = 160, since the one at 300 lies outside. The
    // label therefore starts its own width to the left of 160, with the parallel's y = 60 as the
    // text position.
    upright->TextOut(160 - width, 60, parallels[1]);
    EXPECT_GT(expectSameText(*rowsOnly, *upright, CRect(160 - width - 4, 50, 165, 85), "right-edge label"), 5)
        << "the reference text has pixels";

    // Beside the first crossing of parallel 37N only the meridian's label.
    const auto both = draw(meridians, parallels);
    const auto columnsOnly = draw(meridians, nullptr);
    // If adding the parallels' labels changes nothing in this area, the label of 37N has moved
    // away from the crossing at (60, 60), which the meridian's label already holds.
    expectSameText(*both, *columnsOnly, CRect(61, 58, 61 + width, 80), "beside the meridian's label");
}

// Every meridian and parallel that crosses a 200 x 100 image gets its
// label whole and apart from every other: the red pixels of the whole
// graticule are as many as those of each line's label drawn alone. One
// meridian whose
// crossing with the one parallel takes the meridian's label; and a crowded
// graticule, its lines ending inside the image (one label each), whose
// labels cannot all stand on their first crossing.
TEST(WvDCMain, GraticuleLabelsOfEveryLineStandWholeAndApart)
{
    struct Case {
        const char* name;
        std::vector<int> px, py;
    } const cases[] = {
        // Both leave the image at the crossing: no second label.
        {"one meridian", {-50, 100, 300}, {-20, 50, 150}},
        {"crowded", {-30, 10, 40, 70, 100, 130, 160, 190}, {-20, 15, 35, 55, 75, 95}},
    };
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // Labels that overlap share pixels and a clipped label loses some, so either fault lowers the
    // total below the sum of the labels drawn one at a time.
    auto reds = [&](const WvDCMain& dc) {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                n += Pixel(dc, x, y) == red;
        return n;
    };
    // The graticule over columns x rows of (px, py), the given labels.
    auto draw = [&](const std::vector<int>& px, const std::vector<int>& py, std::vector<CString> columnText,
                    std::vector<CString> rowText) {
        // Builds the nodes row by row from the two lists of positions. The label lists are taken
        // by value because DrawGridData gets them through pointers it could write to, and the
        // caller uses the same texts again.
        const int cols = static_cast<int>(px.size()), rows = static_cast<int>(py.size());
        std::vector<int> xs, ys;
        for (int t = 0; t < rows; ++t)
            for (int l = 0; l < cols; ++l)
                xs.push_back(px[static_cast<size_t>(l)]), ys.push_back(py[static_cast<size_t>(t)]);
        auto dc = DcmainSurface(200, 100);
        dc->SetData(nullptr, 200, 100, 0, 1, -1);
        dc->SetPositionData(1.0f, 0, 0, 0, 0);
        dc->DrawGridData(TRUE, xs.data(), ys.data(), cols, rows, columnText.data(), rowText.data(), green, red,
                         TRUE, 14, 1);
        return dc;
    };
    // The lines that cross the 200 x 100 image.
    auto crosses = [](int p, int size) { return p >= 0 && p < size; };
    // Position 0 is inside the image and position size is not, as with pixels, so of {-50, 100,
    // 300} just the meridian at 100 counts.
    for (const Case& c : cases) {
        std::vector<CString> meridians, parallels;
        // Lines at negative positions get an empty text. The others are numbered by index, so in
        // the first case the meridian at 100 is 121 degrees. One past the far edge keeps its text
        // although it does not cross the image.
        for (size_t i = 0; i < c.px.size(); ++i)
            meridians.push_back(c.px[i] < 0 ? CString("") : CString(std::to_string(120 + i) + "\xc2\xb0"));
        for (size_t t = 0; t < c.py.size(); ++t)
            parallels.push_back(c.py[t] < 0 ? CString("") : CString(std::to_string(40 - t) + "\xc2\xb0"));
        int alone = 0, lines = 0;
        for (size_t i = 0; i < c.px.size(); ++i)
            if (crosses(c.px[i], 200)) {
                // One meridian is drawn with all the parallels, whose texts are empty, so it keeps
                // its crossings and the red pixels belong to its label alone. The loop below does
                // the same for each parallel.
                const int n = reds(*draw({c.px[i]}, c.py, {meridians[i]}, std::vector<CString>(c.py.size())));
                EXPECT_GT(n, 10) << c.name << ": meridian " << i << " alone has its label";
                alone += n;
                ++lines;
            }
        for (size_t t = 0; t < c.py.size(); ++t)
            if (crosses(c.py[t], 100)) {
                const int n = reds(*draw(c.px, {c.py[t]}, std::vector<CString>(c.px.size()), {parallels[t]}));
                EXPECT_GT(n, 10) << c.name << ": parallel " << t << " alone has its label";
                alone += n;
                ++lines;
            }
        EXPECT_EQ(reds(*draw(c.px, c.py, meridians, parallels)), alone)
            << c.name << ": the " << lines << " labels together, whole and apart";
    }
}

TEST(WvDCMain, MaskCloudDrawsEveryCoastLineAndNeedsData)
{
    WvDataCoastLine coast;
    const CPoint a[2] = {{0, 5}, {20, 5}};
    const CPoint b[2] = {{0, 15}, {20, 15}};
    coast.AddData(a, 2);
    coast.AddData(b, 2);
    auto dc = DcmainSurface(50, 50);
    // At scale 2 the two lines land on y = 10 and y = 30 and run from x = 0 to 40, so one pixel on
    // each shows whether both were drawn.
    dc->SetPositionData(2.0f, 0, 0, 0, 0);
    dc->SetCoastLineData(&coast);
    // Without mask data nothing may be drawn, even though the coast lines are set. This has to
    // come before the call with data, as the pixel at (10, 10) must still be white.
    dc->DrawMaskCloud(nullptr, RGB(255, 0, 0), 0);
    EXPECT_EQ(Pixel(*dc, 10, 10), RGB(255, 255, 255));
    BYTE any = 1;
    dc->DrawMaskCloud(&any, RGB(255, 0, 0), 0);
    EXPECT_EQ(Pixel(*dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(*dc, 10, 30), RGB(255, 0, 0));
}

}  // namespace
