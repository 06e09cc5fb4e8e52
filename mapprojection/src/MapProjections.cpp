#include "MapProjections.h"

#include "WvHdfEos/WvProjTALV.h"

#include <cmath>
#include <limits>

namespace mapprojection {

namespace {

constexpr double kMetresPerDegree = 111320.0;

// The UTM zone of a point, negative in the southern hemisphere (GCTP's sign).
int UtmZone(double lon, double lat)
{
    const int zone = static_cast<int>(std::floor((lon + 180.0) / 6.0)) % 60 + 1;
    return lat < 0 ? -zone : zone;
}

}  // namespace

bool MakeOutputGrid(int gctpCode, double refLon, double refLat, double parallel1, double parallel2,
                    const tagHDFPROJ_S& source, tagHDFPROJ_S& output)
{
    output = {};
    output.projCode = gctpCode;
    output.sphereCode = kSphereCode;
    output.xDim = source.xDim;
    output.yDim = source.yDim;
    const double pixelX = (source.lowRight[0] - source.upLeft[0]) / source.xDim;
    const double pixelY = (source.upLeft[1] - source.lowRight[1]) / source.yDim;
    const double halfWidth = pixelX * source.xDim / 2.0, halfHeight = pixelY * source.yDim / 2.0;
    switch (gctpCode) {
    case 1: output.zoneCode = UtmZone(refLon, refLat); break;
    case 4:
        output.projParm[2] = WvProjTALV::PackedDms(parallel1);
        output.projParm[3] = WvProjTALV::PackedDms(parallel2);
        [[fallthrough]];
    case 5:
    case 14:
        output.projParm[4] = WvProjTALV::PackedDms(refLon);
        output.projParm[5] = WvProjTALV::PackedDms(refLat);
        break;
    case kGeographic: {
        // Corners in packed degrees, as GCTP's geographic grids take them.
        const double dx = halfWidth / kMetresPerDegree, dy = halfHeight / kMetresPerDegree;
        output.upLeft[0] = WvProjTALV::PackedDms(refLon - dx);
        output.upLeft[1] = WvProjTALV::PackedDms(refLat + dy);
        output.lowRight[0] = WvProjTALV::PackedDms(refLon + dx);
        output.lowRight[1] = WvProjTALV::PackedDms(refLat - dy);
        return true;
    }
    default: return false;
    }
    // The reference point in the projection's metres: GCTP's pixel position
    // of it on a grid of one-metre pixels whose corner is the origin.
    double lon = refLon, lat = refLat;
    double x = std::numeric_limits<double>::quiet_NaN(), y = x;
    long row = 0, column = 0;
    double upLeft[2] = {0.0, 0.0}, lowRight[2] = {1.0, -1.0};
    WvProjTALV::HE5_GDll2ij(output.projCode, output.zoneCode, output.projParm, output.sphereCode, 1, 1, upLeft,
                            lowRight, 1, &lon, &lat, &row, &column, &x, &y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // y grows down the grid: the northing is -y.
    output.upLeft[0] = x - halfWidth;
    output.upLeft[1] = -y + halfHeight;
    output.lowRight[0] = x + halfWidth;
    output.lowRight[1] = -y - halfHeight;
    return true;
}

}  // namespace mapprojection
