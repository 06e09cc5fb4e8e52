// Sun and satellite directions of the dust retrieval against an independent
// astronomy library (PyEphem: apparent sun, no refraction) and an
// independent vector computation of the look angles to a geostationary
// satellite (NumPy); the geometry stage on a synthetic observation and its
// geometry set; reflectances from the zenith file it writes.
#include "WvProc/WvDustGeometry.h"
#include "WvProc/WvDustGeometryStage.h"
#include "WvProc/WvProcess.h"

#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sun positions within 0.3 degree (the Spencer series and the sun taken at
// the middle of the hour are the approximations); azimuths only where the
// sun is more than 10 degrees from the zenith, where they are well defined.
constexpr double kSunZenithTolerance = 0.3;
constexpr double kSunAzimuthTolerance = 0.5;
// The satellite's look angles are exact geometry on the sphere: float rounding only.
constexpr double kSatelliteTolerance = 0.01;

double AngleDiff(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct Point {
    float lat, lon;
};

WvArrayIDL<float> Column(const std::vector<Point>& points, bool latitude)
{
    WvArrayIDL<float> a(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        a.SetAt(latitude ? points[i].lat : points[i].lon, static_cast<int>(i));
    return a;
}

// Sun (PyEphem) and satellite (vectors) for lines "lat lon year month day hour".
const char* const kOracle = R"(
import sys, math, ephem, numpy as np
out, src = sys.argv[1], sys.argv[2]
re, r, lon_s = 6378.0, 6378.0 + 35857.0, math.radians(128.2)
lines = []
for row in open(src):
    lat, lon, y, mo, d, h = (float(v) for v in row.split())
    obs = ephem.Observer()
    obs.lat, obs.lon = math.radians(lat), math.radians(lon)
    obs.pressure = 0  # no refraction: the geometric direction
    obs.elevation = 0
    obs.date = ephem.Date((int(y), int(mo), int(d), 0, 0, 0)) + h / 24.0
    sun = ephem.Sun(obs)
    p, l = math.radians(lat), math.radians(lon)
    u = np.array([math.cos(p) * math.cos(l), math.cos(p) * math.sin(l), math.sin(p)])
    e = np.array([-math.sin(l), math.cos(l), 0.0])
    n = np.array([-math.sin(p) * math.cos(l), -math.sin(p) * math.sin(l), math.cos(p)])
    v = r * np.array([math.cos(lon_s), math.sin(lon_s), 0.0]) - re * u
    v /= np.linalg.norm(v)
    zen = math.degrees(math.acos(float(v @ u)))
    az = math.degrees(math.atan2(float(v @ e), float(v @ n))) % 360.0
    lines.append("%r %r %r %r" % (90.0 - math.degrees(sun.alt), math.degrees(sun.az), zen, az))
open(out, "w").write("\n".join(lines))
)";

struct Reference {
    double sunZenith, sunAzimuth, satZenith, satAzimuth;
};

std::vector<Reference> RunOracle(const talvtest::TempFolder& folder, const std::string& rows)
{
    talvtest::WriteText(folder / "rows", rows);
    std::string text;
    EXPECT_EQ(talvtest::RunPythonText(folder, kOracle, {folder / "rows"}, &text), 0) << text;
    std::vector<Reference> refs;
    std::istringstream in(text);
    for (Reference r; in >> r.sunZenith >> r.sunAzimuth >> r.satZenith >> r.satAzimuth;)
        refs.push_back(r);
    return refs;
}

}  // namespace

TEST(DustGeometry, WorkedValues)
{
    // On the sub-satellite meridian at the equator and at 35 N.
    const std::vector<Point> points = {{0.0f, 128.2f}, {35.0f, 128.2f}};
    WvArrayIDL<float> lat = Column(points, true), lon = Column(points, false), az(2), zen(2);
    ASSERT_TRUE(WvDustGeometry::SatelliteAngle(&lon, &lat, &az, &zen));
    EXPECT_FLOAT_EQ(az.GetAt(0), 180.0f);
    EXPECT_NEAR(zen.GetAt(0), 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(az.GetAt(1), 180.0f);
    EXPECT_NEAR(zen.GetAt(1), 40.65f, 0.01);
    WvArrayIDL<float> wrong(3);
    EXPECT_FALSE(WvDustGeometry::SatelliteAngle(&lon, &lat, &wrong, &zen));

    EXPECT_NEAR(WvDustGeometry::EarthSunFactor(2007, 1, 1), 1.03505, 1e-5);
    EXPECT_NEAR(WvDustGeometry::Reflectance(100.0f, 8, 60.0f, 1.0f), 2 * WvDustGeometry::Reflectance(100.0f, 8, 0.0f, 1.0f),
                1e-5);
    EXPECT_NEAR(WvDustGeometry::Reflectance(100.0f, 1, 0.0f, 1.0f), 100.0 * 3.1415927 / 1731.43, 1e-5);
    EXPECT_FLOAT_EQ(WvDustGeometry::RelativeAzimuth(100.0f, 280.0f), 0.0f);
    EXPECT_FLOAT_EQ(WvDustGeometry::RelativeAzimuth(150.0f, 180.0f), 150.0f);
    EXPECT_NEAR(WvDustGeometry::ScatteringAngle(30.0f, 40.0f, 0.0f), 10.0f, 1e-3);
    EXPECT_NEAR(WvDustGeometry::SurfaceReflectance(0.3f, 0.1f, 0.2f, 0.9f, 0.8f), 0.2 / (0.04 + 0.72), 1e-6);
}

// The hour angle's reduction is the library's remainder bit for bit; a
// half turn may differ in sign only, which the solar angles do not see.
TEST(DustGeometry, HalfTurnIsTheLibraryRemainder)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> cases = {0.0,   -0.0,   1e-300, -1e-300, 179.99999999999997, 180.0, -180.0,
                                 180.00000000000003, -180.00000000000003, 359.99999999999994, 360.0, -360.0,
                                 540.0, -540.0, 900.0, 539.9999999999999, 2.5e8 + 0.25, 999999999.5, 1e9, -3e12,
                                 1e300, inf, -inf, std::nan("")};
    // Hour angles of any longitude and hour, and far beyond.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> near(-2000.0, 2000.0), far(-1e9, 1e9);
    for (int i = 0; i < 200000; ++i)
        cases.push_back(i % 2 ? near(random) : far(random));
    for (double x : cases) {
        const double want = std::remainder(x, 360.0), got = WvDustGeometry::HalfTurn(x);
        if (std::fabs(want) == 180.0 && std::fabs(got) == 180.0)
            continue;
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << std::hexfloat << x << " " << got << " " << want;
    }
}

// One pixel's three angles at once are the solar and satellite angles apart,
// bit for bit: on and off the equator, where the satellite's latitude is
// nudged, at the poles, the date line, late in the UT day, and NaN.
TEST(DustGeometry, AnglesPixelIsBothDirectionsApart)
{
    const float nan = std::nanf("");
    const float lats[] = {0.0f, -0.0f, 0.00005f, 0.0001f, 0.00011f, -0.00005f, 35.0f, -35.0f, 90.0f, -90.0f, nan};
    const float lons[] = {128.2f, 0.0f, 179.9f, -179.9f, 300.0f, 95.123f, nan};
    const float hours[] = {0.5f, 3.5f, 12.0f, 23.5f};
    for (float hour : hours) {
        const WvDustGeometry::Sun sun = WvDustGeometry::SunOf(10, 18, 2007, hour);
        for (float lat : lats) {
            for (float lon : lons) {
                float ts, as, tv, av, got[3];
                WvDustGeometry::SolarPixel(sun, lon, lat, &ts, &as);
                WvDustGeometry::SatellitePixel(lon, lat, &av, &tv);
                const float want[3] = {ts, tv, WvDustGeometry::RelativeAzimuth(as, av)};
                WvDustGeometry::AnglesPixel(sun, lon, lat, &got[0], &got[1], &got[2]);
                EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << lat << " " << lon << " " << hour;
            }
        }
    }
}

// Calendar fields are universal time: the same scan gives the same scene in
// any zone, also when the local date is another day (and year).
TEST(DustGeometry, SceneTimeIsUniversalTime)
{
    const CTime scan = talvtest::Utc(2007, 12, 31, 20, 47, 10);
    const WvDustSceneTime utc = WvDustGeometry::SceneTime(scan);
    WvDustSceneTime seoul;
    {
        talvtest::ScopedEnv zone("TZ", "Asia/Seoul");
        tzset();
        seoul = WvDustGeometry::SceneTime(scan);
    }
    tzset();
    for (const WvDustSceneTime& s : {utc, seoul}) {
        EXPECT_EQ(s.year, 2007);
        EXPECT_EQ(s.month, 12);
        EXPECT_EQ(s.day, 31);
        EXPECT_EQ(s.hour, 20);
        EXPECT_EQ(s.decimalHour, 20.5f);  // minutes are not used
        EXPECT_EQ(s.earthSun, WvDustGeometry::EarthSunFactor(2007, 12, 31));
    }
    EXPECT_EQ(WvDustGeometry::SceneTime(talvtest::Utc(2008, 3, 21, 3, 59, 59)).decimalHour, 3.5f);
}

// Over the disc the satellite sees, on four dates and at hours of day and
// night, against PyEphem and the vector computation.
TEST(DustGeometry, AnglesAgreeWithEphemAndVectors)
{
    std::vector<Point> points;
    for (float la = -60.0f; la <= 60.0f; la += 15.0f)
        for (float lo = 70.0f; lo <= 190.0f; lo += 20.0f)
            points.push_back({la, lo});
    const struct {
        int year, month, day, hour;
    } scenes[] = {{2007, 3, 21, 3}, {2008, 6, 21, 0}, {2007, 10, 18, 5}, {2008, 12, 31, 23}};
    const WvArrayIDL<float> lat = Column(points, true), lon = Column(points, false);
    const int n = lat.GetCount();
    WvArrayIDL<float> satAz(n), satZen(n);
    ASSERT_TRUE(WvDustGeometry::SatelliteAngle(&lon, &lat, &satAz, &satZen));
    talvtest::TempFolder folder;
    int compared = 0;
    for (const auto& s : scenes) {
        WvArrayIDL<float> zen(n), az(n);
        const float hour = s.hour + 0.5f;
        ASSERT_TRUE(WvDustGeometry::SolarAngleMTSAT(&lon, &lat, s.month, s.day, s.year, hour, &zen, &az));
        std::ostringstream rows;
        rows.precision(9);
        for (const Point& p : points)
            rows << p.lat << " " << p.lon << " " << s.year << " " << s.month << " " << s.day << " " << hour << "\n";
        const std::vector<Reference> refs = RunOracle(folder, rows.str());
        ASSERT_EQ(refs.size(), points.size());
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << points[i].lat << "N " << points[i].lon << "E " << s.month << "/" << s.day
                                            << " " << hour << " UT");
            EXPECT_NEAR(zen.GetAt(i), refs[i].sunZenith, kSunZenithTolerance);
            if (refs[i].sunZenith > 10.0) {
                EXPECT_LT(AngleDiff(az.GetAt(i), refs[i].sunAzimuth), kSunAzimuthTolerance);
                ++compared;
            }
            EXPECT_NEAR(satZen.GetAt(i), refs[i].satZenith, kSatelliteTolerance);
            EXPECT_LT(AngleDiff(satAz.GetAt(i), refs[i].satAzimuth), kSatelliteTolerance);
        }
    }
    EXPECT_GT(compared, 200);
}

class DustGeometryStage : public talvtest::TempFolderTest {
protected:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;

    void SetUp() override
    {
        const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--start", "2500", "2800",
                                                      "--size", std::to_string(kWidth), std::to_string(kHeight), "--time",
                                                      "20080321034500"});
        ASSERT_NE(out.find(".he5"), std::string::npos) << out;
        ASSERT_TRUE(m_l1b.OpenDataSet(Path("ARDE_VEXA_L1B_GA_20080321034500.he5").c_str(), 1))
            << m_l1b.GetLastError().GetString();
        // Without a land mask of the file's own, which the stage would take
        // in place of a missing stored one.
        const int ids[] = {16, 17};
        ASSERT_TRUE(m_l2p.CreateDataSet(Dir().c_str(), m_l1b.GetFileNameTime(), 0, 8, 2, ids, &m_l1b, 1, nullptr))
            << m_l2p.GetLastError().GetString();
        std::vector<float> lat(kWidth * kHeight), lon(kWidth * kHeight);
        std::vector<unsigned char> land(kWidth * kHeight);
        ASSERT_TRUE(m_l2p.GetLatLonDegree(lat.data(), lon.data(), m_start, m_edge));
        ASSERT_TRUE(m_l2p.GetLandMask(land.data(), Dir().c_str(), m_start, m_edge)) << m_l2p.GetLastError().GetString();
        ASSERT_TRUE(m_l2p.WriteProductFile(16, m_start, m_edge, lon.data(), ""));
        ASSERT_TRUE(m_l2p.WriteProductFile(17, m_start, m_edge, lat.data(), ""));
        ASSERT_TRUE(m_l2p.WriteProductFile(18, m_start, m_edge, land.data(), ""));
        m_lat = lat;
        m_lon = lon;
        m_land = land;
    }

    int m_start[2] = {0, 0};
    int m_edge[2] = {kWidth, kHeight};
    WvDataSetL1B m_l1b{3};
    WvDataSetL2 m_l2p{1, ""};
    std::vector<float> m_lat, m_lon;
    std::vector<unsigned char> m_land;
};

TEST_F(DustGeometryStage, BuildsTheSceneGeometryAndReflectances)
{
    WvDustGeometryStage stage(&m_l1b, &m_l2p, m_start, m_edge);
    WvArrayIDL<float> lat(kWidth, kHeight), lon(kWidth, kHeight), land(kWidth, kHeight);
    ASSERT_TRUE(stage.ReadLatLonLand(&lat, &lon, &land));
    int landPixels = 0;
    for (int p = 0; p < kWidth * kHeight; ++p) {
        ASSERT_EQ(lat.GetAt(p), m_lat[p]);
        ASSERT_EQ(lon.GetAt(p), m_lon[p]);
        ASSERT_EQ(land.GetAt(p), m_land[p]);
        landPixels += m_land[p] != 0;
    }
    EXPECT_GT(landPixels, 0);
    // The land mask also as stored, bytes.
    WvArrayIDL<unsigned char> bytes(kWidth, kHeight), shortBytes(kWidth, kHeight - 1);
    ASSERT_TRUE(stage.ReadLand(&bytes));
    for (int p = 0; p < kWidth * kHeight; ++p)
        ASSERT_EQ(bytes.GetAt(p), m_land[p]) << p;
    EXPECT_FALSE(stage.ReadLand(&shortBytes));

    ASSERT_TRUE(stage.Build(m_l1b.GetScanTime()));
    const WvDustSceneTime& scene = stage.GetScene();

    // The stage's one pass gives bit for bit what the array routines give.
    {
        WvArrayIDL<float> ts(kWidth, kHeight), as(kWidth, kHeight), tv(kWidth, kHeight), av(kWidth, kHeight);
        ASSERT_TRUE(WvDustGeometry::SolarAngleMTSAT(&lon, &lat, scene.month, scene.day, scene.year,
                                                    scene.decimalHour, &ts, &as));
        ASSERT_TRUE(WvDustGeometry::SatelliteAngle(&lon, &lat, &av, &tv));
        for (int p = 0; p < kWidth * kHeight; ++p) {
            const float phi = WvDustGeometry::RelativeAzimuth(as.GetAt(p), av.GetAt(p));
            ASSERT_EQ(std::memcmp(stage.GetSolarZenith().GetPointer(p), ts.GetPointer(p), 4), 0) << p;
            ASSERT_EQ(std::memcmp(stage.GetSatelliteZenith().GetPointer(p), tv.GetPointer(p), 4), 0) << p;
            ASSERT_EQ(std::memcmp(stage.GetRelativeAzimuth().GetPointer(p), &phi, 4), 0) << p;
        }
    }
    EXPECT_EQ(scene.decimalHour, 3.5f);
    // The first scan time is the centre less 15 minutes: still 03 UT.
    EXPECT_EQ(scene.day, 21);

    // Every 7th pixel against the references.
    std::ostringstream rows;
    rows.precision(9);
    std::vector<int> picked;
    for (int p = 0; p < kWidth * kHeight; p += 7) {
        picked.push_back(p);
        rows << m_lat[p] << " " << m_lon[p] << " 2008 3 21 3.5\n";
    }
    const std::vector<Reference> refs = RunOracle(m_folder, rows.str());
    ASSERT_EQ(refs.size(), picked.size());
    for (size_t i = 0; i < picked.size(); ++i) {
        const int p = picked[i];
        EXPECT_NEAR(stage.GetSolarZenith().GetAt(p), refs[i].sunZenith, kSunZenithTolerance) << p;
        EXPECT_NEAR(stage.GetSatelliteZenith().GetAt(p), refs[i].satZenith, kSatelliteTolerance) << p;
        const double phi = std::abs(180.0 - AngleDiff(refs[i].sunAzimuth, refs[i].satAzimuth));
        EXPECT_NEAR(stage.GetRelativeAzimuth().GetAt(p), phi, kSunAzimuthTolerance) << p;
    }

    // Reflectance: the radiance over the window turned with the stage's
    // zeniths, bit for bit as one pixel at a time.
    WvArrayIDL<float> radiance(kWidth, kHeight), rho(kWidth, kHeight);
    ASSERT_TRUE(stage.ReadL1B(3, &radiance));
    ASSERT_TRUE(stage.ReadL1B(3, &rho, scene.earthSun));
    int bright = 0;
    for (int p = 0; p < kWidth * kHeight; ++p) {
        const float want =
            WvDustGeometry::Reflectance(radiance.GetAt(p), 3, stage.GetSolarZenith().GetAt(p), scene.earthSun);
        ASSERT_EQ(std::memcmp(rho.GetPointer(p), &want, sizeof want), 0) << p;
        bright += rho.GetAt(p) > 0.02f && rho.GetAt(p) < 1.5f;
    }
    EXPECT_EQ(bright, kWidth * kHeight);  // plausible top-of-atmosphere reflectances
    EXPECT_FALSE(stage.ReadL1B(9, &rho));
    WvArrayIDL<float> small(kWidth, kHeight - 1);
    EXPECT_FALSE(stage.ReadL1B(1, &small));

    // The view angles go first; without the solar zeniths (released, or
    // before a build) a band has no reflectance.
    stage.ReleaseViewAngles();
    EXPECT_FALSE(stage.GetSatelliteZenith().IsValid());
    EXPECT_FALSE(stage.GetRelativeAzimuth().IsValid());
    EXPECT_TRUE(stage.ReadL1B(3, &rho, scene.earthSun));
    stage.Release();
    EXPECT_FALSE(stage.ReadL1B(3, &rho, scene.earthSun));
    WvDustGeometryStage unbuilt(&m_l1b, &m_l2p, m_start, m_edge);
    EXPECT_FALSE(unbuilt.ReadL1B(3, &rho, scene.earthSun));

    // A force stop ends the per-pixel loops with a failure.
    WvProcess::SetForceStopFlag(1);
    const int stopped = unbuilt.Build(m_l1b.GetScanTime());
    WvProcess::SetForceStopFlag(0);
    EXPECT_FALSE(stopped);
}

// Several bands turned at once, four pixels a step, give each pixel the
// bits of one pixel at a time, the last pixels of a window that is no
// multiple of four included.
TEST_F(DustGeometryStage, ReflectsSeveralBandsAsOnePixelAtATime)
{
    int start[2] = {1, 2}, edge[2] = {kWidth - 3, kHeight - 5};
    const int n = edge[0] * edge[1];
    ASSERT_NE(n % 4, 0);
    WvDustGeometryStage stage(&m_l1b, &m_l2p, start, edge);
    ASSERT_TRUE(stage.Build(m_l1b.GetScanTime()));
    const float earthSun = stage.GetScene().earthSun;
    const int bands[] = {8, 1, 4, 6};
    constexpr int kCount = 4;
    WvArrayIDL<float> radiance[kCount], rho[kCount];
    WvArrayIDL<float>* turned[kCount];
    for (int i = 0; i < kCount; ++i) {
        radiance[i].Create2D(edge[0], edge[1]);
        rho[i].Create2D(edge[0], edge[1]);
        ASSERT_TRUE(stage.ReadL1B(bands[i], &radiance[i]));
        ASSERT_TRUE(stage.ReadL1B(bands[i], &rho[i]));
        turned[i] = &rho[i];
    }
    ASSERT_TRUE(stage.Reflect(bands, turned, kCount, earthSun));
    for (int i = 0; i < kCount; ++i) {
        for (int p = 0; p < n; ++p) {
            const float want = WvDustGeometry::Reflectance(radiance[i].GetAt(p), bands[i],
                                                           stage.GetSolarZenith().GetAt(p), earthSun);
            ASSERT_EQ(std::memcmp(rho[i].GetPointer(p), &want, sizeof want), 0) << bands[i] << " " << p;
        }
    }
    const int wrong[] = {9};
    EXPECT_FALSE(stage.Reflect(wrong, turned, 1, earthSun));
}

TEST_F(DustGeometryStage, NamesTheMissingGeometryProduct)
{
    const struct {
        int id;
        const char* name;
    } cases[] = {{WvProductId::L2P_LAT, "L2P_LAT"},
                 {WvProductId::L2P_LON, "L2P_LON"},
                 {WvProductId::L2P_LANDMASK, "L2P_LANDMASK"}};
    for (const auto& c : cases) {
        const std::string file = m_l2p.MakeGridFileName(c.id, "", "he5").GetString();
        const std::string aside = file + ".aside";
        fs::rename(file, aside);
        WvDustGeometryStage stage(&m_l1b, &m_l2p, m_start, m_edge);
        EXPECT_FALSE(stage.Build(m_l1b.GetScanTime()));
        EXPECT_EQ(std::string(stage.GetMissingProduct().GetString()), c.name);
        fs::rename(aside, file);
    }
}
