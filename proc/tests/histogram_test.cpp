// Image histogram and statistics against numpy.histogram and numpy's mean
// and standard deviation, on the edge cases that matter: fill-only and
// constant images, log scale with non-positive pixels, values on and just
// off the range's ends, one bin, sampling steps, and an image too large for
// single-precision sums.
#include "WvProc/WvDataHistogram.h"
#include "WvProc/WvProcHistogram.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fill value given to each histogram here. The script in NumPy holds the same number as its
// own literal, so the two must change together. It also comes back as the average and deviation of
// an image without valid pixels.
constexpr float F = -999.0f;

// Writes the bare floats with no header, the layout np.fromfile expects for float32. The stream is
// a temporary that closes at the end of the statement, so the file is complete before Python opens
// it.
void HistogramWriteRaw(const std::string& path, const std::vector<float>& v)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
}

// numpy.histogram of the samples (every step-th pixel, fill and non-finite
// values dropped, log10 of the positive ones on a log scale) over the
// edges given, then mean and population deviation of the samples taken
// without log: counts..., mean, std.
std::vector<double> NumPy(const talvtest::TempFolder& folder, const std::vector<float>& image, int step, bool logScale,
                          const std::vector<double>& edges)
{
    // Each call overwrites the same file, so a test can compare several images or steps in one
    // folder.
    HistogramWriteRaw(folder.File("image.raw"), image);
    std::ostringstream list;
    // Seventeen significant digits bring a double back exactly. With fewer, an edge could move
    // past a pixel that lies on it and the counts would differ.
    list.precision(17);
    for (double e : edges)
        list << e << ",";
    // The step is applied before fill and non-finite values are dropped, so it counts pixel
    // positions, not valid samples. The statistics use the values from before the logarithm. The
    // logs are rounded to float32 before they are binned.
    const char* script = R"(import sys
import numpy as np
out, path, step, log, edges = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == '1', sys.argv[5]
fill = np.float32(-999.0)
v = np.fromfile(path, dtype=np.float32)[::step]
v = v[(v != fill) & np.isfinite(v)]
plain = v.astype(np.float64)
if log:
    v = np.log10(v[v > 0].astype(np.float64)).astype(np.float32)
edges = np.array([float(e) for e in edges.split(',') if e])
counts, _ = np.histogram(v.astype(np.float64), bins=edges)
stats = [plain.mean(), plain.std(ddof=0)] if plain.size else [np.nan, np.nan]
with open(out, 'w') as f:
    f.write(' '.join(repr(float(x)) for x in list(counts) + stats))
)";
    std::string text;
    // EXPECT rather than ASSERT, since a function that returns a value can't use ASSERT. If the
    // script fails, the callers' checks on the number of values stop them before they index the
    // result.
    EXPECT_EQ(talvtest::RunPythonText(folder, script,
                                      {folder.File("image.raw"), std::to_string(step), logScale ? "1" : "0", list.str()},
                                      &text),
              0);
    std::vector<double> values;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        values.push_back(word == "nan" ? NAN : std::stod(word));
    return values;
}

// Our bin edges: the bounds, then the last bound plus one width.
std::vector<double> Edges(WvDataHistogram& h)
{
    std::vector<double> edges;
    for (int i = 0; i < h.GetCount(); ++i)
        edges.push_back(h.GetX(i, 0));
    // For 101 bins over 0 to 100 the bounds are 0 to 100 and the width is 1, so the closing edge
    // is 101. A single bin has no second bound to take a width from; both its edges come out
    // equal, and the caller must replace the last.
    const double width = h.GetCount() > 1 ? double(h.GetX(1, 0)) - h.GetX(0, 0) : 0.0;
    edges.push_back(edges.back() + (h.GetCount() > 1 ? width : 0.0));
    return edges;
}

// CalculateX and CalculateY must have run on h, with the same image and step as given here. Only
// the counts are compared; the mean and deviation at the end of the reference are left to the
// tests.
void ExpectBinsEqualNumPy(const talvtest::TempFolder& folder, WvDataHistogram& h, const std::vector<float>& image,
                          int step)
{
    std::vector<double> edges = Edges(h);
    if (h.GetCount() == 1)
        edges.back() = h.GetMax(0);
    const std::vector<double> reference = NumPy(folder, image, step, h.IsLogScale(), edges);
    ASSERT_EQ(reference.size(), static_cast<size_t>(h.GetCount()) + 2);
    for (int i = 0; i < h.GetCount(); ++i)
        EXPECT_EQ(h.GetY(i), reference[i]) << "bin " << i;
}

}  // namespace

TEST(Histogram, FillOnlyAndConstantImagesHaveNoBins)
{
    std::vector<float> fill(50, F), constant(50, 3.5f);
    // After the fill value come 1 for a range taken from the image or 0 for a given one, the
    // sampling step and the two ends of the range. The last argument is 1 for a log scale.
    WvDataHistogram empty(50, 10, fill.data(), F, 1, 1, 0, 0, 0, 0);
    // Finding the range succeeds even without valid pixels and gives 0 to 0; it is the counting
    // that reports 0.
    EXPECT_EQ(empty.CalculateX(), 1);
    EXPECT_EQ(empty.GetMin(0), 0.0f);
    EXPECT_EQ(empty.GetMax(0), 0.0f);
    EXPECT_EQ(empty.CalculateY(), 0);
    EXPECT_EQ(empty.CalculateS(), 0);
    EXPECT_EQ(empty.GetAvg(), F);
    EXPECT_EQ(empty.GetStd(), F);

    // A range of zero width gives no bins, but the statistics don't depend on bins and still
    // succeed.
    WvDataHistogram flat(50, 10, constant.data(), F, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(flat.CalculateX(), 1);
    EXPECT_EQ(flat.GetMin(0), 3.5f);
    EXPECT_EQ(flat.CalculateY(), 0);
    EXPECT_EQ(flat.CalculateS(), 1);
    EXPECT_EQ(flat.GetAvg(), 3.5f);
    EXPECT_EQ(flat.GetStd(), 0.0f);

    WvDataHistogram noImage(50, 10, nullptr, F, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(noImage.CalculateX(), 0);
    EXPECT_EQ(noImage.CalculateS(), 0);
}

TEST(Histogram, FixedRangeEndsEqualNumPy)
{
    talvtest::TempFolder folder;
    // 101 bins over 0 .. 100: width 1, 100 has the last bin, values below 0
    // by any amount and at or past 101 count nowhere.
    std::vector<float> image = {100.0f, -0.5f, -1.0f, 0.0f, 0.999f, 1.0f, 50.5f, 100.5f, 101.0f, 250.0f, F, NAN};
    // The width is 100 / (101 - 1) = 1, so the last bin starts at the maximum and runs from 100 up
    // to 101. The pixel -0.5 is there because truncating its position toward zero would put it in
    // bin 0.
    WvDataHistogram h(static_cast<int>(image.size()), 101, image.data(), F, 0, 1, 0.0f, 100.0f, 0, 0);
    ASSERT_EQ(h.CalculateX(), 1);
    ASSERT_EQ(h.CalculateY(), 1);
    EXPECT_EQ(h.GetX(1, 0) - h.GetX(0, 0), 1.0f);
    EXPECT_EQ(h.GetY(100), 2);  // 100 and 100.5
    EXPECT_EQ(h.GetY(0), 2);    // 0 and 0.999, not -0.5
    EXPECT_EQ(h.GetY(1), 1);
    EXPECT_EQ(h.GetY(50), 1);
    EXPECT_EQ(h.GetY(-1), 0);
    EXPECT_EQ(h.GetY(101), 0);
    // numpy's last bin is closed: leave 101 out of its input.
    image.erase(image.begin() + 8);
    // A new histogram is needed because h was built with the old pixel count and points into the
    // vector just shortened.
    WvDataHistogram again(static_cast<int>(image.size()), 101, image.data(), F, 0, 1, 0.0f, 100.0f, 0, 0);
    again.CalculateX();
    again.CalculateY();
    ExpectBinsEqualNumPy(folder, again, image, 1);

    EXPECT_EQ(h.GetIndex(0, 100, 50), 50);  // 50 of 0 .. 100 on 101 bins: 50.5
    // An empty range has no width to divide by; the index is 0.
    EXPECT_EQ(h.GetIndex(7, 7, 3), 0);
}

TEST(Histogram, AutomaticRangeAndStatisticsEqualNumPy)
{
    talvtest::TempFolder folder;
    std::mt19937 random(5);
    std::normal_distribution<float> value(10.0f, 3.0f);
    std::vector<float> image(100000);
    // Pixel 0 is fill, so the range can't simply start from the first pixel's value.
    for (size_t k = 0; k < image.size(); ++k)
        image[k] = k % 13 == 0 ? F : value(random);
    for (int step : {1, 4}) {
        SCOPED_TRACE(step);
        WvDataHistogram h(static_cast<int>(image.size()), 256, image.data(), F, 1, step, 0, 0, 1, 0);
        ASSERT_EQ(h.CalculateX(), 1);
        ASSERT_EQ(h.CalculateY(), 1);
        ASSERT_EQ(h.CalculateXT(), 1);
        ASSERT_EQ(h.CalculateYT(), 1);
        ASSERT_EQ(h.CalculateS(), 1);
        EXPECT_GE(h.GetY(255), 1) << "the maximum has the last bin";
        // The second set, from CalculateXT and CalculateYT, must match the first for the same
        // image and step.
        EXPECT_EQ(h.GetMaxT(0), h.GetMax(0));
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(h.GetYT(i), h.GetY(i));

        const std::vector<double> reference = NumPy(folder, image, step, false, Edges(h));
        ASSERT_EQ(reference.size(), 258u);
        double total = 0;
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(h.GetY(i), reference[i]) << "bin " << i;
            total += h.GetY(i);
        }
        // Samples less sampled fill pixels, which recur at the least common multiple of 13 and the
        // step. For step 4 that is every 52nd pixel: 25000 - 1924 = 23076. Equality shows that no
        // valid sample falls outside the bins.
        EXPECT_EQ(total, std::ceil(image.size() / double(step)) - std::ceil(image.size() / double(13 * step / std::gcd(13, step))));
        EXPECT_NEAR(h.GetAvg(), reference[256], 1e-5 * std::fabs(reference[256]));
        EXPECT_NEAR(h.GetStd(), reference[257], 1e-5 * reference[257]);
    }
}

TEST(Histogram, StepSamplesEveryStepthPixel)
{
    // Step 4 over 10 pixels: indices 0, 4 and 8.
    std::vector<float> image = {1, 100, 100, 100, 2, 100, 100, 100, 3, 100};
    // The samples are 1, 2 and 3. Reading any skipped pixel would raise the maximum to 100.
    WvDataHistogram h(10, 3, image.data(), F, 1, 4, 0, 0, 0, 0);
    ASSERT_EQ(h.CalculateX(), 1);
    ASSERT_EQ(h.CalculateY(), 1);
    EXPECT_EQ(h.GetMax(0), 3.0f);
    EXPECT_EQ(h.GetY(0) + h.GetY(1) + h.GetY(2), 3);
    ASSERT_EQ(h.CalculateS(), 1);
    EXPECT_FLOAT_EQ(h.GetAvg(), 2.0f);
    EXPECT_FLOAT_EQ(h.GetStd(), std::sqrt(2.0f / 3.0f));

    WvDataHistogram zeroStep(10, 3, image.data(), F, 1, 0, 0, 0, 0, 0);  // taken as 1
    ASSERT_EQ(zeroStep.CalculateX(), 1);
    EXPECT_EQ(zeroStep.GetMax(0), 100.0f);
}

TEST(Histogram, LogScaleLeavesOutNonPositivePixels)
{
    talvtest::TempFolder folder;
    // log10: 0.30, 0.48, 1.08, 2.18, -2, 3; none on a bin bound.
    std::vector<float> image = {0.0f, -5.0f, 2.0f, 12.0f, 150.0f, 0.01f, 3.0f, 1000.0f, F, -0.0f};
    // The positive pixels span -2 to 3 in log10, so six bins have width 5 / 5 = 1. An argument of
    // 0 to GetMin, GetMax or GetX asks for log units, 1 for pixel units: bound 2 is 0 in log units
    // and 1 in pixel units.
    WvDataHistogram h(static_cast<int>(image.size()), 6, image.data(), F, 1, 1, 0, 0, 0, 1);
    ASSERT_EQ(h.CalculateX(), 1);
    ASSERT_EQ(h.CalculateY(), 1);
    EXPECT_FLOAT_EQ(h.GetMin(0), -2.0f);
    EXPECT_FLOAT_EQ(h.GetMax(0), 3.0f);
    EXPECT_FLOAT_EQ(h.GetMin(1), 0.01f);
    EXPECT_FLOAT_EQ(h.GetMax(1), 1000.0f);
    EXPECT_NEAR(h.GetX(2, 1), 1.0f, 1e-5);
    // Zero and negative pixels are not counted as 1 (log 0).
    EXPECT_EQ(h.GetY(2), 2);
    ExpectBinsEqualNumPy(folder, h, image, 1);
}

TEST(Histogram, OneBinHoldsTheWholeRange)
{
    talvtest::TempFolder folder;
    std::vector<float> image = {2.0f, 5.0f, 3.0f, 1.0f, 6.0f, F};
    // Dividing the range by one less than the number of bins can't work here. The single bin is
    // closed at both ends instead: 2, 5 and 3 count, 1 and 6 do not.
    WvDataHistogram h(static_cast<int>(image.size()), 1, image.data(), F, 0, 1, 2.0f, 5.0f, 0, 0);
    ASSERT_EQ(h.CalculateX(), 1);
    ASSERT_EQ(h.CalculateY(), 1);
    EXPECT_EQ(h.GetY(0), 3);
    ExpectBinsEqualNumPy(folder, h, image, 1);

    WvDataHistogram none(static_cast<int>(image.size()), 0, image.data(), F, 1, 1, 0, 0, 1, 0);
    EXPECT_EQ(none.CalculateX(), 0);
    EXPECT_EQ(none.CalculateY(), 0);
    EXPECT_EQ(none.GetX(), nullptr);
    EXPECT_EQ(none.GetY(0), 0.0f);
}

TEST(Histogram, StatisticsOfAFullGridSizedImage)
{
    // More pixels than single-precision sums can count (2^24).
    std::vector<float> image(size_t{1} << 25, 1.0f);
    // Adding 1 to a float sum of 2^24 leaves it unchanged, so a single-precision sum would stop
    // there and give a mean near 0.5. The one pixel that differs by 2 gives a mean of 1 + 2/n and
    // a variance of 4(n - 1)/n^2.
    image[0] = 3.0f;
    WvDataHistogram h(static_cast<int>(image.size()), 16, image.data(), F, 1, 1, 0, 0, 0, 0);
    // The statistics need no earlier CalculateX.
    ASSERT_EQ(h.CalculateS(), 1);
    const double n = static_cast<double>(image.size());
    EXPECT_NEAR(h.GetAvg(), 1.0 + 2.0 / n, 1e-7);
    EXPECT_NEAR(h.GetStd(), 2.0 * std::sqrt(n - 1) / n, 1e-7);
}

TEST(Histogram, JobRunsBinsAndStatistics)
{
    std::vector<float> image = {1, 2, 3, 4};
    WvDataHistogram h(4, 4, image.data(), F, 1, 1, 0, 0, 0, 0);
    {
        // Declared before the job, so that it outlives the job that holds its address.
        RecordingOwner owner;
        // The modes are flags; combining them gives an integer, hence the cast.
        WvProcHistogram job(&owner, &h, static_cast<WvHistogramMode>(WV_HISTOGRAM_BINS | WV_HISTOGRAM_STATISTICS));
        job.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(owner.Notices().back(), (Notice{0, 1, "[Compute Histogram]: Products Generated"}));
    }
    // The job did the whole calculation itself, range included; the test calls no Calculate method
    // on h.
    EXPECT_EQ(h.GetY(0) + h.GetY(1) + h.GetY(2) + h.GetY(3), 4);
    EXPECT_FLOAT_EQ(h.GetAvg(), 2.5f);

    std::vector<float> flat(4, 2.0f);
    WvDataHistogram constant(4, 4, flat.data(), F, 1, 1, 0, 0, 0, 0);
    RecordingOwner owner;
    WvProcHistogram job(&owner, &constant, WV_HISTOGRAM_BINS);
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    // A constant image has no bins, so a job asked for bins alone ends with -1 instead of 1.
    EXPECT_EQ(owner.Notices().back(), (Notice{0, -1, "[Compute Histogram]: None Products Generated"}));
}
