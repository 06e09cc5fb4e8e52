/*
 * Converts pixel positions to geographic coordinates by intersecting a viewing ray with the
 * earth's ellipsoid, and converts back by the reverse geometry. ToLonLat turns column and line
 * into scan angles and finds the point they hit; ToPixel places a point relative to the satellite
 * and turns its direction into column and line. Both work from the members set in the constructor
 * and change none of them.
 */
#include "TALVMIConvert/MIGeosProjection.h"

#include <cmath>
#include <numbers>

namespace miconvert {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kTwo16 = 65536.0;  // the factors are per 2^16 degrees
}  // namespace

MIGeosProjection::MIGeosProjection(double columnFactor, double columnOffset, double lineFactor, double lineOffset,
                                   double subLongitude, double polarRadius, double equatorRadius)
    : m_columnFactor(columnFactor), m_columnOffset(columnOffset), m_lineFactor(lineFactor),
      m_lineOffset(lineOffset), m_subLongitude(subLongitude), m_polar(polarRadius), m_equator(equatorRadius),
      m_ratio2((equatorRadius * equatorRadius) / (polarRadius * polarRadius))
{
}

bool MIGeosProjection::ToLonLat(double column, double line, double& lon, double& lat) const
{
    // With a factor of 65536 one pixel is one degree: column 110 and offset 100 give 10 degrees,
    // held in radians for the trigonometry.
    const double x = (column - m_columnOffset) * kTwo16 / m_columnFactor * kDeg;
    const double y = (line - m_lineOffset) * kTwo16 / m_lineFactor * kDeg;
    const double h = kSatelliteDistance;
    const double cosx = std::cos(x), cosy = std::cos(y), siny = std::sin(y);
    const double a = cosy * cosy + m_ratio2 * siny * siny;
    const double b = h * cosx * cosy;
    // The distance along the ray solves a quadratic, and a negative discriminant means no hit. The
    // negated test that follows catches NaN as well.
    const double disc = b * b - a * (h * h - m_equator * m_equator);
    if (!(disc >= 0.0))
        return false;
    // The smaller root is the nearer hit, on the side facing the satellite.
    const double sn = (b - std::sqrt(disc)) / a;
    const double s1 = h - sn * cosx * cosy;
    const double s2 = sn * std::sin(x) * cosy;
    const double s3 = -sn * siny;
    lon = std::atan(s2 / s1) / kDeg + m_subLongitude;
    lat = std::atan(m_ratio2 * s3 / std::hypot(s1, s2)) / kDeg;
    // Brings the sum back into -180 to 180: 185 becomes -175.
    if (lon > 180.0)
        lon -= 360.0;
    else if (lon < -180.0)
        lon += 360.0;
    return true;
}

bool MIGeosProjection::ToPixel(double lon, double lat, double& column, double& line) const
{
    const double dlon = (lon - m_subLongitude) * kDeg;
    // Geodetic to geocentric latitude; ToLonLat multiplies by the same ratio to go back.
    const double clat = std::atan(std::tan(lat * kDeg) / m_ratio2);
    const double e2 = 1.0 - 1.0 / m_ratio2;
    const double cosc = std::cos(clat);
    const double rl = m_polar / std::sqrt(1.0 - e2 * cosc * cosc);
    const double r1 = kSatelliteDistance - rl * cosc * std::cos(dlon);
    const double r2 = -rl * cosc * std::sin(dlon);
    const double r3 = rl * std::sin(clat);
    // Seen from the satellite the point must face it.
    if (kSatelliteDistance * (kSatelliteDistance - r1) < r2 * r2 + m_ratio2 * r3 * r3)
        return false;
    const double x = std::atan(-r2 / r1) / kDeg;
    const double y = std::asin(-r3 / std::sqrt(r1 * r1 + r2 * r2 + r3 * r3)) / kDeg;
    column = m_columnOffset + x * m_columnFactor / kTwo16;
    line = m_lineOffset + y * m_lineFactor / kTwo16;
    return true;
}

}  // namespace miconvert
