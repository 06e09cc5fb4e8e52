// Pixel positions, the sun and the satellite as seen from pixels, and the
// land mask, against published reference values where they exist.
#include "WvDataSet/WvDataSetL2.h"

#include "../src/SunAndSatellite.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/TestSupport.h"
#include "WvHdfEos/WvProjTALV.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

// Meeus, Astronomical Algorithms, 2nd ed., example 25.a: the sun on
// 1992 October 13.0 TD.
TEST(SolarPosition, MeeusExample25a)
{
    const dataset::SunPosition sun = dataset::SunAt(2448908.5, 0.0);
    EXPECT_NEAR(sun.rightAscension, 198.38083, 0.0005);  // 13h 13m 31.4s
    EXPECT_NEAR(sun.declination, -7.78507, 0.0005);      // -7 deg 47' 06"
    EXPECT_NEAR(sun.distance, 0.99766, 0.00002);
}

// Meeus example 12.a: apparent sidereal time at Greenwich, 1987 April 10, 0h UT.
TEST(SolarPosition, MeeusExample12a)
{
    const dataset::SunPosition sun = dataset::SunAt(2446895.5, 0.0);
    EXPECT_NEAR(sun.siderealTime, 197.6922296, 0.0003);  // 13h 10m 46.1351s
}

// The reference case published with NREL's Solar Position Algorithm
// (Reda and Andreas 2004): 2003-10-17 12:30:30 at UTC-7 in Golden,
// Colorado. SPA's zenith 50.11162 includes 0.01633 of refraction and is
// seen from the surface (0.00187 of parallax); without both it is 50.12608.
TEST(SolarPosition, NrelSpaReferenceCase)
{
    WvDataSetL2 set(3, "");
    const float lat[] = {39.742476f, -999.0f};
    const float lon[] = {-105.1786f, 10.0f};
    float zenith[2] = {}, azimuth[2] = {};
    ASSERT_TRUE(set.GetSolarPos(talvtest::Utc(2003, 10, 17, 19, 30, 30), lat, lon, azimuth, zenith, 2));
    EXPECT_NEAR(zenith[0], 50.12608, 0.01);
    EXPECT_NEAR(azimuth[0], 194.34024, 0.01);
    EXPECT_EQ(zenith[1], -999.0f);  // no position, no angle
    EXPECT_EQ(azimuth[1], -999.0f);
}

TEST(SatelliteView, AnglesFromTheGeostationaryOrbit)
{
    double zenith = 1, azimuth = 0;
    dataset::SatelliteAngles(0.0, 128.2, zenith, azimuth);
    EXPECT_NEAR(zenith, 0.0, 1e-9);

    // Due north of the sub-satellite point the satellite stands due south.
    dataset::SatelliteAngles(35.0, 128.2, zenith, azimuth);
    EXPECT_NEAR(azimuth, 180.0, 1e-9);
    EXPECT_NEAR(zenith, 40.6, 0.5);

    // East and west mirror each other.
    double zEast = 0, aEast = 0, zWest = 0, aWest = 0;
    dataset::SatelliteAngles(30.0, 138.2, zEast, aEast);
    dataset::SatelliteAngles(30.0, 118.2, zWest, aWest);
    EXPECT_NEAR(zEast, zWest, 1e-9);
    EXPECT_NEAR(aEast + aWest, 360.0, 1e-9);
    EXPECT_GT(aEast, 180.0);  // the satellite lies south-west of an eastern pixel

    // From the far side of the earth the satellite is below the horizon.
    dataset::SatelliteAngles(0.0, 128.2 + 100.0, zenith, azimuth);
    EXPECT_GT(zenith, 90.0);
}

class Geometry : public talvtest::TempFolderTest {
protected:
    std::string MakeFile(int kind, int id, int x, int y, int w, int h, const std::string& name)
    {
        const std::string path = Path(name);
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        EXPECT_TRUE(set.CreateDataSet(kind, 1, &id, x, y, w, h, nullptr, nullptr, nullptr))
            << set.GetLastError().GetString();
        return path;
    }
};

TEST_F(Geometry, PositionsOfAWindowFollowTheGrid)
{
    const std::string path = MakeFile(8, 16, 1000, 2000, 30, 20, "ARDE_VEXA_L2P_GA_20071018050000.he5");
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 8));
    int start[2] = {5, 6}, edge[2] = {4, 3};
    std::vector<float> lat(12), lon(12);
    ASSERT_TRUE(set.GetLatLonDegree(lat.data(), lon.data(), start, edge));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            double glon = 0, glat = 0;
            ASSERT_TRUE(WvProjTALV::GridToLonLat(1005 + c, 2006 + r, glon, glat));
            EXPECT_FLOAT_EQ(lon[r * 4 + c], static_cast<float>(glon));
            EXPECT_FLOAT_EQ(lat[r * 4 + c], static_cast<float>(glat));
        }
    float plon = 0, plat = 0;
    ASSERT_TRUE(set.GetPixel2LLDeg(5, 6, plon, plat));
    EXPECT_EQ(plon, lon[0]);
    int x = -1, y = -1;
    ASSERT_TRUE(set.GetLLDeg2Pixel(x, y, plon, plat));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    // A point outside the window still converts, to a pixel outside it.
    ASSERT_TRUE(set.GetLLDeg2Pixel(x, y, 128.2f, 36.0f));
    EXPECT_EQ(x, 2783 - 1000);
    EXPECT_FALSE(set.GetLLDeg2Pixel(x, y, 128.2f + 180.0f, 0.0f));

    double mx = 0, my = 0, gx = 0, gy = 0;
    ASSERT_TRUE(set.GetLLDeg2Meter(130.0f, 30.0f, mx, my));
    ASSERT_TRUE(WvProjTALV::LonLatToMetre(130.0f, 30.0f, gx, gy));
    EXPECT_DOUBLE_EQ(mx, gx);

    tagHDFPROJ_S projection{};
    ASSERT_TRUE(set.GetProjection(&projection));
    EXPECT_EQ(projection.projCode, 14);
    EXPECT_EQ(projection.zoneCode, 52);
    EXPECT_EQ(projection.sphereCode, 12);
    EXPECT_EQ(set.GetProjID(), 14);
    double vertex[4] = {};
    ASSERT_TRUE(set.GetVertexPT(vertex));
    EXPECT_DOUBLE_EQ(vertex[0], -1391750.0 + 1000 * 500.0);
    EXPECT_DOUBLE_EQ(vertex[1], 1421250.0 - 2000 * 500.0);
    EXPECT_DOUBLE_EQ(vertex[2], vertex[0] + 30 * 500.0);
    EXPECT_DOUBLE_EQ(vertex[3], vertex[1] - 20 * 500.0);
}

TEST_F(Geometry, AnglesCoverTheLastPositionWindow)
{
    const std::string path = MakeFile(8, 16, 1000, 2000, 30, 20, "ARDE_VEXA_L2P_GA_20071018050000.he5");
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 8));
    int start[2] = {5, 6}, edge[2] = {4, 3};
    std::vector<float> lat(12), lon(12);
    ASSERT_TRUE(set.GetLatLonDegree(lat.data(), lon.data(), start, edge));
    std::vector<float> azimuth(13, 1234.0f), zenith(13, 1234.0f), phv(13, 1234.0f), thv(13, 1234.0f);
    const CTime noonInKorea = talvtest::Utc(2007, 6, 21, 3, 30, 0);
    ASSERT_TRUE(set.GetSolarPos(noonInKorea, lat.data(), lon.data(), azimuth.data(), zenith.data()));
    ASSERT_TRUE(set.GetSatellitePos(lat.data(), lon.data(), phv.data(), nullptr, thv.data()));
    for (int k = 0; k < 12; ++k) {
        EXPECT_GT(zenith[k], 0.0f);
        EXPECT_LT(zenith[k], 30.0f);  // near noon at midsummer
        EXPECT_GT(thv[k], 10.0f);
        EXPECT_LT(thv[k], 60.0f);
        EXPECT_GT(phv[k], 90.0f);  // the satellite lies to the south
        EXPECT_LT(phv[k], 270.0f);
    }
    EXPECT_EQ(zenith[12], 1234.0f);  // not one value beyond the window
    EXPECT_EQ(thv[12], 1234.0f);
}

TEST_F(Geometry, LandMaskComesFromTheAuxiliaryFile)
{
    const std::filesystem::path aux = Dir() / "aux";
    std::filesystem::create_directory(aux);
    const int auxX = 990, auxY = 1990, auxW = 60, auxH = 50;
    std::vector<uint8_t> land(auxW * auxH);
    for (int r = 0; r < auxH; ++r)
        for (int c = 0; c < auxW; ++c) land[r * auxW + c] = (c + 2 * r) % 3 == 0 ? 2 : 0;
    {
        const std::string name = "aux/" + std::string(WvDataSet::MakeTALVFileName(10, 0, CTime(2000, 1, 1, 0, 0, 0)));
        const std::string path = MakeFile(10, 0, auxX, auxY, auxW, auxH, name);
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 10));
        ASSERT_TRUE(set.WriteProduct(0, nullptr, nullptr, land.data()));
    }
    const std::string path = MakeFile(8, 18, 1000, 2000, 30, 20, "ARDE_VEXA_L2P_GA_20071018050000.he5");
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 8));
    int start[2] = {2, 3}, edge[2] = {5, 4};
    std::vector<uint8_t> mask(20, 99);
    ASSERT_TRUE(set.GetLandMask(mask.data(), aux.c_str(), start, edge)) << set.GetLastError().GetString();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(mask[r * 5 + c], land[(2000 - auxY + 3 + r) * auxW + (1000 - auxX + 2 + c)]);

    EXPECT_FALSE(set.GetLandMask(mask.data(), "", start, edge));
    EXPECT_FALSE(set.GetLandMask(mask.data(), (Dir() / "nowhere").c_str(), start, edge));
    const std::string far = MakeFile(8, 18, 4000, 4000, 10, 10, "ARDE_VEXA_L2P_GA_20071018060000.he5");
    WvDataSetL2 farSet(3, "");
    ASSERT_TRUE(farSet.OpenDataSet(far.c_str(), 8));
    EXPECT_FALSE(farSet.GetLandMask(mask.data(), aux.c_str(), nullptr, nullptr));
    EXPECT_NE(farSet.GetLastError().Find("does not cover"), -1);
}

}  // namespace
