// The pixel compositor and the daily accumulator: every pixel type and mode
// over stacks with fill values, NaN, start-value samples and sums past 32
// bits, checked against NumPy; placement, clipping and the calls that only
// initialise or finalise.
#include "WvProc/WvDataComposite.h"
#include "WvProc/WvDataTComp.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The width and height differ so that swapped axes or a wrong stride would show in the comparison.
// A stack holds 5 images of 13 x 9 = 117 pixels, enough for one first call, three middle calls and
// one last call.
constexpr int kW = 13;
constexpr int kH = 9;
constexpr int kN = 5;
constexpr size_t kPixels = static_cast<size_t>(kW) * kH;

// Writes the elements in native byte order with no header. The temporary stream is closed at the
// end of the statement, so the bytes are on file before the Python script is started.
template <class T>
void WriteRaw(const std::string& path, const std::vector<T>& values)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
}

// A missing file gives an empty vector rather than an error, so the caller has to check the size
// before indexing. Bytes left over after the last whole element are dropped.
template <class T>
std::vector<T> ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// NaN is unequal even to itself, so two NaNs are matched explicitly and a NaN against a number is
// a mismatch. Everything else is compared exactly, with no tolerance for rounding.
template <class T>
bool Same(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
    return a == b;
}

// A stack of kN images: a quarter of the samples fill, a column of pixels
// fill in every image, and per type the values that a start value or a
// 32-bit sum would lose.
template <class T>
std::vector<T> MakeStack(T fill, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<T> stack(kN * kPixels);
    for (size_t i = 0; i < stack.size(); ++i) {
        // The stack is stored image after image: i / kPixels is the image, p the pixel within it
        // and p % kW its column. The special values below are each tied to one column.
        const size_t p = i % kPixels;
        if (random() % 4 == 0 || p % kW == 3) {
            stack[i] = fill;
            continue;
        }
        if constexpr (std::is_same_v<T, float>) {
            stack[i] = std::uniform_real_distribution<float>(-50.0f, 50.0f)(random);
            // One NaN among ordinary samples, in the third image only. Pixels already drawn as
            // fill never get here, so some rows of this column have no NaN.
            if (p % kW == 5 && i / kPixels == 2)
                stack[i] = std::numeric_limits<float>::quiet_NaN();
            if (p % kW == 7)  // NaN in every image that has a sample here
                stack[i] = std::numeric_limits<float>::quiet_NaN();
        } else if constexpr (std::is_same_v<T, unsigned char>) {
            // Column 8 holds the type's largest value and column 9 its smallest, the two a minimum
            // or maximum might use as its start. The rest run from 1 to 254, so a drawn sample can
            // equal the fill value 7 and then counts as fill.
            stack[i] = static_cast<T>(p % kW == 8 ? 255 : p % kW == 9 ? 0 : 1 + random() % 254);
        } else {
            // Two samples of 4000000000 already add up to more than the 4294967295 that 32 bits
            // can hold.
            stack[i] = p % kW == 8 ? 4000000000u : p % kW == 9 ? 0u : static_cast<T>(1 + random() % 100000);
        }
    }
    return stack;
}

// The dtype both selects the pixel type in the test body and tells the script how to read the raw
// files. Mode 0 is the average, 1 the minimum and 2 the maximum.
struct Case {
    const char* dtype;
    int mode;
};

class CompositorTable : public talvtest::TempFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    // Feeds the stack to the compositor one image at a time, then hands the same stack to the
    // script in one piece and compares values and counts pixel by pixel. It returns void because
    // the ASSERT macros need that; a failed one leaves this function only.
    template <class T>
    void Check(T fill)
    {
        const Case c = GetParam();
        const std::vector<T> stack = MakeStack<T>(fill, 7u + static_cast<unsigned>(c.mode));
        // The canvas and the counts start with junk, so the first call has to initialise both;
        // anything it left over would show up in the results.
        std::vector<T> canvas(kPixels, T{42});
        std::vector<int> counts(kPixels, 99);
        WvDataComposite<T> composite;
        for (int i = 0; i < kN; ++i) {
            // The domain is set again before every image, so setting it must not discard what
            // earlier images have accumulated.
            ASSERT_EQ(composite.SetDomain(2, kW, kH, fill), 1);
            // The last argument is the stage: 0 initialises and merges, 2 only merges, 1 merges
            // and finalises. Five images therefore run as 0, 2, 2, 2, 1.
            ASSERT_EQ(composite.Composite(0, 0, kW, kH, stack.data() + i * kPixels, canvas.data(), counts.data(),
                                          c.mode, i == 0 ? 0 : i == kN - 1 ? 1 : 2),
                      1);
        }
        WriteRaw(Path("stack"), stack);
        char fillText[64];
        // Nine significant digits are enough for any float to survive the trip through text
        // unchanged.
        std::snprintf(fillText, sizeof fillText, "%.9g", static_cast<double>(fill));
        ASSERT_EQ(talvtest::RunPython(std::string(LEVEL3_SCRIPT_DIR) + "/composite_oracle.py",
                                      {"raw", c.dtype, std::to_string(kW), std::to_string(kH), std::to_string(kN),
                                       std::to_string(c.mode), fillText, Path("stack"), Path("want"), Path("counts")}),
                  0);
        const std::vector<T> want = ReadRaw<T>(Path("want"));
        const std::vector<int32_t> wantCounts = ReadRaw<int32_t>(Path("counts"));
        ASSERT_EQ(want.size(), kPixels);
        for (size_t p = 0; p < kPixels; ++p) {
            // The unary plus promotes a byte to int, so that a failure prints a number and not a
            // character.
            EXPECT_TRUE(Same(canvas[p], want[p]))
                << c.dtype << " mode " << c.mode << " pixel " << p << ": " << +canvas[p] << " vs " << +want[p];
            EXPECT_EQ(counts[p], wantCounts[p]) << "pixel " << p;
        }
        // The all-fill column ends as the fill value.
        EXPECT_TRUE(Same(canvas[3], fill));
    }
};

TEST_P(CompositorTable, EqualsNumPy)
{
    const std::string dtype = GetParam().dtype;
    if (dtype == "uint8")
        Check<unsigned char>(7);
    else if (dtype == "uint32")
        Check<unsigned int>(12345u);
    else
        Check<float>(-999.0f);
}

// The generator names each case after its type and mode, such as uint8_mode0. GoogleTest needs
// these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TypesAndModes, CompositorTable,
                         ::testing::Values(Case{"uint8", 0}, Case{"uint8", 1}, Case{"uint8", 2}, Case{"uint32", 0},
                                           Case{"uint32", 1}, Case{"uint32", 2}, Case{"float32", 0},
                                           Case{"float32", 1}, Case{"float32", 2}),
                         [](const auto& info) {
                             return std::string(info.param.dtype) + "_mode" + std::to_string(info.param.mode);
                         });

TEST(Compositor, SumsPast32BitsAndStartValueSamplesAreKept)
{
    // Three unsigned samples of 4e9: the average is 4e9, not a wrapped sum.
    const unsigned int big[1] = {4000000000u};
    unsigned int canvas[1];
    int counts[1];
    WvDataComposite<unsigned int> u;
    u.SetDomain(1, 1, 1, 0u);
    // The sum is 12000000000. Wrapped to 32 bits it would be 3410065408, and the average
    // 1136688469.
    for (int stage : {0, 2, 1})
        ASSERT_EQ(u.Composite(0, 0, 1, 1, big, canvas, counts, 0, stage), 1);
    EXPECT_EQ(canvas[0], 4000000000u);
    EXPECT_EQ(counts[0], 3);

    // A byte minimum of 255 and an unsigned maximum of 0 are samples, not "none".
    const unsigned char white[1] = {255};
    unsigned char byteCanvas[1];
    WvDataComposite<unsigned char> c;
    c.SetDomain(1, 1, 1, 9);
    ASSERT_EQ(c.Composite(0, 0, 1, 1, white, byteCanvas, counts, 1, 0), 1);
    // A null image of size 0 x 0 with stage 1 merges nothing and only finalises. If 255 were taken
    // as the untouched start value of a minimum, the pixel would end as the fill value 9.
    ASSERT_EQ(c.Composite(0, 0, 0, 0, nullptr, byteCanvas, counts, 1, 1), 1);
    EXPECT_EQ(byteCanvas[0], 255);
    const unsigned int zero[1] = {0u};
    // The same object is used again with a new fill value and mode. A maximum that took 0 for "no
    // sample" would give 7 here.
    u.SetDomain(1, 1, 1, 7u);
    ASSERT_EQ(u.Composite(0, 0, 1, 1, zero, canvas, counts, 2, 0), 1);
    ASSERT_EQ(u.Composite(0, 0, 0, 0, nullptr, canvas, counts, 2, 1), 1);
    EXPECT_EQ(canvas[0], 0u);
}

TEST(Compositor, PlacementIsClippedOnEverySideAndRowsStayAligned)
{
    // A 4 x 3 canvas; a 3 x 3 source with values 10 r + c.
    std::vector<float> source(9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            source[static_cast<size_t>(r * 3 + c)] = static_cast<float>(10 * r + c);
    struct Place {
        int x, y;
        std::vector<float> want;  // -1 fill
    };
    // Source pixel (r, c) lands on canvas row y + r and column x + c. At (-1, -2) only source row
    // 2 with columns 1 and 2 stays inside, which puts 21 and 22 at the canvas origin. Rows must
    // still be stepped by the full source width of 3, even when only two columns are kept.
    const Place places[] = {
        {2, 1, {-1, -1, -1, -1, /**/ -1, -1, 0, 1, /**/ -1, -1, 10, 11}},   // right and bottom cut
        {-1, -2, {21, 22, -1, -1, /**/ -1, -1, -1, -1, /**/ -1, -1, -1, -1}},  // left and top cut
        {0, 0, {0, 1, 2, -1, /**/ 10, 11, 12, -1, /**/ 20, 21, 22, -1}},
        {5, 0, std::vector<float>(12, -1)},  // wholly outside
    };
    for (const Place& place : places) {
        std::vector<float> canvas(12);
        std::vector<int> counts(12);
        WvDataComposite<float> composite;
        composite.SetDomain(1, 4, 3, -1.0f);
        // With a single image the maximum is the sample itself, so the canvas shows the placement
        // directly. The call returns 1 even when the source lies wholly outside, and finalising
        // then turns every untouched pixel into fill.
        ASSERT_EQ(composite.Composite(place.x, place.y, 3, 3, source.data(), canvas.data(), counts.data(), 2, 0), 1);
        ASSERT_EQ(composite.Composite(0, 0, 0, 0, nullptr, canvas.data(), counts.data(), 2, 1), 1);
        EXPECT_EQ(canvas, place.want) << "placed at " << place.x << ", " << place.y;
    }
}

TEST(Compositor, UnknownModeOrMissingCountsChangeNothing)
{
    const float source[2] = {1.0f, 2.0f};
    float canvas[2] = {5.0f, 6.0f};
    int counts[2] = {8, 9};
    WvDataComposite<float> composite;
    composite.SetDomain(1, 2, 1, -1.0f);
    // A refused call returns 0 before it initialises anything, although stage 0 would otherwise
    // overwrite the canvas and the counts.
    EXPECT_EQ(composite.Composite(0, 0, 2, 1, source, canvas, counts, 3, 0), 0);
    EXPECT_EQ(composite.Composite(0, 0, 2, 1, source, canvas, nullptr, 1, 0), 0);
    EXPECT_EQ(canvas[0], 5.0f);
    EXPECT_EQ(canvas[1], 6.0f);
    EXPECT_EQ(counts[0], 8);
    // An average finalised without ever being initialised does nothing either.
    EXPECT_EQ(composite.Composite(0, 0, 0, 0, nullptr, canvas, counts, 0, 1), 0);
    EXPECT_EQ(canvas[0], 5.0f);
}

// The daily accumulator over four hours of one pixel row.
TEST(DailyAccumulator, HoursWithFillMaskAndNaN)
{
    constexpr float F = -999.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pixels: the worked example 3, fill, 2, 5; all fill; masked in hour 1;
    // NaN in hour 2.
    const float hours[4][4] = {{3, F, 1, 4}, {F, F, 100, 6}, {2, F, 7, nan}, {5, F, 9, 8}};
    // The 1 removes the sample 100 from pixel 2, leaving 1, 7 and 9. The 2 falls on a sample that
    // is fill anyway, so pixel 1 has no samples either way.
    const unsigned char masks[4][4] = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 2, 0, 0}};
    struct Want {
        int mode;
        float values[4];
        int counts[4];
    };
    // In the average a NaN is merged like a sample: it makes the result NaN and is counted, giving
    // 4. The minimum and maximum pass over it, so pixel 3 is decided by 4, 6 and 8 with a count of
    // 3.
    const Want wants[] = {
        {0, {10.0f / 3, F, 17.0f / 3, nan}, {3, 0, 3, 4}},
        {1, {2, F, 1, 4}, {3, 0, 3, 3}},
        {2, {5, F, 9, 8}, {3, 0, 3, 3}},
    };
    for (const Want& want : wants) {
        float out[4];
        int counts[4];
        // Each mode gets a fresh accumulator and uninitialised outputs, which the call for hour 0
        // has to set up.
        WvDataTComp accumulator;
        for (int h = 0; h < 4; ++h)
            ASSERT_EQ(accumulator.CompositeTime(4, 1, want.mode, h == 0 ? 0 : h == 3 ? 1 : 2, F, hours[h], out,
                                                counts, masks[h]),
                      1);
        for (int p = 0; p < 4; ++p) {
            // NaN needs its own check because EXPECT_FLOAT_EQ fails when both sides are NaN.
            if (std::isnan(want.values[p]))
                EXPECT_TRUE(std::isnan(out[p])) << "mode " << want.mode << " pixel " << p;
            else
                EXPECT_FLOAT_EQ(out[p], want.values[p]) << "mode " << want.mode << " pixel " << p;
            EXPECT_EQ(counts[p], want.counts[p]) << "mode " << want.mode << " pixel " << p;
        }
    }
}

TEST(DailyAccumulator, NullImageOnlyInitialisesOrFinalises)
{
    const float hour[2] = {4.0f, 8.0f};
    // The 77s and 5s are stale values that the initialising call must clear even though it has no
    // image. Left in place they would spoil the average of 4 and the count of 1.
    float out[2] = {77.0f, 77.0f};
    int counts[2] = {5, 5};
    WvDataTComp accumulator;
    // The first hour skipped: initialised without it, the second merged, finalised.
    ASSERT_EQ(accumulator.CompositeTime(2, 1, 0, 0, -1.0f, nullptr, out, counts, nullptr), 1);
    ASSERT_EQ(accumulator.CompositeTime(2, 1, 0, 2, -1.0f, hour, out, counts, nullptr), 1);
    ASSERT_EQ(accumulator.CompositeTime(2, 1, 0, 1, -1.0f, nullptr, out, counts, nullptr), 1);
    EXPECT_EQ(out[0], 4.0f);
    EXPECT_EQ(out[1], 8.0f);
    EXPECT_EQ(counts[0], 1);
    // Mode 3 does nothing.
    EXPECT_EQ(accumulator.CompositeTime(2, 1, 3, 0, -1.0f, hour, out, counts, nullptr), 0);
    EXPECT_EQ(out[0], 4.0f);
}

}  // namespace
