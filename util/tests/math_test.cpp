// Numeric helpers, checked against independent computations.
#include "WvUtil/WvImager.h"
#include "WvUtil/WvMath.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using talvtest::Shell;
using talvtest::TempFolder;

namespace {

TEST(WvMath, FloatingPointClasses)
{
    EXPECT_EQ(WvMath::IsValidFpclass(1.0), 1);
    EXPECT_EQ(WvMath::IsValidFpclass(0.0), 1);
    EXPECT_EQ(WvMath::IsValidFpclass(DBL_MIN / 4), 1);  // subnormal
    EXPECT_EQ(WvMath::IsValidFpclass(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(WvMath::IsValidFpclass(std::numeric_limits<double>::signaling_NaN()), 0);
    EXPECT_EQ(WvMath::IsValidFpclass(HUGE_VAL), 0);
    EXPECT_EQ(WvMath::IsValidFpclass(-HUGE_VAL), 0);
}

TEST(WvMath, Logarithms)
{
    EXPECT_DOUBLE_EQ(WvMath::Log(8, 2), 3.0);
    EXPECT_DOUBLE_EQ(WvMath::Log2Origin(2.5), std::pow(10.0, 2.5));

    int ok = 7;
    EXPECT_EQ(WvMath::Log10(0, -999, &ok), -999);
    EXPECT_EQ(ok, 0);
    ok = 7;
    EXPECT_EQ(WvMath::Log10(100, -999, &ok), 2);
    EXPECT_EQ(ok, 7);
    EXPECT_EQ(WvMath::Log10(-1, -5, nullptr), -5);
}

TEST(WvMath, RoundHalvesAwayFromZero)
{
    const double values[] = {2.5, 2.4, -2.5, -2.4, 0.5, -0.5, 0.0, 3.0, -3.0, 1e9 + 0.5, 0.49999};
    for (double v : values)
        EXPECT_EQ(WvMath::roundf(v), std::round(v)) << v;
}

TEST(WvMath, LinearInterpolation)
{
    EXPECT_DOUBLE_EQ(WvMath::LinerInterpolate(10, 20, 0, 1, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(WvMath::LinerInterpolate(10, 20, 0, 1, 2), 30);
    EXPECT_EQ(WvMath::LinerInterpolate(10, 20, 3, 3, 99), 10);
}

TEST(WvMath, MatrixProducts)
{
    const float v[3] = {1, 2, 3};
    float out[3];
    WvMath::CalcMatrax(v, 2.0f, out);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 6);

    const float m[3][3] = {{1, 0, 0}, {0, 2, 0}, {1, 1, 1}};
    WvMath::CalcMatrax(m, v, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 6);

    float inPlace[3] = {1, 2, 3};
    WvMath::CalcMatrax(m, inPlace, inPlace);
    EXPECT_EQ(inPlace[2], 6);
}

struct Stats {
    float min, max, stdDev, mode, mean;
    uint32_t modeCount;
};

Stats Compute(const std::vector<float>& v, float fill)
{
    Stats s{};
    EXPECT_EQ(WvMath::CalcStatistics(v.data(), static_cast<int>(v.size()), fill, &s.min, &s.max,
                                     &s.stdDev, &s.mode, &s.modeCount, &s.mean),
              1);
    return s;
}

TEST(CalcStatistics, SmallExamples)
{
    Stats s = Compute({5, 3, 1, -999}, -999);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 5);
    EXPECT_EQ(s.mean, 3);
    EXPECT_EQ(s.stdDev, 2);

    s = Compute({-4, -2, -9}, 0);
    EXPECT_EQ(s.max, -2);  // the true maximum of negative values
    EXPECT_EQ(s.min, -9);

    // Values equal to six decimals count as one in the mode.
    s = Compute({1.0000001f, 1.0000002f, 2, 2.5f}, -999);
    EXPECT_EQ(s.mode, 1.0f);
    EXPECT_EQ(s.modeCount, 2u);

    EXPECT_EQ(WvMath::CalcStatistics(nullptr, 3, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr),
              0);
    const float one = 1;
    EXPECT_EQ(WvMath::CalcStatistics(&one, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr),
              0);
}

TEST(CalcStatistics, FewerThanTwoValuesDoNotDivideByZero)
{
    Stats s = Compute({-999, -999}, -999);
    EXPECT_EQ(s.min, FLT_MAX);
    EXPECT_EQ(s.max, -FLT_MAX);
    EXPECT_EQ(s.mean, 0);
    EXPECT_EQ(s.stdDev, 0);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.modeCount, 0u);

    s = Compute({-999, 7.5f}, -999);
    EXPECT_EQ(s.mean, 7.5f);
    EXPECT_EQ(s.stdDev, 0);
    EXPECT_EQ(s.mode, 7.5f);
    EXPECT_EQ(s.modeCount, 1u);
}

// The same statistics computed by Python's statistics module from the
// values written with every digit they have.
TEST(CalcStatistics, AgreesWithPython)
{
    std::mt19937 rng(20130509);
    std::normal_distribution<float> chl(2.0f, 0.7f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<float> v;
    for (int i = 0; i < 20000; ++i) {
        const int p = pick(rng);
        if (p == 0)
            v.push_back(-999.0f);  // fill
        else if (p == 1)
            v.push_back(0.1234564f);  // the most frequent value, twice over in text
        else if (p == 2)
            v.push_back(0.1234561f);
        else
            v.push_back(chl(rng));
    }

    TempFolder dir;
    {
        FILE* f = std::fopen((dir / "values.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        for (float x : v)
            std::fprintf(f, "%.17g\n", static_cast<double>(x));
        std::fclose(f);
    }
    const std::string script =
        "import statistics, collections, sys\n"
        "v = [float(l) for l in open(sys.argv[1])]\n"
        "v = [x for x in v if x != -999.0]\n"
        "c = collections.Counter('%f' % x for x in v)\n"
        "best = max(c.values())\n"
        "mode = min(float(t) for t, n in c.items() if n == best)\n"
        "print(repr(min(v)), repr(max(v)), repr(statistics.fmean(v)),"
        " repr(statistics.stdev(v)), repr(mode), best)\n";
    talvtest::WriteText(dir / "stats.py", script);
    std::istringstream out(Shell("python3 " + dir / "stats.py" + " " + dir / "values.txt"));
    double pmin, pmax, pmean, pstd, pmode;
    unsigned pcount;
    ASSERT_TRUE(out >> pmin >> pmax >> pmean >> pstd >> pmode >> pcount);

    const Stats s = Compute(v, -999);
    EXPECT_EQ(s.min, static_cast<float>(pmin));
    EXPECT_EQ(s.max, static_cast<float>(pmax));
    EXPECT_NEAR(s.mean, pmean, 1e-4 * std::fabs(pmean));  // single-precision sums
    EXPECT_NEAR(s.stdDev, pstd, 1e-3 * pstd);
    EXPECT_EQ(s.mode, static_cast<float>(pmode));
    EXPECT_EQ(s.modeCount, pcount);
}

TEST(Distances, ConversionsTable)
{
    const struct {
        int type;
        float pixels, mpp, value;
        const char* unit;
    } cases[] = {
        {0, 12.5f, 500, 12.5f, "pixel"},
        {1, 3, 500, 1500, "m"},
        {2, 3, 500, 1.5f, "km"},
        // One mile is 1609.344 m.
        {3, 1000, 1.609344f, 1.0f, "mile"},
        {3, 1609.344f, 1, 1.0f, "mile"},
        {3, 3218.688f, 500, 1000.0f, "mile"},
        {7, 3, 500, 0, "km"},
        {-1, 3, 500, 0, "km"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(WvMath::ConvertDistance(c.type, c.pixels, c.mpp), c.value,
                    1e-6 * std::max(1.0f, c.value))
            << c.type;
        EXPECT_STREQ(WvMath::GetDistanceTypeString(c.type), c.unit) << c.type;
    }
}

TEST(Distances, BetweenImagePoints)
{
    EXPECT_EQ(WvMath::CalcDistance(CPoint(0, 0), CPoint(3, 4), 1.0f), 5.0f);
    EXPECT_EQ(WvMath::CalcDistance(CPoint(7, 7), CPoint(7, 7), 3.0f), 0.0f);
    EXPECT_EQ(WvMath::CalcDistance(CPoint(2, 9), CPoint(2, 1), 0.5f), 4.0f);
    EXPECT_EQ(WvMath::CalcDistance(CPoint(-5, 1), CPoint(5, 1), 1.0f), 10.0f);
    const CPoint corner(WvImager::kGridColumns, WvImager::kGridRows);
    EXPECT_FLOAT_EQ(WvMath::CalcDistance(CPoint(0, 0), corner, 1.0f),
                    static_cast<float>(std::hypot(double{WvImager::kGridColumns}, double{WvImager::kGridRows})));
    // 3-4-5 pixels of 500 m: 2.5 km.
    EXPECT_FLOAT_EQ(WvMath::CalcDistance(CPoint(0, 0), CPoint(3, 4), WV_DISTANCE_KM, 500.0f), 2.5f);
    // Far beyond a 32-bit square.
    EXPECT_FLOAT_EQ(WvMath::CalcDistance(CPoint(0, 0), CPoint(100000, 100000), 1.0f),
                    static_cast<float>(std::hypot(100000.0, 100000.0)));
}

}  // namespace
