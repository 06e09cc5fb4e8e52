// The normalised geostationary projection of the MI imager: pixel
// (column, line) to longitude and latitude and back, from the column and
// line scaling factors and offsets, the sub-satellite longitude and the
// earth's radii. Closed form, safe from any thread, no allocation.
#pragma once

namespace miconvert {

class MIGeosProjection {
public:
    static constexpr double kSatelliteDistance = 42164.0;  // km from the earth's centre

    MIGeosProjection(double columnFactor, double columnOffset, double lineFactor, double lineOffset,
                     double subLongitude, double polarRadius, double equatorRadius);

    // Degrees; false when the pixel's line of sight misses the earth.
    bool ToLonLat(double column, double line, double& lon, double& lat) const;
    // Continuous pixel position; false when the point is on the far side.
    bool ToPixel(double lon, double lat, double& column, double& line) const;

private:
    double m_columnFactor, m_columnOffset, m_lineFactor, m_lineOffset, m_subLongitude;
    double m_polar, m_equator, m_ratio2;  // m_ratio2 = (equator / polar)^2
};

}  // namespace miconvert
