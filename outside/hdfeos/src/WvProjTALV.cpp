/*
 * Converts between grid pixels, metres on an orthographic projection of a sphere and longitude and
 * latitude, and describes windows of that grid for HDF-EOS5. Pixel conversions pass through
 * metres: a column and row become x and y, which InverseOffset turns into a latitude and an offset
 * from the centre meridian. Two further methods wrap the HDF-EOS5 conversions of the same names
 * and retry failed calls point by point.
 */
#include "WvHdfEos/WvProjTALV.h"

#include "WvHdfEos/He5Lock.h"

#include <HE5_HdfEosDef.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Set during static initialisation, so an initialiser in another source file must not rely on the
// conversions below.
const double kSinLat0 = std::sin(WvProjTALV::kCentreLatitude * kDeg);
const double kCosLat0 = std::cos(WvProjTALV::kCentreLatitude * kDeg);

}  // namespace

double WvProjTALV::PackedDms(double degrees)
{
    const double sign = degrees < 0 ? -1.0 : 1.0;
    double a = std::fabs(degrees);
    double d = std::floor(a);
    double m = std::floor((a - d) * 60.0);
    double s = ((a - d) * 60.0 - m) * 60.0;
    // Rounding noise must not become a second short of a whole minute.
    if (s < 1e-7) s = 0.0;
    // For 10.1 the fraction times 60 comes out just under 6, giving 5 minutes and almost 60
    // seconds; the carry makes that 6 minutes, 10006000.
    if (s >= 60.0 - 1e-7) {
        s = 0.0;
        m += 1.0;
    }
    if (m >= 60.0) {
        m = 0.0;
        d += 1.0;
    }
    return sign * (d * 1000000.0 + m * 1000.0 + s);
}

bool WvProjTALV::WindowDef(int startX, int startY, int width, int height, GridDef& def)
{
    // Subtracting the start from the grid size avoids overflow in startX + width. A start beyond
    // the grid makes the difference negative, and so is refused too. On false, def is untouched.
    if (startX < 0 || startY < 0 || width <= 0 || height <= 0 || width > kColumns - startX ||
        height > kRows - startY)
        return false;
    def = GridDef{};
    def.projCode = kProjCode;
    def.zoneCode = kZoneCode;
    def.sphereCode = kSphereCode;
    def.projParm[4] = PackedDms(kCentreLongitude);
    def.projParm[5] = PackedDms(kCentreLatitude);
    def.xDim = width;
    def.yDim = height;
    // The corners are the outer edges of the window's pixels, not their centres. Rows count
    // downwards while y grows upwards, hence the minus signs for y.
    def.upLeft[0] = kUpLeftX + startX * kPixelSize;
    def.upLeft[1] = kUpLeftY - startY * kPixelSize;
    def.lowRight[0] = def.upLeft[0] + width * kPixelSize;
    def.lowRight[1] = def.upLeft[1] - height * kPixelSize;
    return true;
}

namespace {

// The latitude and the longitude's offset from the centre meridian of the
// point (x, y) metres; false off the earth. The offset is odd in x.
bool InverseOffset(double x, double y, double& offset, double& lat)
{
    const double rho = std::hypot(x, y);
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(rho <= WvProjTALV::kSphereRadius))
        return false;
    // At the centre rho is 0, and the division by rho below would give NaN.
    if (rho == 0.0) {
        offset = 0.0;
        lat = WvProjTALV::kCentreLatitude;
        return true;
    }
    const double sinC = rho / WvProjTALV::kSphereRadius;
    const double cosC = std::sqrt(1.0 - sinC * sinC);
    lat = std::asin(cosC * kSinLat0 + y * sinC * kCosLat0 / rho) / kDeg;
    offset = std::atan2(x * sinC, rho * kCosLat0 * cosC - y * kSinLat0 * sinC) / kDeg;
    return true;
}

// Adds or takes off a single turn, which is enough from -540 to 540: 190 becomes -170.
double Wrapped(double lon)
{
    if (lon > 180.0)
        return lon - 360.0;
    if (lon < -180.0)
        return lon + 360.0;
    return lon;
}

}  // namespace

bool WvProjTALV::MetreToLonLat(double x, double y, double& lon, double& lat)
{
    double offset = 0;
    if (!InverseOffset(x, y, offset, lat))
        return false;
    lon = Wrapped(kCentreLongitude + offset);
    return true;
}

bool WvProjTALV::LonLatToMetre(double lon, double lat, double& x, double& y)
{
    // The negated test refuses a NaN latitude too. Longitude needs no range, because just the sine
    // and cosine of its difference are used: 190 and -170 give the same point.
    if (!std::isfinite(lon) || !(std::fabs(lat) <= 90.0))
        return false;
    const double dLon = (lon - kCentreLongitude) * kDeg;
    const double sinLat = std::sin(lat * kDeg);
    const double cosLat = std::cos(lat * kDeg);
    const double cosC = kSinLat0 * sinLat + kCosLat0 * cosLat * std::cos(dLon);
    if (cosC < 0.0)  // far side of the earth
        return false;
    x = kSphereRadius * cosLat * std::sin(dLon);
    y = kSphereRadius * (kCosLat0 * sinLat - kSinLat0 * cosLat * std::cos(dLon));
    return true;
}

// Whole numbers name pixel centres, so the upper left corner of the grid is column -0.5, row -0.5.
bool WvProjTALV::GridToLonLat(double column, double row, double& lon, double& lat)
{
    return MetreToLonLat(kUpLeftX + (column + 0.5) * kPixelSize, kUpLeftY - (row + 0.5) * kPixelSize,
                         lon, lat);
}

bool WvProjTALV::LonLatToGrid(double lon, double lat, double& column, double& row)
{
    double x = 0, y = 0;
    if (!LonLatToMetre(lon, lat, x, y))
        return false;
    // The result is fractional and not limited to the grid; a caller that indexes with it must
    // round it and check the range.
    column = (x - kUpLeftX) / kPixelSize - 0.5;
    row = (kUpLeftY - y) / kPixelSize - 0.5;
    return true;
}

int WvProjTALV::Default_GDij2ll(int column, int row, float& lon, float& lat)
{
    if (column < 0 || row < 0 || column >= kColumns || row >= kRows)
        return -1;
    double lo = 0, la = 0;
    if (!GridToLonLat(column, row, lo, la))
        return -1;
    lon = static_cast<float>(lo);
    lat = static_cast<float>(la);
    return 0;
}

// Gives the pixel's position and the longitude at the same distance on the other side of the
// centre meridian. Since mirroring x changes just the sign of the offset, one inverse serves both.
// On -1 the outputs are untouched.
int WvProjTALV::Default_GDij2llMirrored(int column, int row, float& lon, float& mirroredLon, float& lat)
{
    if (column < 0 || row < 0 || column >= kColumns || row >= kRows)
        return -1;
    double offset = 0, la = 0;
    if (!InverseOffset(kUpLeftX + (column + 0.5) * kPixelSize, kUpLeftY - (row + 0.5) * kPixelSize, offset, la))
        return -1;
    lon = static_cast<float>(Wrapped(kCentreLongitude + offset));
    mirroredLon = static_cast<float>(Wrapped(kCentreLongitude - offset));
    lat = static_cast<float>(la);
    return 0;
}

// Returns 0 if all points were converted. A -1 for a positive npnts means that at least one
// failed, while the others still hold usable values.
int WvProjTALV::HE5_GDij2ll(int projcode, int zonecode, double projparm[], int spherecode,
                            long xdimsize, long ydimsize, double upleftpt[], double lowrightpt[],
                            long npnts, long row[], long col[], double longitude[],
                            double latitude[], int pixcen, int pixcnr)
{
    if (npnts <= 0)
        return npnts == 0 ? 0 : -1;
    hdfeos::He5Lock lock;
    // The leading :: selects the library's function; without it this method would call itself.
    if (::HE5_GDij2ll(projcode, zonecode, projparm, spherecode, xdimsize, ydimsize, upleftpt,
                      lowrightpt, npnts, row, col, longitude, latitude, pixcen, pixcnr) == 0)
        return 0;
    // One bad point fails the whole call and leaves the outputs half
    // written; redo point by point so the good ones are placed.
    int result = 0;
    for (long i = 0; i < npnts; ++i) {
        // The library writes to local values here, so a failed retry does not touch the arrays
        // again.
        double lon = longitude[i], lat = latitude[i];
        if (::HE5_GDij2ll(projcode, zonecode, projparm, spherecode, xdimsize, ydimsize, upleftpt,
                          lowrightpt, 1, &row[i], &col[i], &lon, &lat, pixcen, pixcnr) == 0) {
            longitude[i] = lon;
            latitude[i] = lat;
        } else {
            result = -1;
        }
    }
    return result;
}

int WvProjTALV::HE5_GDll2ij(int projcode, int zonecode, double projparm[], int spherecode,
                            long xdimsize, long ydimsize, double upleftpt[], double lowrightpt[],
                            long npnts, double longitude[], double latitude[], long row[],
                            long col[], double xval[], double yval[])
{
    if (npnts <= 0)
        return npnts == 0 ? 0 : -1;
    hdfeos::He5Lock lock;
    int result = 0;
    // Batches keep the per-call set-up cheap; a failing batch is redone
    // point by point into scratch values so preset outputs survive.
    constexpr long kBatch = 4096;
    // These arrays bound the stack use: 128 KiB where long has 8 bytes. A larger kBatch raises it
    // in step.
    long r[kBatch], c[kBatch];
    double x[kBatch], y[kBatch];
    for (long first = 0; first < npnts; first += kBatch) {
        // The last batch takes the rest: 10000 points go as 4096, 4096 and 1808.
        const long n = npnts - first < kBatch ? npnts - first : kBatch;
        if (::HE5_GDll2ij(projcode, zonecode, projparm, spherecode, xdimsize, ydimsize, upleftpt,
                          lowrightpt, n, longitude + first, latitude + first, r, c, x, y) == 0) {
            // Results reach the caller's arrays after the library has succeeded; xval and yval may
            // be null when the metres are not wanted.
            for (long i = 0; i < n; ++i) {
                row[first + i] = r[i];
                col[first + i] = c[i];
                if (xval) xval[first + i] = x[i];
                if (yval) yval[first + i] = y[i];
            }
            continue;
        }
        // Just this batch is repeated; the following ones again start with a single call.
        for (long i = 0; i < n; ++i) {
            if (::HE5_GDll2ij(projcode, zonecode, projparm, spherecode, xdimsize, ydimsize,
                              upleftpt, lowrightpt, 1, longitude + first + i, latitude + first + i,
                              r, c, x, y) == 0) {
                row[first + i] = r[0];
                col[first + i] = c[0];
                if (xval) xval[first + i] = x[0];
                if (yval) yval[first + i] = y[0];
            } else {
                result = -1;
            }
        }
    }
    return result;
}
