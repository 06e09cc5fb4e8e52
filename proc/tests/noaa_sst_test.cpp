// The projected SST grid reader on HDF4 files written here: byte scaling
// and fill, Mercator and latitude-longitude layouts resampled onto system
// grid pixels at the positions PROJ gives, edges and damaged files.
#include "WvProc/WvDataNoaaSST.h"

#include "level3/Hdf4Writer.h"
#include "level3/ImportTestSupport.h"

#include "WvDataSet/WvDataSetUtil.h"

#include "TalvTest/TestSupport.h"

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kNoaaSstColumns = 121, kNoaaSstRows = 101;  // odd sizes: the corners use the halves
constexpr float kScale = 0.1f;
constexpr unsigned char kFillByte = 255;
constexpr double kCentreLon = 128.5, kCentreLat = 35.25;

// Byte of cell (column, row) = column + row: a linear field, which the
// interpolation reproduces exactly at any position.
void MakeNoaaSource(const std::string& path, const std::string& projection, double scale = kScale,
                double offset = 0.0, double centreLat = kCentreLat, double centreLon = kCentreLon)
{
    // ASSERT_TRUE returns from this helper only, so after a failed write the calling test goes on
    // and its own ReadData check has to stop it.
    std::vector<unsigned char> bytes(static_cast<size_t>(kNoaaSstColumns) * kNoaaSstRows);
    // The largest byte is 120 + 100 = 220, so the sum neither wraps nor meets the fill value 255
    // by accident.
    for (int r = 0; r < kNoaaSstRows; ++r)
        for (int c = 0; c < kNoaaSstColumns; ++c) bytes[static_cast<size_t>(r) * kNoaaSstColumns + c] = static_cast<unsigned char>(c + r);
    // Two cells break the linear field: (0, 0) holds fill and (1, 0) holds 200 for the scaling
    // test. The resampling tests must therefore leave out positions near that corner.
    bytes[0] = kFillByte;
    bytes[1] = 200;
    importtest::Hdf4Writer file(path);
    file.Text("projection_name", projection);
    file.Attr("center_lat", DFNT_FLOAT64, 1, &centreLat);
    file.Attr("center_lon", DFNT_FLOAT64, 1, &centreLon);
    file.DataSet("mcsst", DFNT_UINT8, kNoaaSstRows, kNoaaSstColumns, bytes.data());
    file.Attr("_FillValue", DFNT_UINT8, 1, &kFillByte, true);
    file.Attr("scale_factor", DFNT_FLOAT64, 1, &scale, true);
    file.Attr("add_offset", DFNT_FLOAT64, 1, &offset, true);
    ASSERT_TRUE(file.Ok());
}

// MakeTargets comes before Positions, which hands the script the two coordinate files written
// there. It appends to the vectors without clearing them, so a test calls it once.
class NoaaSst : public talvtest::TempFolderTest {
protected:
    // A window of system pixels around the source centre, wider than it.
    void MakeTargets(int step)
    {
        // The centre has a fractional grid position in general, and the targets keep that
        // fraction. Offsets run from -40 to 39 steps, row by row, so target k = (i + 40) * 80 + (j
        // + 40), the order in which the output is compared later.
        double column = 0, row = 0;
        ASSERT_TRUE(WvProjTALV::LonLatToGrid(kCentreLon, kCentreLat, column, row));
        for (int i = -m_half; i < m_half; ++i)
            for (int j = -m_half; j < m_half; ++j) {
                double lon = 0, lat = 0;
                ASSERT_TRUE(WvProjTALV::GridToLonLat(column + j * step, row + i * step, lon, lat));
                // The rounding to float happens before both uses: the script and the reader get
                // the same rounded coordinates, so it cannot cause a difference between them.
                m_lon.push_back(static_cast<float>(lon));
                m_lat.push_back(static_cast<float>(lat));
            }
        importtest::WriteFloats(Path("lon.f32"), m_lon);
        importtest::WriteFloats(Path("lat.f32"), m_lat);
    }
    // "x y" grid positions of the targets by the Python oracle.
    std::vector<double> Positions(const char* kind, const char* cell)
    {
        // A fatal assertion is not possible in a function that returns a value, so a failing
        // script is only recorded here. std::to_string keeps six decimals, which is exact for
        // 128.5 and 35.25.
        EXPECT_EQ(talvtest::RunPython(std::string(LEVEL3_SCRIPT_DIR) + "/grid_oracle.py",
                                      {"position", kind, std::to_string(kCentreLon), std::to_string(kCentreLat),
                                       std::to_string(kNoaaSstColumns), std::to_string(kNoaaSstRows), cell, Path("lon.f32"),
                                       Path("lat.f32"), Path("positions.txt")}),
                  0);
        // Two numbers per target, x then y, counted in source cells from the first one.
        return importtest::ReadNumbers(Path("positions.txt"));
    }

    const int m_half = 40;
    std::vector<float> m_lon, m_lat;
};

TEST_F(NoaaSst, ScalesBytesAndMapsTheFillByteToTheCallersFill)
{
    MakeNoaaSource(Path("sst.hdf"), "mercator", 0.15, -3.0);
    WvDataNoaaSST reader;
    ASSERT_TRUE(reader.ReadData(CString(Path("sst.hdf")), -5.0f));
    EXPECT_EQ(reader.GetProjectionKind(), WvDataNoaaSST::PROJ_MERCATOR);
    EXPECT_EQ(reader.GetColumns(), kNoaaSstColumns);
    EXPECT_EQ(reader.GetRows(), kNoaaSstRows);
    // The fill byte is replaced before scaling: scaled like the others it would give 255 * 0.15 -
    // 3 = 35.25.
    EXPECT_EQ(reader.GetGrid()[0], -5.0f);
    // Byte 200 becomes 200 * 0.15 - 3 = 27.
    EXPECT_FLOAT_EQ(reader.GetGrid()[1], 27.0f);
    // The projection name is matched without regard to case. The same reader is used again, so
    // each read must also replace the projection kind of the one before.
    for (const char* name : {"RECTANGULAR", "rectangular"}) {
        MakeNoaaSource(Path(std::string(name) + ".hdf"), name);
        ASSERT_TRUE(reader.ReadData(CString(Path(std::string(name) + ".hdf")), -999.0f));
        EXPECT_EQ(reader.GetProjectionKind(), WvDataNoaaSST::PROJ_GEOGRAPHIC) << name;
    }
}

TEST_F(NoaaSst, MercatorResamplesAtProjPositions)
{
    MakeNoaaSource(Path("sst.hdf"), "mercator");
    WvDataNoaaSST reader;
    ASSERT_TRUE(reader.ReadData(CString(Path("sst.hdf")), -999.0f));
    // 2 km target pixels over about 160 km: the 135 km source and a rim.
    MakeTargets(4);
    // 121 columns of 1115 come to 134915, the 135 km of the source.
    const auto positions = Positions("merc", "1115");
    const int side = 2 * m_half;
    std::vector<float> out(static_cast<size_t>(side) * side, 0.0f);
    ASSERT_TRUE(reader.ConvertToOrthographic(side, side, m_lat.data(), m_lon.data(), out.data()));
    // The loop below reads positions[2 * k + 1] for each output pixel, so a short list must stop
    // the test here.
    ASSERT_EQ(positions.size(), out.size() * 2);
    int inside = 0, outside = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        const double x = positions[2 * k], y = positions[2 * k + 1];
        // Cell (1, 0) takes part in the interpolation only where x < 2 and y < 1, so x + y > 3
        // keeps out both odd cells. Positions within 0.02 of the edge at 0 or at the last index,
        // 120 or 100, are tested neither way, since rounding decides their side.
        if (x >= 0.02 && y >= 0.02 && x < kNoaaSstColumns - 1.02 && y < kNoaaSstRows - 1.02 && x + y > 3) {
            ++inside;
            // At x = 10.5, y = 20.25 the value is 0.1 * 30.75 = 3.075. The tolerance of 0.002
            // equals 0.02 of a cell, the same margin as at the edges.
            EXPECT_NEAR(out[k], kScale * (x + y), 2e-3) << k;
        } else if (x < -0.02 || y < -0.02 || x > kNoaaSstColumns - 0.98 || y > kNoaaSstRows - 0.98) {
            ++outside;
            EXPECT_EQ(out[k], -999.0f) << k;
        }
    }
    // Without these counts the loop would pass even if no target fell in one of the two classes.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 500);
}

TEST_F(NoaaSst, LatLonLayoutTakesTheCellAtEachPosition)
{
    MakeNoaaSource(Path("sst.hdf"), "Rectangular");
    WvDataNoaaSST reader;
    ASSERT_TRUE(reader.ReadData(CString(Path("sst.hdf")), -999.0f));
    MakeTargets(3);
    const auto positions = Positions("geo", "0.011");
    const int side = 2 * m_half;
    std::vector<float> out(static_cast<size_t>(side) * side, 0.0f);
    ASSERT_TRUE(reader.ConvertToOrthographic(side, side, m_lat.data(), m_lon.data(), out.data()));
    int inside = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        const double x = positions[2 * k], y = positions[2 * k + 1];
        // Away from cell borders, where a rounding step may go either way.
        if (std::fabs(x - std::round(x)) < 1e-3 || std::fabs(y - std::round(y)) < 1e-3) continue;
        // The value is that of the cell holding the position, with no interpolation: x = 10.7, y =
        // 20.2 gives cell (10, 20), byte 30, value 3.0.
        const int c = static_cast<int>(std::floor(x)), r = static_cast<int>(std::floor(y));
        // c + r > 1 leaves out the fill cell and the cell set to 200. The last column accepted is
        // 119 and the last row 99.
        if (c >= 0 && r >= 0 && c + 1 < kNoaaSstColumns && r + 1 < kNoaaSstRows && c + r > 1) {
            ++inside;
            EXPECT_FLOAT_EQ(out[k], kScale * static_cast<float>(c + r)) << k;
        } else if (c < 0 || r < 0 || c >= kNoaaSstColumns - 1 || r >= kNoaaSstRows - 1) {
            EXPECT_EQ(out[k], -999.0f) << k;  // the last column and row have no right or lower cell
        }
    }
    EXPECT_GT(inside, 1000);
}

// GCTP's spheroid 12 is WGS 84, and a spheroid code outranks the radii
// in the parameters.
TEST_F(NoaaSst, ProjectionOffsetIsProjsMercator)
{
    double parm[13] = {};
    // These radii are 3 m longer than that of WGS 84. If they were used, the northing would be off
    // by more than a metre, far beyond the tolerance of 1 mm.
    parm[0] = parm[1] = 6378140.0;
    // Elements 4 and 5 take the central longitude and the latitude of true scale, the lon_0 and
    // lat_ts of the cs2cs call below.
    parm[4] = WvProjTALV::PackedDms(kCentreLon);
    parm[5] = WvProjTALV::PackedDms(kCentreLat);
    double easting = 0, northing = 0;
    ASSERT_TRUE(WvDataSetUtil::GetProjOffset(5, 52, parm, 12, kCentreLon, kCentreLat, easting, northing));
    const std::string cs2cs = talvtest::Shell(
        "echo '" + std::to_string(kCentreLon) + " " + std::to_string(kCentreLat) +
        "' | cs2cs -f %.4f +proj=longlat +ellps=WGS84 +to +proj=merc +ellps=WGS84 +lon_0=" +
        std::to_string(kCentreLon) + " +lat_ts=" + std::to_string(kCentreLat));
    double x = 1, y = 0;
    ASSERT_EQ(std::sscanf(cs2cs.c_str(), "%lf %lf", &x, &y), 2) << cs2cs;
    EXPECT_NEAR(easting, x, 1e-3);
    EXPECT_NEAR(northing, y, 1e-3);
    // Packed as degrees * 1000000 + minutes * 1000 + seconds: 35.25 is 35 degrees 15 minutes. The
    // sign applies to the whole number, so -128.5 gives -(128000000 + 30000).
    EXPECT_EQ(WvProjTALV::PackedDms(35.25), 35015000.0);
    EXPECT_EQ(WvProjTALV::PackedDms(-128.5), -128030000.0);
}

TEST_F(NoaaSst, DamagedFilesAreRefused)
{
    MakeNoaaSource(Path("sst.hdf"), "mercator");
    fs::copy_file(Path("sst.hdf"), Path("cut.hdf"));
    fs::resize_file(Path("cut.hdf"), fs::file_size(Path("cut.hdf")) / 2);
    importtest::Hdf4Writer noAttributes(Path("bare.hdf"));
    const unsigned char bytes[4] = {1, 2, 3, 4};
    noAttributes.DataSet("mcsst", DFNT_UINT8, 2, 2, bytes);
    WvDataNoaaSST reader;
    EXPECT_FALSE(reader.ReadData(CString(Path("cut.hdf")), -999.0f));
    EXPECT_FALSE(reader.ReadData(CString(Path("absent.hdf")), -999.0f));
    float out = 0, lat = 35.0f, lon = 128.0f;
    // After reads that all failed the reader has no grid, and the conversion must report that by
    // returning false.
    EXPECT_FALSE(reader.ConvertToOrthographic(1, 1, &lat, &lon, &out));
}

// A centre far off the Earth puts the targets at positions beyond any
// cell index, infinite ones included: they end as fill, or the source is
// refused.
TEST_F(NoaaSst, CentresOffTheEarthGiveFill)
{
    // The value 3e9 is already above the largest 32-bit int, 2147483647, so a position must be
    // checked before it is converted to a cell index. The mixed signs send positions out on
    // opposite sides.
    const struct {
        const char* projection;
        double lat, lon;
    } cases[] = {{"mercator", 89.9999999, kCentreLon}, {"mercator", kCentreLat, 1e300},
                 {"rectangular", 1e300, kCentreLon}, {"rectangular", kCentreLat, -1e308},
                 {"rectangular", 3e9, 3e9}, {"rectangular", 3e9, -3e9}, {"rectangular", 1e250, -1e250}};
    float lat[4] = {35.25f, 30.0f, 89.0f, -10.0f}, lon[4] = {128.5f, 120.0f, 135.0f, 300.0f};
    for (const auto& c : cases) {
        MakeNoaaSource(Path("sst.hdf"), c.projection, kScale, 0.0, c.lat, c.lon);
        WvDataNoaaSST reader;
        // Reading must succeed even with such a centre; only the conversion may refuse it.
        ASSERT_TRUE(reader.ReadData(CString(Path("sst.hdf")), -999.0f));
        // Starting at 1 shows up a pixel that a successful conversion left unwritten.
        float out[4] = {1, 1, 1, 1};
        if (!reader.ConvertToOrthographic(2, 2, lat, lon, out)) continue;
        for (float v : out) EXPECT_EQ(v, -999.0f) << c.projection << " " << c.lat << " " << c.lon;
    }
}

}  // namespace
