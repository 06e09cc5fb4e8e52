// The solar position against the published worked example of the algorithm
// and an instant worked out independently with NOAA's solar-calculator
// formulas; Spencer's factor on the dates that decide it.
#include "WvProc/WvSolarPos.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using talvtest::Utc;

// The host's zone must not matter: run every case under a far-off zone.
class SolarPos : public ::testing::Test {
protected:
    talvtest::ScopedZone m_zone{"Pacific/Kiritimati"};  // UTC+14
};

TEST_F(SolarPos, ReproducesThePublishedWorkedExample)
{
    // 2003-10-17 12:30:30 at UTC-7, delta-T 67 s.
    WvSolarPos sun;
    ASSERT_EQ(sun.Calculate(Utc(2003, 10, 17, 19, 30, 30), -7.0f, 67.0f), 1);
    EXPECT_EQ(sun.m_nHour, 12);
    EXPECT_NEAR(sun.m_dJD, 2452930.312847, 1e-6);
    EXPECT_NEAR(sun.m_dL, 24.0182616917, 1e-6);
    EXPECT_NEAR(sun.m_dB, -0.0001011219, 1e-9);
    EXPECT_NEAR(sun.m_dR, 0.9965422974, 1e-9);
    EXPECT_NEAR(sun.m_dTheta, 204.0182616917, 1e-6);
    EXPECT_NEAR(sun.m_dDeltaPsi, -0.00399840, 1e-8);
    EXPECT_NEAR(sun.m_dDeltaEpsilon, 0.00166657, 1e-8);
    EXPECT_NEAR(sun.m_dEpsilon, 23.440465, 1e-6);
    EXPECT_NEAR(sun.m_dLambda, 204.0085519281, 1e-6);
    EXPECT_NEAR(sun.m_dNu, 318.5119, 1e-4);
    EXPECT_NEAR(sun.m_dAlpha, 202.22741, 1e-5);
    EXPECT_NEAR(sun.m_dDelta, -9.31434, 1e-5);
}

TEST_F(SolarPos, AgreesWithTheNoaaFormulasAtAScanTime)
{
    // 2007-10-18 03:00:00 UTC (the synthetic observation's scan centre).
    // NOAA spreadsheet formulas (Meeus, low precision), computed apart:
    // apparent longitude 204.35869, true obliquity 23.44058, declination
    // -9.44326, right ascension 202.55736 degrees; sun distance 0.996463 AU.
    // Their stated accuracy is about 0.01 degree.
    WvSolarPos sun;
    sun.Calculate(Utc(2007, 10, 18, 3, 0, 0), 0.0f, 0.0f);
    EXPECT_NEAR(sun.m_dLambda, 204.35869, 0.01);
    EXPECT_NEAR(sun.m_dEpsilon, 23.44058, 0.001);
    EXPECT_NEAR(sun.m_dDelta, -9.44326, 0.01);
    EXPECT_NEAR(sun.m_dAlpha, 202.55736, 0.01);
    EXPECT_NEAR(sun.m_dR, 0.996463, 1e-4);
}

TEST_F(SolarPos, SpencerFactorFollowsTheUtcDate)
{
    struct Case {
        CTime t;
        double factor;
    };
    const auto factor = [](int n) {
        const double g = 2 * 3.14159265358979323846 * (n - 1) / 365.0;
        return 1.00011 + 0.034221 * std::cos(g) + 0.00128 * std::sin(g) + 0.000719 * std::cos(2 * g) +
               0.000077 * std::sin(2 * g);
    };
    const Case cases[] = {
        {Utc(2007, 1, 1, 0, 0, 0), 1.03505},        // N = 1
        {Utc(2007, 3, 1, 12, 0, 0), factor(60)},    // common year
        {Utc(2000, 3, 1, 12, 0, 0), factor(61)},    // 2000 is a leap year
        {Utc(1900, 3, 1, 12, 0, 0), factor(60)},    // 1900 is not
        {Utc(2008, 2, 15, 0, 0, 0), factor(46)},    // month 2 of the calendar, not 14
        {Utc(2007, 10, 17, 23, 30, 0), factor(290)}, // 18 October in Kiritimati, 17th in UTC
    };
    for (const Case& c : cases) {
        WvSolarPos sun;
        sun.Calculate(c.t, 0.0f, 0.0f);
        EXPECT_NEAR(sun.GetEarthSunDistanceFactor(), c.factor, 1e-6) << c.t.FormatGmt("%Y-%m-%d %H:%M:%S").GetString();
    }
}

}  // namespace
