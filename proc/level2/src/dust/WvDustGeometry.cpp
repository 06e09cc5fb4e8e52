#include "WvProc/WvDustGeometry.h"

#include "WvProc/WvPixelLoop.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kDeg = WvDustGeometry::kDegToRad;

// acos of a value that rounding may have pushed just past +-1 (the sun or
// the satellite straight overhead); NaN stays NaN.
double SafeAcos(double c)
{
    return std::acos(c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c));
}

bool SameSize(const WvArrayIDL<float>* a, const WvArrayIDL<float>* b, const WvArrayIDL<float>* c,
              const WvArrayIDL<float>* d)
{
    return a && b && c && d && a->IsValid() && b->IsValid() && c->IsValid() && d->IsValid() &&
           a->GetCount() == b->GetCount() && a->GetCount() == c->GetCount() && a->GetCount() == d->GetCount();
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Day of the year, 1 on 1 January.
int DayOfYear(int year, int month, int day)
{
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int m = month < 1 ? 1 : (month > 12 ? 12 : month);
    return kBefore[m - 1] + day + (m > 2 && IsLeap(year) ? 1 : 0);
}

// The sun's zenith and azimuth at a longitude and a latitude phi given by
// its sine and cosine.
void SolarAt(const WvDustGeometry::Sun& sun, float lon, double sinPhi, double cosPhi, float* zenith, float* azimuth)
{
    const double noon = 12.0 - sun.eqHours - lon * 24.0 / 360.0;
    // The hour angle within (-180, 180]: a scan late in the UT day is the
    // next morning east of Greenwich, and the azimuth's side follows the sign.
    double omega = WvDustGeometry::HalfTurn((sun.hour - noon) * 15.0);
    if (omega == -180.0)
        omega = 180.0;
    const double cosZ = std::cos(omega * kDeg) * cosPhi * sun.cosDecl + sinPhi * sun.sinDecl;
    const double z = SafeAcos(cosZ);
    double c = (sun.sinDecl - std::cos(z) * sinPhi) / (cosPhi * std::sin(z));
    // Sun overhead (or at a pole): no azimuth to speak of, take south.
    c = c > 1.0 ? 1.0 : (c >= -1.0 ? c : -1.0);
    double a = std::acos(c) / kDeg;
    if (omega > 0.0)
        a = 360.0 - a;
    *zenith = static_cast<float>(z / kDeg);
    *azimuth = static_cast<float>(a);
}

// On the equator the satellite's azimuth would be atan2(x, 0): its
// latitude is nudged north.
float SatelliteLatitude(float lat)
{
    return lat >= 0.0f && lat <= 0.0001f ? 0.0001f : lat;
}

// The satellite's azimuth and zenith at a longitude and a latitude phi
// (SatelliteLatitude) given by its sine and cosine.
void SatelliteAt(float lon, double sinPhi, double cosPhi, float* azimuth, float* zenith)
{
    constexpr double re = WvDustGeometry::kEarthRadius, r = WvDustGeometry::kOrbitRadius;
    const double delta = (lon - WvDustGeometry::kSubSatelliteLon) * kDeg;
    *azimuth = static_cast<float>(std::atan2(std::tan(delta), sinPhi) / kDeg + 180.0);
    const double gamma = SafeAcos(std::cos(delta) * cosPhi);
    const double d = std::sqrt(re * re + r * r - 2.0 * re * r * std::cos(gamma));
    *zenith = static_cast<float>(180.0 - SafeAcos((re * re + d * d - r * r) / (2.0 * d * re)) / kDeg);
}

}  // namespace

WvDustSceneTime WvDustGeometry::SceneTime(CTime scan)
{
    struct tm utc {};
    scan.GetGmtTm(&utc);
    WvDustSceneTime s;
    s.year = utc.tm_year + 1900;
    s.month = utc.tm_mon + 1;
    s.day = utc.tm_mday;
    s.hour = utc.tm_hour;
    s.decimalHour = static_cast<float>(s.hour) + 0.5f;
    s.earthSun = EarthSunFactor(s.year, s.month, s.day);
    return s;
}

double WvDustGeometry::HalfTurn(double degrees)
{
    constexpr double kRound = 6755399441055744.0;  // 1.5 2^52: adding it rounds to an integer
    if (!(std::fabs(degrees) < 1.0e9))
        return std::remainder(degrees, 360.0);
    const double turns = (degrees / 360.0 + kRound) - kRound;
    // Exact: 360 turns is a multiple of the last place of `degrees`.
    double r = degrees - turns * 360.0;
    // The rounded quotient may sit on the wrong side of a half.
    if (r > 180.0)
        r -= 360.0;
    else if (r < -180.0)
        r += 360.0;
    // A whole number of turns leaves a zero of the sign of `degrees`.
    return r == 0.0 ? std::copysign(0.0, degrees) : r;
}

float WvDustGeometry::EarthSunFactor(int year, int month, int day)
{
    const double g = 2.0 * kPi * (DayOfYear(year, month, day) - 1) / 365.0;
    return static_cast<float>(1.00011 + 0.034221 * std::cos(g) + 0.00128 * std::sin(g) + 0.000719 * std::cos(2 * g) +
                              0.000077 * std::sin(2 * g));
}

WvDustGeometry::Sun WvDustGeometry::SunOf(int month, int day, int year, float hour)
{
    const double days = IsLeap(year) ? 366.0 : 365.0;
    const double g = (DayOfYear(year, month, day) - 1 + hour / 24.0) * 2.0 * kPi / days;
    const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                        0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    const double eqTime = 0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) - 0.014615 * std::cos(2 * g) -
                          0.040849 * std::sin(2 * g);
    Sun sun;
    sun.eqHours = eqTime * 24.0 / (2.0 * kPi);
    sun.sinDecl = std::sin(decl);
    sun.cosDecl = std::cos(decl);
    sun.hour = hour;
    return sun;
}

void WvDustGeometry::SolarPixel(const Sun& sun, float lon, float lat, float* zenith, float* azimuth)
{
    const double phi = lat * kDeg;
    SolarAt(sun, lon, std::sin(phi), std::cos(phi), zenith, azimuth);
}

void WvDustGeometry::SatellitePixel(float lon, float lat, float* azimuth, float* zenith)
{
    const double phi = SatelliteLatitude(lat) * kDeg;
    SatelliteAt(lon, std::sin(phi), std::cos(phi), azimuth, zenith);
}

void WvDustGeometry::AnglesPixel(const Sun& sun, float lon, float lat, float* solarZenith, float* satelliteZenith,
                                 float* relativeAzimuth)
{
    const double phi = lat * kDeg;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    float solarAzimuth, satelliteAzimuth;
    SolarAt(sun, lon, sinPhi, cosPhi, solarZenith, &solarAzimuth);
    const float nudged = SatelliteLatitude(lat);
    if (nudged == lat || std::isnan(lat)) {
        SatelliteAt(lon, sinPhi, cosPhi, &satelliteAzimuth, satelliteZenith);
    } else {
        const double psi = nudged * kDeg;
        SatelliteAt(lon, std::sin(psi), std::cos(psi), &satelliteAzimuth, satelliteZenith);
    }
    *relativeAzimuth = RelativeAzimuth(solarAzimuth, satelliteAzimuth);
}

int WvDustGeometry::SolarAngleMTSAT(const WvArrayIDL<float>* lon, const WvArrayIDL<float>* lat, int month, int day,
                                    int year, float hour, WvArrayIDL<float>* zenith, WvArrayIDL<float>* azimuth)
{
    if (!SameSize(lon, lat, zenith, azimuth))
        return 0;
    const Sun sun = SunOf(month, day, year, hour);
    const float* lonV = lon->GetBuffer();
    const float* latV = lat->GetBuffer();
    float* zen = zenith->GetBuffer();
    float* az = azimuth->GetBuffer();
    return wvproc::ForEachPixelChunk(lat->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            SolarPixel(sun, lonV[p], latV[p], &zen[p], &az[p]);
    }) ? 1 : 0;
}

int WvDustGeometry::SatelliteAngle(const WvArrayIDL<float>* lon, const WvArrayIDL<float>* lat,
                                   WvArrayIDL<float>* azimuth, WvArrayIDL<float>* zenith)
{
    if (!SameSize(lon, lat, zenith, azimuth))
        return 0;
    const float* lonV = lon->GetBuffer();
    const float* latV = lat->GetBuffer();
    float* zen = zenith->GetBuffer();
    float* az = azimuth->GetBuffer();
    return wvproc::ForEachPixelChunk(lat->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            SatellitePixel(lonV[p], latV[p], &az[p], &zen[p]);
    }) ? 1 : 0;
}

float WvDustGeometry::ScatteringAngle(float solarZenith, float satelliteZenith, float relativeAzimuth)
{
    const float ts = solarZenith * kDegToRad, tv = satelliteZenith * kDegToRad, phi = relativeAzimuth * kDegToRad;
    const double c = std::cos(ts) * std::cos(tv) + std::sin(ts) * std::sin(tv) * std::cos(phi);
    return static_cast<float>(SafeAcos(c)) * kRadToDeg;
}

float WvDustGeometry::Reflectance(float radiance, int band, float solarZenith, float earthSun)
{
    return ReflectanceAt(radiance, band, std::cos(solarZenith * kDegToRad), earthSun);
}
