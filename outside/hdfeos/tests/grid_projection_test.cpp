/*
 * Checks the projection code in WvProjTALV, which turns pixels of a 500 m grid into longitude and
 * latitude and back. One fixed set of sample pixels feeds both the comparison with HE5_GDij2ll and
 * projref and the round trip, so the closed form is measured against other implementations as well
 * as against its own inverse. The remaining tests cover window corners, mirrored columns, known
 * corner positions and input that has no place on the grid. Calls that return a code give 0 for
 * success and -1 for refusal; the others return true or false.
 */
#include "WvHdfEos/WvProjTALV.h"
#include "proj_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// HDF-EOS5 codes for pixel centres referenced from the upper-left corner.
constexpr int kPixelCentre = 0;
constexpr int kUpperLeft = 0;

// Column comes first here and in the Default_ and GridToLonLat calls, while the HE5_ calls take
// the row array before the column array.
struct Pixel {
    long column;
    long row;
};

// Corners, edges, the centre and a spread of pixels between.
std::vector<Pixel> SamplePixels()
{
    std::vector<Pixel> pixels = {{0, 0},       {5566, 0},    {0, 5684},    {5566, 5684},
                                 {2783, 2842}, {2783, 0},    {0, 2842},    {5566, 2842},
                                 {2783, 5684}, {1234, 4321}, {4999, 17},   {3, 5000}};
    // The factors scatter 40 more pixels and the remainders keep them inside the grid: k = 6 gives
    // column 5982 - 5567 = 415 and row 7753 - 5685 = 2068.
    for (long k = 0; k < 40; ++k)
        pixels.push_back({(k * 997) % WvProjTALV::kColumns, (k * 1291 + 7) % WvProjTALV::kRows});
    return pixels;
}

WvProjTALV::GridDef FullGrid()
{
    WvProjTALV::GridDef def{};
    // ASSERT_TRUE returns without a value and would not compile in a function that returns a
    // GridDef, so a failure is recorded here and the caller goes on.
    EXPECT_TRUE(WvProjTALV::WindowDef(0, 0, WvProjTALV::kColumns, WvProjTALV::kRows, def));
    return def;
}

TEST(SystemGrid, WindowDefinitionsStayInsideTheGrid)
{
    WvProjTALV::GridDef def{};
    ASSERT_TRUE(WvProjTALV::WindowDef(0, 0, WvProjTALV::kColumns, WvProjTALV::kRows, def));
    EXPECT_EQ(def.projCode, 14);
    // The corners are outer pixel edges, not pixel centres: 5567 columns of 500 m make 2783500 m,
    // half of it on each side of zero.
    EXPECT_DOUBLE_EQ(def.upLeft[0], -1391750.0);
    EXPECT_DOUBLE_EQ(def.upLeft[1], 1421250.0);
    EXPECT_DOUBLE_EQ(def.lowRight[0], 1391750.0);
    EXPECT_DOUBLE_EQ(def.lowRight[1], -1421250.0);
    EXPECT_DOUBLE_EQ(def.projParm[4], 128012000.0);  // 128 deg 12 min, packed
    EXPECT_DOUBLE_EQ(def.projParm[5], 36000000.0);

    ASSERT_TRUE(WvProjTALV::WindowDef(100, 200, 30, 40, def));
    // The left edge moves to -1391750 + 50000 = -1341750, and the bottom edge lies 200 + 40 rows
    // down, at 1421250 - 120000 = 1301250.
    EXPECT_DOUBLE_EQ(def.upLeft[0], -1391750.0 + 100 * 500.0);
    EXPECT_DOUBLE_EQ(def.lowRight[1], 1421250.0 - 240 * 500.0);

    // Negative origins, empty sizes, then windows one pixel too long: 5560 + 8 = 5568 exceeds 5567
    // columns and 5680 + 6 = 5686 exceeds 5685 rows.
    const int bad[][4] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 0, 10},   {0, 0, 10, 0},
                          {5560, 0, 8, 1}, {0, 5680, 1, 6}, {0, 0, 5568, 1}, {0, 0, 1, 5686}};
    for (const auto& w : bad)
        EXPECT_FALSE(WvProjTALV::WindowDef(w[0], w[1], w[2], w[3], def))
            << w[0] << "," << w[1] << " " << w[2] << "x" << w[3];
}

TEST(SystemGrid, ClosedFormAgreesWithGctpAndProj)
{
    const auto pixels = SamplePixels();
    const long n = static_cast<long>(pixels.size());
    std::vector<long> rows, cols;
    for (const auto& p : pixels) {
        rows.push_back(p.row);
        cols.push_back(p.column);
    }
    std::vector<double> lon(n), lat(n);
    auto def = FullGrid();
    ASSERT_EQ(WvProjTALV::HE5_GDij2ll(def.projCode, def.zoneCode, def.projParm, def.sphereCode,
                                      def.xDim, def.yDim, def.upLeft, def.lowRight, n, rows.data(),
                                      cols.data(), lon.data(), lat.data(), kPixelCentre, kUpperLeft),
              0);
    for (long i = 0; i < n; ++i) {
        double ownLon = 0, ownLat = 0;
        ASSERT_TRUE(WvProjTALV::GridToLonLat(cols[i], rows[i], ownLon, ownLat));
        // On the ground 1e-9 degrees is about a tenth of a millimetre, so this tests the formula
        // itself and not just the choice of pixel.
        EXPECT_NEAR(ownLon, lon[i], 1e-9) << "pixel " << cols[i] << "," << rows[i];
        EXPECT_NEAR(ownLat, lat[i], 1e-9) << "pixel " << cols[i] << "," << rows[i];

        // Half a pixel is added because the corner constants name the outer edge, while
        // GridToLonLat answers for the pixel's centre.
        const double x = WvProjTALV::kUpLeftX + (cols[i] + 0.5) * 500.0;
        const double y = WvProjTALV::kUpLeftY - (rows[i] + 0.5) * 500.0;
        double projLon = 0, projLat = 0;
        ASSERT_TRUE(projref::Inverse(x, y, projLon, projLat));
        EXPECT_NEAR(ownLon, projLon, 1e-9);
        EXPECT_NEAR(ownLat, projLat, 1e-9);

        // The way back to metres starts from the same longitude and latitude for both, so an error
        // in the inverse cannot hide one in the forward formula.
        double px = 0, py = 0, ox = 0, oy = 0;
        ASSERT_TRUE(projref::Forward(ownLon, ownLat, px, py));
        ASSERT_TRUE(WvProjTALV::LonLatToMetre(ownLon, ownLat, ox, oy));
        EXPECT_NEAR(ox, px, 1e-6);
        EXPECT_NEAR(oy, py, 1e-6);
    }
}

TEST(SystemGrid, PixelToLonLatToPixelRoundTrips)
{
    const auto pixels = SamplePixels();
    const long n = static_cast<long>(pixels.size());
    std::vector<double> lon(n), lat(n);
    for (long i = 0; i < n; ++i) {
        float flon = 0, flat = 0;
        ASSERT_EQ(WvProjTALV::Default_GDij2ll(pixels[i].column, pixels[i].row, flon, flat), 0);
        ASSERT_TRUE(WvProjTALV::GridToLonLat(pixels[i].column, pixels[i].row, lon[i], lat[i]));
        EXPECT_FLOAT_EQ(flon, static_cast<float>(lon[i]));

        double column = 0, row = 0;
        // The doubles are carried back, not the floats: near longitude 128 a float steps by about
        // 1.5e-5 degrees, over a metre on the ground and far coarser than 1e-6 of a 500 m pixel.
        ASSERT_TRUE(WvProjTALV::LonLatToGrid(lon[i], lat[i], column, row));
        EXPECT_NEAR(column, pixels[i].column, 1e-6);
        EXPECT_NEAR(row, pixels[i].row, 1e-6);
    }
    // And through HDF-EOS5's own inverse, which places pixel centres at .5.
    std::vector<long> rows(n, -1), cols(n, -1);
    std::vector<double> xval(n), yval(n);
    auto def = FullGrid();
    ASSERT_EQ(WvProjTALV::HE5_GDll2ij(def.projCode, def.zoneCode, def.projParm, def.sphereCode,
                                      def.xDim, def.yDim, def.upLeft, def.lowRight, n, lon.data(),
                                      lat.data(), rows.data(), cols.data(), xval.data(), yval.data()),
              0);
    for (long i = 0; i < n; ++i) {
        EXPECT_EQ(cols[i], pixels[i].column);
        EXPECT_EQ(rows[i], pixels[i].row);
        EXPECT_NEAR(xval[i], pixels[i].column + 0.5, 1e-6);
        EXPECT_NEAR(yval[i], pixels[i].row + 0.5, 1e-6);
    }
}

// The mirrored form must give exactly what two direct calls give, on every
// column (rows sampled), the centre column being its own mirror.
TEST(SystemGrid, MirroredPositionsEqualDirectOnesBitForBit)
{
    long differing = 0;
    // A step of 7 still reaches the last row, since 5684 = 7 * 812. Columns stop at 2783, whose
    // mirror is 5566 - 2783 = 2783.
    for (int row = 0; row < WvProjTALV::kRows; row += 7)
        for (int column = 0; column <= (WvProjTALV::kColumns - 1) / 2; ++column) {
            float lon = 0, mirrored = 0, lat = 0, directLon = 0, directLat = 0, mirrorLon = 0, mirrorLat = 0;
            ASSERT_EQ(WvProjTALV::Default_GDij2llMirrored(column, row, lon, mirrored, lat), 0);
            ASSERT_EQ(WvProjTALV::Default_GDij2ll(column, row, directLon, directLat), 0);
            ASSERT_EQ(WvProjTALV::Default_GDij2ll(WvProjTALV::kColumns - 1 - column, row, mirrorLon, mirrorLat), 0);
            // Each pixel adds at most one, and the single check after the loops replaces millions
            // of separate ones. Comparing bytes also tells 0.0 from -0.0, which == would not.
            differing += std::memcmp(&lon, &directLon, sizeof lon) != 0 || std::memcmp(&lat, &directLat, sizeof lat) != 0 ||
                         std::memcmp(&mirrored, &mirrorLon, sizeof lon) != 0 ||
                         std::memcmp(&lat, &mirrorLat, sizeof lat) != 0;
        }
    EXPECT_EQ(differing, 0);
    float lon = 1, mirrored = 2, lat = 3;
    EXPECT_EQ(WvProjTALV::Default_GDij2llMirrored(WvProjTALV::kColumns, 0, lon, mirrored, lat), -1);
    EXPECT_EQ(WvProjTALV::Default_GDij2llMirrored(0, -1, lon, mirrored, lat), -1);
    EXPECT_EQ(lon, 1.0f);
}

TEST(SystemGrid, GridCornersAndCentre)
{
    float lon = 0, lat = 0;
    ASSERT_EQ(WvProjTALV::Default_GDij2ll(0, 0, lon, lat), 0);
    EXPECT_NEAR(lon, 109.2878, 1e-3);
    EXPECT_NEAR(lat, 47.6340, 1e-3);
    ASSERT_EQ(WvProjTALV::Default_GDij2ll(5566, 5684, lon, lat), 0);
    EXPECT_NEAR(lon, 141.8454, 1e-3);
    EXPECT_NEAR(lat, 22.2078, 1e-3);
    // The projection centre lies on the corner shared by the four middle pixels.
    double column = 0, row = 0;
    ASSERT_TRUE(WvProjTALV::LonLatToGrid(128.2, 36.0, column, row));
    // LonLatToGrid puts whole numbers at pixel centres: the zero of the metre grid lies 1391750 /
    // 500 = 2783.5 pixels from the left edge, less 0.5 gives 2783.
    EXPECT_DOUBLE_EQ(column, 2783.0);
    EXPECT_DOUBLE_EQ(row, 2842.0);
}

TEST(SystemGrid, PointsWithoutAPlaceAreRefused)
{
    float lon = 1, lat = 2;
    for (const auto& p : {Pixel{-1, 0}, Pixel{0, -1}, Pixel{WvProjTALV::kColumns, 0}, Pixel{0, WvProjTALV::kRows}})
        EXPECT_EQ(WvProjTALV::Default_GDij2ll(static_cast<int>(p.column), static_cast<int>(p.row),
                                              lon, lat),
                  -1);
    EXPECT_EQ(lon, 1.0f);

    double x = 0, y = 0;
    EXPECT_FALSE(WvProjTALV::LonLatToMetre(128.2 + 180.0, 0.0, x, y));  // far side
    EXPECT_FALSE(WvProjTALV::LonLatToMetre(128.2, 95.0, x, y));
    // 7000 km is more than the Earth's radius of about 6371 km.
    EXPECT_FALSE(WvProjTALV::MetreToLonLat(7e6, 0.0, x, y));  // beyond the disc

    // A point on the far side keeps the caller's -1; its neighbours are placed.
    double lons[3] = {128.2, 128.2 + 150.0, 130.0};
    double lats[3] = {36.0, 0.0, 30.0};
    long rows[3] = {-1, -1, -1}, cols[3] = {-1, -1, -1};
    auto def = FullGrid();
    EXPECT_EQ(WvProjTALV::HE5_GDll2ij(def.projCode, def.zoneCode, def.projParm, def.sphereCode,
                                      def.xDim, def.yDim, def.upLeft, def.lowRight, 3, lons, lats,
                                      rows, cols, nullptr, nullptr),
              -1);
    EXPECT_EQ(cols[0], 2783);
    EXPECT_EQ(rows[0], 2842);
    EXPECT_EQ(cols[1], -1);
    EXPECT_EQ(rows[1], -1);
    double column = 0, row = 0;
    ASSERT_TRUE(WvProjTALV::LonLatToGrid(130.0, 30.0, column, row));
    // Pixel k reaches from k - 0.5 to k + 0.5 in LonLatToGrid's count, so rounding to the nearest
    // whole number gives the pixel that holds the point.
    EXPECT_EQ(cols[2], std::lround(column));
    EXPECT_EQ(rows[2], std::lround(row));
}

}  // namespace
