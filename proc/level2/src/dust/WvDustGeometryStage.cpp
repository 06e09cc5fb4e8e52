/*
 * Prepares the per-pixel inputs of one image window: latitude, longitude and land mask from the
 * level-2 set, the sun and satellite angles computed from them, and level-1B radiances turned into
 * reflectances. Build runs the reading and the angles in one go; the row methods do the same work
 * in pieces. The three angle arrays and the scene time stay in the object between calls.
 * BeginAngles must therefore come before MakeAngleRows, and Reflect works only while the solar
 * zenith is held, that is, after the angle step and before Release.
 */
#include "WvProc/WvDustGeometryStage.h"

#include "WvProc/WvDustLog.h"
#include "WvProc/WvLanes4.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <platform/bigblock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Without a level-1B set the fills are 0, so Reflect would then take a radiance of exactly 0 as
// missing.
WvDustGeometryStage::WvDustGeometryStage(WvDataSetL1B* l1b, WvDataSetL2* geometry, const int* start, const int* edge)
    : m_pL1B(l1b), m_pGeometry(geometry), m_start{start[0], start[1]}, m_edge{edge[0], edge[1]}
{
    // Read here, before any thread reads the set.
    for (int b = 0; b < 8; ++b)
        m_l1bFill[b] = l1b ? l1b->GetImageFillValueF(l1b->GetImageIndex(b)) : 0.0f;
}

int WvDustGeometryStage::ReadLatLonLand(WvArrayIDL<float>* lat, WvArrayIDL<float>* lon, WvArrayIDL<float>* land)
{
    // Neither read below clears the name, so one left by an earlier failure would otherwise still
    // be reported.
    m_missing.Empty();
    return ReadLatLonRows(lat, lon, 0, m_edge[1]) && ReadLand(land) ? 1 : 0;
}

// Reads rows first to end - 1 into their place in full-window arrays, so a window can be read in
// pieces. An empty range is refused. When the longitude fails, the latitude rows have already been
// written.
int WvDustGeometryStage::ReadLatLonRows(WvArrayIDL<float>* lat, WvArrayIDL<float>* lon, int first, int end)
{
    if (!m_pGeometry || !IsWindowArray(lat) || !IsWindowArray(lon) || first < 0 || end > m_edge[1] || first >= end)
        return 0;
    // first counts from the top of the window, start from the top of the product: with m_start[1]
    // = 100 and first = 20, reading begins at row 120 while the output is written from row 20 on.
    int start[2] = {m_start[0], m_start[1] + first};
    int edge[2] = {m_edge[0], end - first};
    const int64_t at = static_cast<int64_t>(first) * m_edge[0];
    using namespace WvProductId;
    if (!m_pGeometry->ReadProductFile(L2P_LAT, start, edge, lat->GetBuffer() + at, 0)) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LAT);
        return 0;
    }
    if (!m_pGeometry->ReadProductFile(L2P_LON, start, edge, lon->GetBuffer() + at, 0)) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LON);
        return 0;
    }
    return 1;
}

int WvDustGeometryStage::ReadLand(WvArrayIDL<float>* land)
{
    if (!m_pGeometry || !IsWindowArray(land))
        return 0;
    int start[2] = {m_start[0], m_start[1]};
    int edge[2] = {m_edge[0], m_edge[1]};
    using namespace WvProductId;
    // The land mask is stored as bytes: read it as such, not into the
    // float array, then widen it.
    const auto* mask =
        m_pGeometry->GetProductDataType(L2P_LANDMASK) == PRODUCT_UINT8
            ? static_cast<const unsigned char*>(m_pGeometry->ReadProductFile(L2P_LANDMASK, start, edge, nullptr, 1))
            : nullptr;
    // Null means either a failed read or a mask not stored as bytes; both are reported under the
    // land mask's name.
    if (!mask) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LANDMASK);
        return 0;
    }
    float* out = land->GetBuffer();
    const bool widened = wvproc::ForEachPixelChunk(land->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            out[p] = mask[p];
    });
    // Dropped from the set only once the loop has finished with mask, and also when the loop did
    // not complete.
    m_pGeometry->RemoveProduct(L2P_LANDMASK);
    return widened ? 1 : 0;
}

// Reads the bytes straight into the caller's array, so there is nothing to widen or remove
// afterwards. The stored type is checked first, because the buffer has room for just one byte per
// pixel.
int WvDustGeometryStage::ReadLand(WvArrayIDL<unsigned char>* land)
{
    if (!m_pGeometry || !IsWindowArray(land))
        return 0;
    int start[2] = {m_start[0], m_start[1]};
    int edge[2] = {m_edge[0], m_edge[1]};
    using namespace WvProductId;
    if (m_pGeometry->GetProductDataType(L2P_LANDMASK) != PRODUCT_UINT8 ||
        !m_pGeometry->ReadProductFile(L2P_LANDMASK, start, edge, land->GetBuffer(), 1)) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LANDMASK);
        return 0;
    }
    return 1;
}

int WvDustGeometryStage::Build(CTime scanTime, WvArrayIDL<float>* keepLat, WvArrayIDL<float>* keepLon,
                               WvArrayIDL<float>* keepLand)
{
    const int w = m_edge[0], h = m_edge[1];
    WvArrayIDL<float> lat, lon, land;
    if (!lat.Create2DForOverwrite(w, h) || !lon.Create2DForOverwrite(w, h) || !land.Create2DForOverwrite(w, h) ||
        !ReadLatLonLand(&lat, &lon, &land) || !MakeAngles(scanTime, lat, lon))
        return 0;
    // The arrays are handed over only if all three destinations are given; otherwise they are
    // freed on return. This comes after the angles are made, so a failure leaves the destinations
    // untouched.
    if (keepLat && keepLon && keepLand) {
        *keepLat = std::move(lat);
        *keepLon = std::move(lon);
        *keepLand = std::move(land);
    }
    return 1;
}

int WvDustGeometryStage::MakeAngles(CTime scanTime, const WvArrayIDL<float>& lat, const WvArrayIDL<float>& lon)
{
    return BeginAngles(scanTime) && MakeAngleRows(lat, lon, 0, m_edge[1]) ? 1 : 0;
}

// Allocates the angle arrays and touches their memory ahead of time. BeginAngles then finds them
// in window shape and keeps them. Their values are unset until MakeAngleRows has covered every
// row.
int WvDustGeometryStage::ReserveAngles()
{
    for (WvArrayIDL<float>* a : {&m_solarZenith, &m_satelliteZenith, &m_relativeAzimuth}) {
        if (!a->Create2DForOverwrite(m_edge[0], m_edge[1]))
            return 0;
        platform::TouchBlock(a->GetBuffer(), static_cast<size_t>(a->GetCount()) * sizeof(float));
    }
    return 1;
}

int WvDustGeometryStage::BeginAngles(CTime scanTime)
{
    // MakeAngleRows derives the sun from this, so all row ranges of a scene share one time.
    m_scene = WvDustGeometry::SceneTime(scanTime);
    const int w = m_edge[0], h = m_edge[1];
    for (WvArrayIDL<float>* a : {&m_solarZenith, &m_satelliteZenith, &m_relativeAzimuth})
        if (!IsWindowArray(a) && !a->Create2DForOverwrite(w, h))
            return 0;
    WvDustLog("Calculate solar angle");
    WvDustLog("Calculate satellite angle");
    return 1;
}

// Fills the angles of rows first to end - 1. lat and lon must have the full window shape, but only
// these rows of them are read, so angles can follow ReadLatLonRows range by range.
int WvDustGeometryStage::MakeAngleRows(const WvArrayIDL<float>& lat, const WvArrayIDL<float>& lon, int first, int end)
{
    if (!IsWindowArray(&lat) || !IsWindowArray(&lon) || !IsWindowArray(&m_solarZenith) ||
        !IsWindowArray(&m_satelliteZenith) || !IsWindowArray(&m_relativeAzimuth) || first < 0 || end > m_edge[1] ||
        first > end)
        return 0;
    // Both directions of a pixel at once: the azimuths live only as long
    // as its relative azimuth takes.
    const WvDustGeometry::Sun sun =
        WvDustGeometry::SunOf(m_scene.month, m_scene.day, m_scene.year, m_scene.decimalHour);
    // All pointers are moved to row first, so p counts from there: with a width of 5 and first =
    // 2, p = 0 is window pixel 10.
    const int64_t at = static_cast<int64_t>(first) * m_edge[0];
    const float* la = lat.GetBuffer() + at;
    const float* lo = lon.GetBuffer() + at;
    float* ts = m_solarZenith.GetBuffer() + at;
    float* tv = m_satelliteZenith.GetBuffer() + at;
    float* phi = m_relativeAzimuth.GetBuffer() + at;
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(end - first) * m_edge[0], [&](int64_t begin, int64_t stop) {
        for (int64_t p = begin; p < stop; ++p)
            WvDustGeometry::AnglesPixel(sun, lo[p], la[p], &ts[p], &tv[p], &phi[p]);
    }) ? 1 : 0;
}

// Keeps the solar zenith, which Reflect still needs for its cosines.
void WvDustGeometryStage::ReleaseViewAngles()
{
    m_satelliteZenith.Free();
    m_relativeAzimuth.Free();
}

void WvDustGeometryStage::Release()
{
    ReleaseViewAngles();
    m_solarZenith.Free();
}

// Bands count from 1 here and from 0 in the set, so band 8 is read as index 7. The result is
// radiance, not yet reflectance.
int WvDustGeometryStage::ReadL1B(int band, WvArrayIDL<float>* out)
{
    if (band < 1 || band > 8 || !m_pL1B || !IsWindowArray(out))
        return 0;
    int start[2] = {m_start[0], m_start[1]};
    int edge[2] = {m_edge[0], m_edge[1]};
    return m_pL1B->ReadProductPhy(out->GetBuffer(), band - 1, start, edge, 0) ? 1 : 0;
}

// The solar zenith is checked before the read, so without it out is left as it was.
int WvDustGeometryStage::ReadL1B(int band, WvArrayIDL<float>* out, float earthSun)
{
    return IsWindowArray(&m_solarZenith) && ReadL1B(band, out) ? Reflect(band, out, earthSun) : 0;
}

int WvDustGeometryStage::Reflect(int band, WvArrayIDL<float>* out, float earthSun)
{
    return Reflect(&band, &out, 1, earthSun);
}

// Replaces each radiance in place by pi * L / cos(solar zenith) / earthSun / f0, so a second call
// on the same array would convert it twice. Every band number and array is checked before the
// first pixel changes.
int WvDustGeometryStage::Reflect(const int* bands, WvArrayIDL<float>* const* radiances, int count, float earthSun)
{
    constexpr int kMost = 8;
    if (count < 1 || count > kMost || !IsWindowArray(&m_solarZenith))
        return 0;
    float* rho[kMost];
    for (int i = 0; i < count; ++i) {
        if (bands[i] < 1 || bands[i] > 8 || !IsWindowArray(radiances[i]))
            return 0;
        rho[i] = radiances[i]->GetBuffer();
    }
    // A radiance at the level-1B fill is missing: its reflectance is NaN,
    // which every later test and mean treats as not there.
    float fill[kMost];
    for (int i = 0; i < count; ++i)
        fill[i] = m_l1bFill[bands[i] - 1];
    const float missing = std::numeric_limits<float>::quiet_NaN();
    const float* ts = m_solarZenith.GetBuffer();
    // The cosines are computed once per chunk and shared by all bands. The buffer relies on a
    // chunk holding at most kPixelChunk pixels.
    return wvproc::ForEachPixelChunk(m_solarZenith.GetCount(), [&](int64_t begin, int64_t end) {
        const int n = static_cast<int>(end - begin);
        float cosines[wvproc::kPixelChunk];
        for (int j = 0; j < n; ++j)
            cosines[j] = std::cos(ts[begin + j] * WvDustGeometry::kDegToRad);
        for (int i = 0; i < count; ++i) {
            // Four pixels a step: the divisions were most of the time, and
            // each lane divides as ReflectanceAt does, in its order.
            float* r = rho[i] + begin;
            const float f0 = WvDustGeometry::kF0[bands[i] - 1];
            int j = 0;
            for (; j + 4 <= n; j += 4) {
                const WvFloats4 l = WvLoad4(r + j);
                const WvFloats4 v = l * WvDustGeometry::kPi / WvLoad4(cosines + j) / earthSun / f0;
                const WvFloats4 kept = l == WvBroadcast(fill[i]) ? WvBroadcast(missing) : v;
                std::memcpy(r + j, &kept, sizeof kept);
            }
            // Takes the pixels left over from the steps of four: with n = 10, the loop above
            // covers 0 to 7 and this one 8 and 9.
            for (; j < n; ++j)
                r[j] = r[j] == fill[i] ? missing : WvDustGeometry::ReflectanceAt(r[j], bands[i], cosines[j], earthSun);
        }
    }) ? 1 : 0;
}
