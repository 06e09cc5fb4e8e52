// Sun and satellite directions of the dust retrieval, per element of
// latitude and longitude arrays (degrees; azimuths clockwise from north),
// and the per-pixel optics built on them.
//
// The sun follows Spencer's series for the declination and the equation of
// time; the satellite is geostationary over 128.2 E on a spherical Earth
// (radius 6378 km, orbit radius 42235 km). Both are approximations good to
// a few tenths of a degree, which is all a 10-degree table grid needs.
#pragma once

#include "WvProc/WvArrayIDL.h"

#include <platform/ctime.h>

// The scene values taken from the scan time. Calendar fields are universal
// time whatever the computer's time zone; minutes are not used, the sun is
// placed at the middle of the scan hour.
struct WvDustSceneTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    float decimalHour = 0.0f;  // hour + 0.5
    float earthSun = 0.0f;     // (mean / actual Earth-Sun distance)^2
};

class WvDustGeometry {
public:
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kRadToDeg = 57.2957764f;
    static constexpr float kPi = 3.1415927f;
    static constexpr float kSubSatelliteLon = 128.2f;
    static constexpr double kEarthRadius = 6378.0;            // km
    static constexpr double kOrbitRadius = 6378.0 + 35857.0;  // km
    // Mean solar irradiance of bands 1 to 8, W m-2 um-1.
    static constexpr float kF0[8] = {1731.43f, 1856.67f, 1978.27f, 1869.27f, 1541.34f, 1503.14f, 1282.65f, 955.02f};

    static WvDustSceneTime SceneTime(CTime scan);
    // 1.00011 + 0.034221 cos G + 0.00128 sin G + 0.000719 cos 2G + 0.000077 sin 2G,
    // G = 2 pi n / 365, n the days since 1 January (0 on that day).
    static float EarthSunFactor(int year, int month, int day);

    // Solar zenith and azimuth for every element (all four arrays of one
    // size) at the decimal hour (UT) of the date. 1 when done, 0 when the
    // arrays differ in size or are invalid.
    static int SolarAngleMTSAT(const WvArrayIDL<float>* lon, const WvArrayIDL<float>* lat, int month, int day,
                               int year, float hour, WvArrayIDL<float>* zenith, WvArrayIDL<float>* azimuth);
    // std::remainder(degrees, 360) without its library call, which the
    // angles paid for every pixel; exact as well, except that a half turn
    // may come out as -180 where the library gives 180 or the other way.
    static double HalfTurn(double degrees);
    // What the solar angles of every pixel of one date and hour share.
    struct Sun {
        double sinDecl = 0.0, cosDecl = 0.0;
        double eqHours = 0.0;  // the equation of time
        float hour = 0.0f;
    };
    static Sun SunOf(int month, int day, int year, float hour);
    // One element of SolarAngleMTSAT and of SatelliteAngle, for loops that
    // make more of each pixel at once.
    static void SolarPixel(const Sun& sun, float lon, float lat, float* zenith, float* azimuth);
    static void SatellitePixel(float lon, float lat, float* azimuth, float* zenith);
    // Solar zenith, satellite zenith and relative azimuth of one pixel, the
    // same as the two above and RelativeAzimuth, the sine and cosine of the
    // latitude taken once for both.
    static void AnglesPixel(const Sun& sun, float lon, float lat, float* solarZenith, float* satelliteZenith,
                            float* relativeAzimuth);
    // Satellite azimuth and zenith for every element; as above.
    static int SatelliteAngle(const WvArrayIDL<float>* lon, const WvArrayIDL<float>* lat, WvArrayIDL<float>* azimuth,
                              WvArrayIDL<float>* zenith);

    // phi = | 180 - | As - Av | |, the table's relative azimuth.
    static float RelativeAzimuth(float solarAzimuth, float satelliteAzimuth)
    {
        const float d = solarAzimuth - satelliteAzimuth;
        const float a = 180.0f - (d < 0.0f ? -d : d);
        return a < 0.0f ? -a : a;
    }
    // Theta = acos(cos ts cos tv + sin ts sin tv cos phi), degrees.
    static float ScatteringAngle(float solarZenith, float satelliteZenith, float relativeAzimuth);
    // Top-of-atmosphere reflectance of a radiance (W m-2 um-1 sr-1, as the
    // level-1B set gives it) of band 1..8: L pi / cos(ts) / E / F0.
    static float Reflectance(float radiance, int band, float solarZenith, float earthSun);
    // The same with cos(ts) given, for loops that turn several bands of a pixel.
    static float ReflectanceAt(float radiance, int band, float cosSolarZenith, float earthSun)
    {
        return radiance * kPi / cosSolarZenith / earthSun / kF0[band - 1];
    }
    // Surface reflectance (rho - rhoR) / ((rho - rhoR) s + T(ts) T(tv)).
    static float SurfaceReflectance(float rho, float rhoRayleigh, float coupling, float transSun, float transView)
    {
        const float path = rho - rhoRayleigh;
        return path / (path * coupling + transSun * transView);
    }
};
