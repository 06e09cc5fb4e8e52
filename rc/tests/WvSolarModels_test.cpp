// The solar geometry and diffuser models against an independent astronomy
// library (ephem, through rc_solar_check.py) and against NumPy.
#include "WvRC/WvDiffuser.h"
#include "WvRC/WvRCUtil.h"
#include "WvRC/WvSolarAngle.h"
#include "WvRC/WvSolarIrradiance.h"
#include "WvRC/WvSolarPosFile.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

class SolarModelsTest : public talvtest::TempFolderTest {};

std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<float> data(static_cast<size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size() * sizeof(float)));
    return data;
}

// Zenith and azimuth on the diffuser agree with ephem's sun, turned into the
// satellite's frame by the reference script, to 0.01 degree (the float
// arithmetic of the model gives about 1e-5 rad).
TEST_F(SolarModelsTest, SunAnglesMatchEphem)
{
    ASSERT_EQ(talvtest::RunPython(RC_SOLAR_CHECK, {"sun", Path("sun.txt")}), 0);
    std::ifstream in(Path("sun.txt"));
    int cases = 0;
    double s[3], p[3], theta, phi;
    while (in >> s[0] >> s[1] >> s[2] >> p[0] >> p[1] >> p[2] >> theta >> phi) {
        float t = 0, f = 0;
        ASSERT_EQ(WvSolarAngle::Calc(float(p[0]), float(p[1]), float(p[2]), float(s[0]), float(s[1]),
                                     float(s[2]), &t, &f),
                  1);
        EXPECT_NEAR(t, theta, 1.75e-4) << "case " << cases;
        EXPECT_NEAR(f, phi, 1.75e-4) << "case " << cases;
        ++cases;
    }
    EXPECT_EQ(cases, 5);
}

// The distance correction is (1 AU / r)^2 of ephem's earth-sun distance to
// 0.15 %, the accuracy of the five-term series; 31 December of a leap year
// (day 366) included, which has its own irradiance.
TEST_F(SolarModelsTest, IrradianceFollowsEarthSunDistance)
{
    ASSERT_EQ(talvtest::RunPython(RC_SOLAR_CHECK, {"distance", Path("d.txt")}), 0);
    std::ifstream in(Path("d.txt"));
    int day = 0, cases = 0;
    double factor = 0;
    while (in >> day >> factor) {
        EXPECT_NEAR(WvSolarIrradiance::DistanceFactor(day), factor, 1.5e-3 * factor) << "day " << day;
        EXPECT_NEAR(WvSolarIrradiance::CalcBandIrradiance(0, day), 1738.8 * factor, 1.5e-3 * 1738.8 * factor);
        ++cases;
    }
    EXPECT_EQ(cases, 8);
    EXPECT_NEAR(WvSolarIrradiance::CalcBandIrradiance(0, 1), 1738.8f * 1.03505f, 0.01f);
    EXPECT_GT(WvSolarIrradiance::CalcBandIrradiance(7, 366), 900.0f);
    for (auto [band, dayOfYear] : {std::pair{0ul, 0ul}, {0ul, 367ul}, {8ul, 100ul}})
        EXPECT_EQ(WvSolarIrradiance::CalcBandIrradiance(band, dayOfYear), 0.0f);
}

// The plane turns equal numpy.rot90 clockwise, and the left turn undoes it
// bit for bit.
TEST_F(SolarModelsTest, RotationsEqualNumpyRot90)
{
    ASSERT_EQ(talvtest::RunPython(RC_SOLAR_CHECK, {"rotate", Path("in.f32"), Path("out.f32")}), 0);
    std::vector<float> data = ReadFloats(Path("in.f32"));
    const std::vector<float> original = data;
    const std::vector<float> expected = ReadFloats(Path("out.f32"));
    ASSERT_EQ(data.size(), size_t{8} * 1413 * 1430);
    ASSERT_EQ(WvRCUtil::RightRotation(data.data(), 0), 1);
    EXPECT_TRUE(data == expected);
    ASSERT_EQ(WvRCUtil::LeftRotation(data.data(), 0), 1);
    EXPECT_TRUE(data == original);
}

// Records a minute apart stay apart: the angle at the midpoint lies halfway.
TEST(SolarAngle, InterpolatesRecordsCloseInTime)
{
    WvSolarPosItem first, second;
    first.m_Time = CTime(1781870400);
    second.m_Time = CTime(1781870460);
    first.m_X = second.m_X = 1.5e8f;
    first.m_Y = 0;
    second.m_Y = 2.0e6f;
    float t1 = 0, t2 = 0, mid = 0, p1 = 0, p2 = 0, pm = 0;
    WvSolarAngle::Calc(first, first, first.m_Time, 42164.0f, 100.0f, 0.0f, &t1, &p1);
    WvSolarAngle::Calc(second, second, second.m_Time, 42164.0f, 100.0f, 0.0f, &t2, &p2);
    ASSERT_EQ(WvSolarAngle::Calc(first, second, CTime(1781870430), 42164.0f, 100.0f, 0.0f, &mid, &pm), 1);
    ASSERT_GT(std::fabs(p2 - p1), 1e-3f);
    EXPECT_NEAR(pm, (p1 + p2) / 2, 1e-6f);
    EXPECT_NEAR(mid, (t1 + t2) / 2, 1e-6f);
    EXPECT_FLOAT_EQ(WvRCUtil::LinerInterpol(10, 5, 0, 1, 0), 10.0f);
    EXPECT_FLOAT_EQ(WvRCUtil::LinerInterpol(10, 5, 0, 1, 0.5), 7.5f);
    EXPECT_FLOAT_EQ(WvRCUtil::LinerInterpol(5, 10, 1, 0, 0.5), 7.5f);
}

// A TM file: SUN records only, times 30 years on, bracketing at the edges.
TEST_F(SolarModelsTest, SolarPosFileReadsSunRecordsAndBrackets)
{
    talvtest::WriteText(Path("a.tm"), "ATT 1 2 3 4\nSUN 0 1 2 3\nXYZ 5 6 7 8\nSUN 60 4 5 6\nSUN 120 7 8 9\n");
    WvSolarPosFile file;
    ASSERT_EQ(file.Create(Path("a.tm").c_str()), 1);
    ASSERT_EQ(file.Records().GetSize(), 3);
    const CTime base(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(file.Records()[0].m_Time, base);
    EXPECT_EQ(file.Records()[2].m_Time.GetTime(), base.GetTime() + 120);
    EXPECT_FLOAT_EQ(file.Records()[1].m_Y, 5.0f);

    WvSolarPosItem a, b;
    const struct {
        int64_t at;
        float firstX, secondX;
    } cases[] = {{-10, 1, 1}, {0, 1, 1}, {30, 1, 4}, {60, 1, 4}, {61, 4, 7}, {500, 7, 7}};
    for (const auto& c : cases) {
        ASSERT_EQ(file.GetSuitablePos(CTime(base.GetTime() + c.at), a, b), 1);
        EXPECT_EQ(a.m_X, c.firstX) << c.at;
        EXPECT_EQ(b.m_X, c.secondX) << c.at;
    }

    talvtest::WriteText(Path("none.tm"), "ATT 1 2 3 4\n");
    ASSERT_EQ(file.Create(Path("none.tm").c_str()), 1);
    EXPECT_EQ(file.GetSuitablePos(base, a, b), 0);
    EXPECT_EQ(file.Create(Path("missing.tm").c_str()), 0);
}

TEST(Diffuser, ZenithAndGradientTermsVanishAtTheReferencePoint)
{
    const float theta = 0.5235988f;
    const float scale[8] = {0.4324f, 0.448f, 0.4672f, 0.4807f, 0.4906f, 0.4914f, 0.4857f, 0.4488f};
    const float k0[8] = {3.955f, 3.972f, 4.0f, 4.001f, 3.961f, 3.934f, 3.916f, 3.799f};
    WvDiffuserSolar solar;
    WvDiffuserDamd damd;
    for (int band = 0; band < 8; ++band) {
        float out = 0;
        EXPECT_NEAR(solar.Calc(theta, 0.7f, band, 707, 715, &out), scale[band] / std::cos(theta), 1e-5f);
        EXPECT_EQ(out, solar.Calc(theta, 0.7f, band, 707, 715, nullptr));
        EXPECT_NEAR(damd.Calc(theta, band, nullptr), k0[band], 1e-5f);
        EXPECT_NEAR(damd.CalcLdamd(theta, 2.0f, 3.0f, band, nullptr),
                    std::cos(theta) * 2.0f * 3.0f / 3.14159265f / k0[band], 1e-5f);
    }
    float untouched = -1;
    EXPECT_EQ(solar.Calc(theta, 0, 8, 0, 0, &untouched), 0.0f);
    EXPECT_EQ(damd.Calc(theta, -1, &untouched), 0.0f);
    EXPECT_EQ(untouched, -1.0f);
    // Away from the reference the line gradient moves the value.
    EXPECT_NE(solar.Calc(theta, 0.0f, 0, 1000, 715, nullptr), solar.Calc(theta, 0.0f, 0, 707, 715, nullptr));
}

// 13-bit packing: a little-endian bit stream, neighbours untouched.
TEST(RCUtil, ThirteenBitPackingAndBandMap)
{
    unsigned char buffer[16];
    std::memset(buffer, 0xA5, sizeof buffer);
    const unsigned char before[16] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5,
                                      0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
    WvRCUtil::Set13BitData(buffer, 1, 0x1FFFF);  // keeps the low 13 bits
    EXPECT_EQ(WvRCUtil::Get13BitData(buffer, 1), 0x1FFF);
    EXPECT_EQ(buffer[0], before[0]);
    EXPECT_EQ(buffer[1], 0xA5 | 0xE0);  // index 1 starts at byte 1, bit 5
    EXPECT_EQ(buffer[3], 0xA5 | 0x03);  // ...and ends at byte 3, bit 1
    EXPECT_EQ(buffer[4], before[4]);
    WvRCUtil::Set13BitData(buffer, 1, 0);
    EXPECT_EQ(buffer[1], 0xA5 & 0x1F);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 0xA5 & 0xFC);

    unsigned char packed[13] = {};
    for (int i = 0; i < 8; ++i)
        WvRCUtil::Set13BitData(packed, i, 1000u * i + 7u);
    WORD words[8];
    ASSERT_EQ(WvRCUtil::Convert13BitToWORD(packed, words, 8), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(words[i], 1000 * i + 7);

    const int real[10] = {0, 4, 3, 6, 1, 5, 0, 7, 2, 0};
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(WvRCUtil::GetLVCRealBand(static_cast<tagLVCBAND_E>(b)), real[b]);
    EXPECT_EQ(WvRCUtil::GetLVCRealBand(static_cast<tagLVCBAND_E>(12)), 0);
    EXPECT_EQ(WvRCUtil::GetTimeString(CTime(2024, 12, 31, 23, 5, 9)), CString("2024-12-31 23:05:09"));
}

}  // namespace
