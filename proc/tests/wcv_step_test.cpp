// The water-current-vector step on two chlorophyll scenes where a textured
// field moves a known number of pixels in a known time: the vectors carry
// the planted speed and the WGS 84 geodesic bearing (pyproj), their match
// scores agree with a NumPy recomputation, and blocks whose search window
// leaves the area give none.
#include "WvProc/WvProcL2WCV.h"

#include "DriftTexture.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvImager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kStartX = 2300, kStartY = 2900;
constexpr int kWidth = 200, kHeight = 160;
constexpr float kFill = -999.0f;

enum class Field { Texture, Uniform, Smooth };

// A field without detail at the pixel scale: blocks a few pixels apart
// match it almost as well as the right one.
float SmoothField(int x, int y)
{
    return 1.5f + 0.4f * std::sin(0.035f * x + 0.02f * y) + 0.3f * std::cos(0.025f * y - 0.015f * x);
}

// A level-2A scene of the window whose chlorophyll at (x, y) is the
// texture at (x - shiftX, y - shiftY): the field moved by (shiftX, shiftY).
std::vector<float> MakeScene(const std::string& path, const char* scanTime, int shiftX, int shiftY,
                             Field field = Field::Texture)
{
    std::vector<float> chl(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            chl[x + kWidth * y] = field == Field::Uniform  ? 2.0f
                                  : field == Field::Smooth ? SmoothField(x - shiftX, y - shiftY)
                                                           : synthetic::DriftTexture(x - shiftX, y - shiftY);
    WvDataSetL2 set(1, "");
    set.SetFileName(path.c_str());
    const int ids[] = {WvProductId::L2A_CHL};
    EXPECT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 1, ids, kStartX, kStartY, kWidth, kHeight, nullptr, nullptr, nullptr))
        << set.GetLastError().GetString();
    std::snprintf(set.GetHeaderScene()->scanStartTime, sizeof set.GetHeaderScene()->scanStartTime, "%s", scanTime);
    EXPECT_TRUE(set.WriteProduct(WvProductId::L2A_CHL, nullptr, nullptr, chl.data()));
    EXPECT_TRUE(set.WriteFileAttr(1));
    EXPECT_TRUE(set.CloseFile());
    return chl;
}

struct Result {
    bool ok = false;
    std::vector<std::string> notices;
    std::vector<const WvDataWCV*> vectors;
};

class WcvStep : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // The whole grid, as the day's auxiliary file is.
        WvDataSetL2 aux(1, "");
        aux.SetFileName(Path("aux.he5").c_str());
        const int ids[] = {WvProductId::L2AUX_LANDMASK};
        ASSERT_TRUE(aux.CreateDataSet(SUBTYPE_L2AUX, 1, ids, 0, 0, WvImager::kGridColumns, WvImager::kGridRows,
                                      nullptr, nullptr, nullptr));
        ASSERT_TRUE(aux.CloseFile());
        m_geo = std::make_unique<WvDataSetL2>(3, "");
        ASSERT_TRUE(m_geo->OpenDataSet(Path("aux.he5").c_str(), SUBTYPE_L2AUX));
        m_lat.resize(kWidth * kHeight);
        m_lon.resize(kWidth * kHeight);
        int start[2] = {kStartX, kStartY}, edge[2] = {kWidth, kHeight};
        ASSERT_TRUE(m_geo->GetLatLonDegree(m_lat.data(), m_lon.data(), start, edge));
        for (int p = 0; p < kWidth * kHeight; ++p)
            m_pixelOf[{m_lon[p], m_lat[p]}] = p;
    }

    Result Run(const std::string& first, const std::string& second, const std::string& parameters,
               const std::string& output)
    {
        Result result;
        WvDataSetL2 a(3, ""), b(3, "");
        EXPECT_TRUE(a.OpenDataSet(first.c_str(), SUBTYPE_L2A));
        EXPECT_TRUE(b.OpenDataSet(second.c_str(), SUBTYPE_L2A));
        RecordingOwner owner;
        m_step = std::make_unique<WvProcL2WCV>(&owner, nullptr);
        int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
        m_step->Create(8, kWidth, kHeight, parameters.c_str(), m_geo.get(), &a, &b, "SCENE1", "SCENE2", start, edge,
                       output.c_str(), 5.0f);
        m_step->Start();
        EXPECT_TRUE(owner.WaitForExit());
        DWORD exitCode = 1;
        m_step->Stop(exitCode);
        for (const Notice& notice : owner.Notices())
            result.notices.push_back(notice.message);
        for (const std::string& notice : result.notices)
            result.ok = result.ok || notice.find("Writing Vector Data Done") != std::string::npos;
        for (POSITION pos = m_step->GetVectors()->GetHeadPosition(); pos != nullptr;)
            result.vectors.push_back(m_step->GetVectors()->GetNext(pos));
        return result;
    }

    std::string Parameters(const std::string& extra)
    {
        const std::string path = Path("L3ParameterWCV.ini");
        talvtest::WriteText(path, "[WCV]\nTIME_GAP=5\n" + extra);
        return path;
    }

    // The window pixel of a vector end, from its exact coordinates.
    int PixelOf(float lon, float lat) const
    {
        const auto at = m_pixelOf.find({lon, lat});
        return at == m_pixelOf.end() ? -1 : at->second;
    }

    std::unique_ptr<WvDataSetL2> m_geo;
    std::vector<float> m_lat, m_lon;
    std::map<std::pair<float, float>, int> m_pixelOf;
    std::unique_ptr<WvProcL2WCV> m_step;
};

float AngleApart(float a, float b)
{
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Scan times five hours apart, field moved 10 pixels east: every vector is
// 10 x 0.5 km in 5 h = 0.2777778 m/s towards the east, and starts from a
// block that lies wholly inside the scene.
TEST_F(WcvStep, EastwardMoveGivesPlantedSpeedAndBearing)
{
    const std::vector<float> chl1 = MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0);
    const std::vector<float> chl2 = MakeScene(Path("b.he5"), "2026-06-01 08:00:00", 10, 0);
    const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(""), Path("out.wcv"));
    ASSERT_TRUE(r.ok) << r.notices.back();
    EXPECT_EQ(r.notices[1], "[L3 WCV]: [1st Scan Time]=2026-06-01 03:00:00");
    ASSERT_GT(r.vectors.size(), 20u);

    std::ostringstream matches;
    for (const WvDataWCV* v : r.vectors) {
        EXPECT_NEAR(v->GetVelocity(), 0.2777778f, 1e-6f);
        EXPECT_LT(AngleApart(v->GetAzimuth(), 90.0f), 5.0f) << v->GetAzimuth();
        const int from = PixelOf(v->GetOriginLongitude(), v->GetOriginLatitude());
        const int to = PixelOf(v->GetTargetLongitude(), v->GetTargetLatitude());
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        const int x0 = from % kWidth, y0 = from / kWidth;
        EXPECT_EQ(to - from, 10);
        // Padding past an edge is never data: no block reaches past one.
        EXPECT_LE(x0 + 40, kWidth);
        EXPECT_LE(y0 + 40, kHeight);
        matches << x0 << " " << y0 << " " << v->GetCorrelation() << "\n";
    }

    // The scores and the choice of the best offset, recomputed by NumPy.
    auto save = [&](const std::string& name, const std::vector<float>& values) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 4));
    };
    save("chl1.f32", chl1);
    save("chl2.f32", chl2);
    talvtest::WriteText(Path("matches.txt"), matches.str());
    const std::string script = R"(
import sys
import numpy as np
out, w, h = sys.argv[1], int(sys.argv[4]), int(sys.argv[5])
a = np.fromfile(sys.argv[2], dtype='<f4').reshape(h, w).astype(np.float64)
b = np.fromfile(sys.argv[3], dtype='<f4').reshape(h, w).astype(np.float64)
def block(img, x, y):
    if x < 0 or y < 0 or x + 40 > w or y + 40 > h:
        return None
    v = img[y:y + 40, x:x + 40]
    return (v - v.min()) * 255.0 / (v.max() - v.min())
worst, checked = 0.0, 0
for line in open(sys.argv[6]):
    x0, y0, score = line.split()
    x0, y0, score = int(x0), int(y0), float(score)
    p = block(a, x0, y0)
    best, where = -1.0, None
    for dy in range(-15, 15, 5):
        for dx in range(-15, 15, 5):
            q = block(b, x0 + dx, y0 + dy)
            if q is None:
                continue
            s = (p * q).sum() / (np.sqrt((q * q).sum()) * np.sqrt((p * p).sum()))
            if s > best:
                best, where = s, (dx, dy)
    assert where == (10, 0), (x0, y0, where)
    worst = max(worst, abs(best - score))
    checked += 1
open(out, 'w').write('%d %s\n' % (checked, 'agree' if worst < 1e-5 else 'differ %g' % worst))
)";
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script,
                                      {Path("chl1.f32"), Path("chl2.f32"), std::to_string(kWidth),
                                       std::to_string(kHeight), Path("matches.txt")},
                                      &out),
              0)
        << out;
    EXPECT_EQ(out, std::to_string(r.vectors.size()) + " agree\n");

    // The file holds the same vectors as frame 1 of two.
    WvFileWCV file;
    ASSERT_TRUE(file.Open(Path("out.wcv").c_str(), WvFileWCV::kText));
    WvFileWCV::VectorList read;
    int frame = 1;
    CString first, second;
    ASSERT_TRUE(file.Read(frame, &read, first, second, 0));
    EXPECT_EQ(read.GetCount(), static_cast<INT_PTR>(r.vectors.size()));
    EXPECT_EQ(first, "SCENE1\n");
    for (POSITION pos = read.GetHeadPosition(); pos != nullptr;)
        delete read.GetNext(pos);
}

// An auxiliary file that covers a window of the grid around the scenes,
// not the grid from its origin: the vectors lie where the whole grid's
// geolocation puts them.
TEST_F(WcvStep, AuxiliaryFileOfAWindowPlacesTheVectors)
{
    WvDataSetL2 aux(1, "");
    aux.SetFileName(Path("aux_window.he5").c_str());
    const int ids[] = {WvProductId::L2AUX_LANDMASK};
    ASSERT_TRUE(aux.CreateDataSet(SUBTYPE_L2AUX, 1, ids, kStartX - 250, kStartY - 400, 900, 700, nullptr, nullptr,
                                  nullptr));
    ASSERT_TRUE(aux.CloseFile());
    m_geo = std::make_unique<WvDataSetL2>(3, "");
    ASSERT_TRUE(m_geo->OpenDataSet(Path("aux_window.he5").c_str(), SUBTYPE_L2AUX));

    MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0);
    MakeScene(Path("b.he5"), "2026-06-01 08:00:00", 10, 0);
    const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(""), Path("out.wcv"));
    ASSERT_TRUE(r.ok) << r.notices.back();
    ASSERT_GT(r.vectors.size(), 20u);
    for (const WvDataWCV* v : r.vectors) {
        const int from = PixelOf(v->GetOriginLongitude(), v->GetOriginLatitude());
        const int to = PixelOf(v->GetTargetLongitude(), v->GetTargetLatitude());
        ASSERT_GE(from, 0) << "an origin off the scene's pixels";
        EXPECT_EQ(to - from, 10);
    }
}

// Speeds count the real time between the scans, not the nominal gap of the
// settings; a move due north has bearing 0.
TEST_F(WcvStep, NorthwardMoveOverTheRealScanGap)
{
    MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0);
    MakeScene(Path("b.he5"), "2026-06-01 05:00:00", 0, -10);
    const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(""), Path("out.wcv"));
    ASSERT_TRUE(r.ok) << r.notices.back();
    ASSERT_GT(r.vectors.size(), 20u);
    for (const WvDataWCV* v : r.vectors) {
        EXPECT_NEAR(v->GetVelocity(), 10 * 0.5f / 2 * 0.2777778f, 1e-6f);
        EXPECT_LT(AngleApart(v->GetAzimuth(), 0.0f), 5.0f) << v->GetAzimuth();
    }
}

// A texture moved 5 pixels east and 10 north near 36 N: every vector's
// bearing is the WGS 84 geodesic's (pyproj) within half a degree, where
// degree differences taken as equal lengths are some 5 degrees off.
TEST_F(WcvStep, ObliqueMoveHasTheGeodesicBearing)
{
    MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0);
    MakeScene(Path("b.he5"), "2026-06-01 08:00:00", 5, -10);
    const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(""), Path("out.wcv"));
    ASSERT_TRUE(r.ok) << r.notices.back();
    ASSERT_GT(r.vectors.size(), 20u);
    std::ostringstream lines;
    lines.precision(9);
    for (const WvDataWCV* v : r.vectors) {
        EXPECT_NEAR(v->GetVelocity(), std::sqrt(125.0f) * 0.5f / 5 * 0.2777778f, 1e-6f);
        const int from = PixelOf(v->GetOriginLongitude(), v->GetOriginLatitude());
        const int to = PixelOf(v->GetTargetLongitude(), v->GetTargetLatitude());
        EXPECT_EQ(to - from, 5 - 10 * kWidth);
        lines << v->GetOriginLongitude() << " " << v->GetOriginLatitude() << " " << v->GetTargetLongitude() << " "
              << v->GetTargetLatitude() << " " << v->GetAzimuth() << "\n";
    }
    talvtest::WriteText(Path("vectors.txt"), lines.str());
    const std::string script = R"(
import sys
from pyproj import Geod
geod = Geod(ellps='WGS84')
worst, lat = 0.0, []
for line in open(sys.argv[2]):
    lon1, lat1, lon2, lat2, azimuth = map(float, line.split())
    forward = geod.inv(lon1, lat1, lon2, lat2)[0] % 360.0
    worst = max(worst, abs((azimuth - forward + 180.0) % 360.0 - 180.0))
    lat.append(lat1)
open(sys.argv[1], 'w').write('%s %.1f\n' % ('agree' if worst < 0.5 else 'differ %g' % worst, sum(lat) / len(lat)))
)";
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script, {Path("vectors.txt")}, &out), 0) << out;
    EXPECT_EQ(out.substr(0, 6), "agree ") << out;
    EXPECT_NEAR(std::stod(out.substr(6)), 36.0, 1.5) << out;
}

// CalculateVector's great-circle bearing of a move into every quadrant
// against pyproj's on the record's sphere (radius 6378206.4 m); its degree
// factor 0.017453 keeps it within a hundredth of a degree.
TEST(WcvBearing, CalculateVectorGivesTheSpheresBearingOfEveryMove)
{
    struct Case {
        float lon1, lat1, lon2, lat2;
    };
    const Case cases[] = {
        {127, 34, 127, 35}, {127, 35, 127, 34}, {127, 34, 128, 34}, {128, 34, 127, 34},
        {127, 34, 128, 35}, {127, 35, 128, 34}, {128, 35, 127, 34}, {128, 34, 127, 35},
    };
    std::ostringstream lines;
    for (const Case& c : cases) {
        WvDataWCV v;
        v.SetOrigin(c.lon1, c.lat1);
        v.SetTarget(c.lon2, c.lat2);
        v.CalculateVector(1.0f);
        lines << c.lon1 << " " << c.lat1 << " " << c.lon2 << " " << c.lat2 << " " << v.GetAzimuth() << "\n";
    }
    talvtest::TempFolder folder;
    talvtest::WriteText(folder / "vectors.txt", lines.str());
    const std::string script = R"(
import sys
from pyproj import Geod
geod = Geod(a=6378206.4, b=6378206.4)
out = []
for line in open(sys.argv[2]):
    lon1, lat1, lon2, lat2, azimuth = map(float, line.split())
    forward = geod.inv(lon1, lat1, lon2, lat2)[0] % 360.0
    if abs((azimuth - forward + 180.0) % 360.0 - 180.0) > 0.01:
        out.append('%s: %g, pyproj %g' % (line.split()[:4], azimuth, forward))
open(sys.argv[1], 'w').write('\n'.join(out))
)";
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(folder, script, {folder / "vectors.txt"}, &out), 0) << out;
    EXPECT_EQ(out, "");
}

// A smooth field moved 10 pixels east and 10 south: blocks whose search
// window reaches past the area (or the window) give no vector, though a
// block a few pixels off the true match would pass the threshold there;
// every block whose window lies inside gives the planted move.
TEST_F(WcvStep, BlocksWhoseSearchLeavesTheAreaGiveNoVector)
{
    MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0, Field::Smooth);
    MakeScene(Path("b.he5"), "2026-06-01 08:00:00", 10, 10, Field::Smooth);
    struct Case {
        const char* name;
        std::string area;
        std::vector<int> columns, rows;  // of the expected origins, in the window
    };
    const Case cases[] = {
        {"whole window", "", {20, 40, 60, 80, 100, 120, 140}, {20, 40, 60, 80, 100}},
        {"area inside", "START_X=40\nSTART_Y=30\nWIDTH=120\nHEIGHT=100\n", {60, 80, 100}, {50, 70}},
        {"area past the window", "START_X=100\nSTART_Y=0\nWIDTH=200\nHEIGHT=160\n", {120, 140}, {20, 40, 60, 80, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(c.area), Path("out.wcv"));
        ASSERT_TRUE(r.ok) << r.notices.back();
        std::set<std::pair<int, int>> want, got;
        for (int y : c.rows)
            for (int x : c.columns)
                want.insert({x, y});
        for (const WvDataWCV* v : r.vectors) {
            const int from = PixelOf(v->GetOriginLongitude(), v->GetOriginLatitude());
            const int to = PixelOf(v->GetTargetLongitude(), v->GetTargetLatitude());
            ASSERT_GE(from, 0);
            EXPECT_EQ(to - from, 10 + 10 * kWidth) << from % kWidth << ", " << from / kWidth;
            got.insert({from % kWidth, from / kWidth});
        }
        EXPECT_EQ(got, want);
    }
}

// A uniform second scene never matches (its normalisation divides by zero):
// the file still has its header and an empty frame.
TEST_F(WcvStep, NoMatchStillWritesAnEmptyFrame)
{
    MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0);
    MakeScene(Path("b.he5"), "2026-06-01 08:00:00", 0, 0, Field::Uniform);
    const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(""), Path("out.wcv"));
    ASSERT_TRUE(r.ok) << r.notices.back();
    EXPECT_TRUE(r.vectors.empty());
    EXPECT_EQ(talvtest::ReadText(Path("out.wcv")),
              "FRAME_NUMBER = 2\nFRAME_NUMBER = 1\nLINE_COUNT = 0\nSECTION1 = SCENE1\nSECTION2 = SCENE2\n");
}

TEST_F(WcvStep, FailuresAreReportedAndLeaveNoFile)
{
    MakeScene(Path("a.he5"), "2026-06-01 03:00:00", 0, 0);
    MakeScene(Path("b.he5"), "2026-06-01 08:00:00", 10, 0);
    struct Case {
        const char* name;
        std::string output;
        std::string parameters;
        const char* notice;
    };
    const Case cases[] = {
        {"missing folder", Path("none/out.wcv"), "", "Failed to Create WCV Output File"},
        {"zero search step", Path("out.wcv"), "SEARCH_SCALE_X=0\n", "Failed to Read Parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(Path("a.he5"), Path("b.he5"), Parameters(c.parameters), c.output);
        EXPECT_FALSE(r.ok);
        bool reported = false;
        for (const std::string& notice : r.notices)
            reported = reported || notice.find(c.notice) != std::string::npos;
        EXPECT_TRUE(reported) << c.notice;
        EXPECT_FALSE(talvtest::Exists(c.output));
    }
}

}  // namespace
