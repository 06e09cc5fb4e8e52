// The first per-pixel stage of the dust retrieval over the step's window
// (W x H, column fastest): from the geometry set's latitude, longitude and
// land mask and the scan time it makes the solar zenith (kept, from which
// every band's reflectance is made later), the satellite zenith and the
// relative azimuth; and it turns band radiances of the level-1B set into
// top-of-atmosphere reflectances.
//
// To stay within memory on the whole grid, arrays live only as long as the
// stage needs them: both azimuths only while a pixel's relative azimuth is
// made, latitude, longitude and land mask until the angles are made unless
// the caller keeps them. The peak is six W x H float arrays (760 MB on
// 5567 x 5685).
#pragma once

#include "WvProc/WvArrayIDL.h"
#include "WvProc/WvDustGeometry.h"

#include <platform/cstring.h>
#include <platform/ctime.h>

class WvDataSetL1B;
class WvDataSetL2;

class WvDustGeometryStage {
public:
    // The sets stay the caller's; start and edge are the window (two ints each).
    WvDustGeometryStage(WvDataSetL1B* l1b, WvDataSetL2* geometry, const int* start, const int* edge);

    int GetWidth() const { return m_edge[0]; }
    int GetHeight() const { return m_edge[1]; }

    // Latitude, longitude and land mask (bytes made floats) of the geometry
    // set into three W x H arrays. 0 when the arrays are not W x H or a
    // product cannot be read; GetMissingProduct then names the first that
    // failed ("L2P_LAT", "L2P_LON", "L2P_LANDMASK").
    int ReadLatLonLand(WvArrayIDL<float>* lat, WvArrayIDL<float>* lon, WvArrayIDL<float>* land);
    const CString& GetMissingProduct() const { return m_missing; }
    // ReadLatLonLand in parts: rows [first, end) of latitude and longitude
    // into their places in W x H arrays, and the land mask. Both may run on
    // another thread while the angles of rows already read are made.
    int ReadLatLonRows(WvArrayIDL<float>* lat, WvArrayIDL<float>* lon, int first, int end);
    int ReadLand(WvArrayIDL<float>* land);
    // The land mask as it is stored, bytes, into a W x H byte array.
    int ReadLand(WvArrayIDL<unsigned char>* land);

    // The scene values of the scan time, then the per-pixel geometry on
    // every core. Progress lines through WvDustLog. 0 when an array cannot
    // be made, an input cannot be read, or on a force stop. A caller that
    // needs latitude, longitude and land mask again later passes arrays to
    // receive them (all three or none) instead of reading them a second time.
    int Build(CTime scanTime, WvArrayIDL<float>* keepLat = nullptr, WvArrayIDL<float>* keepLon = nullptr,
              WvArrayIDL<float>* keepLand = nullptr);
    // Build's second half: the geometry of latitude and longitude already
    // read (W x H each).
    int MakeAngles(CTime scanTime, const WvArrayIDL<float>& lat, const WvArrayIDL<float>& lon);
    // MakeAngles in parts: the scene values and the arrays, then the
    // geometry of rows [first, end) of latitude and longitude.
    int BeginAngles(CTime scanTime);
    // The arrays BeginAngles makes, made now with every page brought into
    // memory on every core, so that the angles do not pay for fresh pages:
    // for a caller that has cores to spare before the angles (while it
    // reads the tables). BeginAngles keeps them. 0 without memory.
    int ReserveAngles();
    int MakeAngleRows(const WvArrayIDL<float>& lat, const WvArrayIDL<float>& lon, int first, int end);
    const WvDustSceneTime& GetScene() const { return m_scene; }
    WvArrayIDL<float>& GetSolarZenith() { return m_solarZenith; }
    WvArrayIDL<float>& GetSatelliteZenith() { return m_satelliteZenith; }
    WvArrayIDL<float>& GetRelativeAzimuth() { return m_relativeAzimuth; }
    // Drops the satellite zenith and the relative azimuth, then all three
    // arrays, once the later stages no longer need them.
    void ReleaseViewAngles();
    void Release();

    // Radiance of band 1..8 over the window into a W x H array. It reads
    // the level-1B set alone, so another thread may call it while Build runs.
    int ReadL1B(int band, WvArrayIDL<float>* out);
    // The band's top-of-atmosphere reflectance, with the solar zeniths Build
    // made; NaN where the radiance is the level-1B fill (missing). 0 when
    // the radiance cannot be read, without zeniths (before Build, after
    // Release: reflectances made with made-up zeniths would be wrong
    // everywhere) and on a force stop.
    int ReadL1B(int band, WvArrayIDL<float>* out, float earthSun);
    // The second half of the above: a radiance read by ReadL1B(band, out)
    // made the band's reflectance in place; 0 as above.
    int Reflect(int band, WvArrayIDL<float>* radiance, float earthSun);
    // Reflect for `count` bands at once, each pixel's cos(ts) worked out once.
    int Reflect(const int* bands, WvArrayIDL<float>* const* radiances, int count, float earthSun);

private:
    template <class T>
    bool IsWindowArray(const WvArrayIDL<T>* a) const
    {
        return a && a->IsValid() && a->GetDimCount() == 2 && a->GetDim(0) == m_edge[0] && a->GetDim(1) == m_edge[1];
    }

    WvDataSetL1B* m_pL1B;
    WvDataSetL2* m_pGeometry;
    int m_start[2];
    int m_edge[2];
    float m_l1bFill[8];  // per band: the radiance of a missing pixel
    CString m_missing;
    WvDustSceneTime m_scene;
    WvArrayIDL<float> m_solarZenith;
    WvArrayIDL<float> m_satelliteZenith;
    WvArrayIDL<float> m_relativeAzimuth;
};
