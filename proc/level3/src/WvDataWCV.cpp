/*
 * Holds one displacement between two points in degrees and derives its speed and direction.
 * CalculateVector reads the stored origin and target, so both must be set before it runs.
 */
#include "WvProc/WvDataWCV.h"

#include <algorithm>
#include <cmath>

namespace {
// The degree factor and earth radius (Clarke 1866 equatorial, metres) the
// vector files were always computed with.
constexpr double kRadian = 0.017453;
constexpr double kClarkeEarthRadius = 6378206.4;
}  // namespace

void WvDataWCV::SetOrigin(float lon, float lat)
{
    m_fOriginLon = lon;
    m_fOriginLat = lat;
}

void WvDataWCV::SetTarget(float lon, float lat)
{
    m_fTargetLon = lon;
    m_fTargetLat = lat;
}

void WvDataWCV::GetOriginLonLat(float* lon, float* lat) const
{
    if (lon)
        *lon = m_fOriginLon;
    if (lat)
        *lat = m_fOriginLat;
}

void WvDataWCV::GetTargetLonLat(float* lon, float* lat) const
{
    if (lon)
        *lon = m_fTargetLon;
    if (lat)
        *lat = m_fTargetLat;
}

void WvDataWCV::CalculateVector(float hours)
{
    const double phi1 = m_fOriginLat * kRadian;
    const double phi2 = m_fTargetLat * kRadian;
    const double dLambda = (m_fTargetLon - m_fOriginLon) * kRadian;
    // Cosine of the angle between the points. Rounding can carry it just past 1 for equal points,
    // where acos would give NaN.
    const double x = std::clamp(
        std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda), -1.0, 1.0);
    const float distance = static_cast<float>(std::acos(x) * kClarkeEarthRadius);
    // One degree along the equator is about 111319 m, so over one hour this gives about 30.9 m/s.
    m_fVelocity = distance / (hours * 3600.0f);

    const double h = std::sqrt(1.0 - x * x);
    double azimuth = 0.0;
    // h is the sine of that angle. Near 0 the points are equal or opposite, no direction is
    // defined, and the azimuth stays 0.
    if (std::fabs(h) > 1e-7) {
        const double east = std::cos(phi2) * std::sin(dLambda) / h;
        const double north = (std::sin(phi2) * std::cos(phi1) - std::cos(dLambda) * std::sin(phi1) * std::cos(phi2)) / h;
        azimuth = std::atan2(east, north) / kRadian;
    }
    // Due west comes out of atan2 as about -90 and is stored as about 270, clockwise from north.
    if (azimuth < 0.0)
        azimuth += 360.0;
    m_fAzimuth = static_cast<float>(azimuth);
}
