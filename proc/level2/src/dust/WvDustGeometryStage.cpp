#include "WvProc/WvDustGeometryStage.h"

#include "WvProc/WvDustLog.h"
#include "WvProc/WvPixelLoop.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace {

// A worker's longitude terms of each column and latitude terms of the last
// row, kept while the next pixel has the same value (bit for bit, so that
// the angles are those of the pixel's own terms).
class TermCache {
public:
    explicit TermCache(int width) : m_columns(new (std::nothrow) Column[static_cast<size_t>(width)]) {}

    const WvDustGeometry::LonTerms& Lon(const WvDustGeometry::Sun& sun, int x, float lon)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(lon);
        Column& c = m_columns ? m_columns[x] : m_single;
        if (!c.made || c.bits != bits) {
            c.terms = WvDustGeometry::LonTermsOf(sun, lon);
            c.bits = bits;
            c.made = true;
        }
        return c.terms;
    }
    const WvDustGeometry::LatTerms& Lat(float lat)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(lat);
        if (!m_latMade || m_latBits != bits) {
            m_lat = WvDustGeometry::LatTermsOf(lat);
            m_latBits = bits;
            m_latMade = true;
        }
        return m_lat;
    }

private:
    struct Column {
        WvDustGeometry::LonTerms terms;
        uint32_t bits = 0;
        bool made = false;
    };
    std::unique_ptr<Column[]> m_columns;  // null without memory: one entry serves every column
    Column m_single;
    WvDustGeometry::LatTerms m_lat;
    uint32_t m_latBits = 0;
    bool m_latMade = false;
};

}  // namespace

WvDustGeometryStage::WvDustGeometryStage(WvDataSetL1B* l1b, WvDataSetL2* geometry, const int* start, const int* edge)
    : m_pL1B(l1b), m_pGeometry(geometry), m_start{start[0], start[1]}, m_edge{edge[0], edge[1]}
{
}

bool WvDustGeometryStage::IsWindowArray(const WvArrayIDL<float>* a) const
{
    return a && a->IsValid() && a->GetDimCount() == 2 && a->GetDim(0) == m_edge[0] && a->GetDim(1) == m_edge[1];
}

int WvDustGeometryStage::ReadLatLonLand(WvArrayIDL<float>* lat, WvArrayIDL<float>* lon, WvArrayIDL<float>* land)
{
    m_missing.Empty();
    if (!m_pGeometry || !IsWindowArray(lat) || !IsWindowArray(lon) || !IsWindowArray(land))
        return 0;
    int start[2] = {m_start[0], m_start[1]};
    int edge[2] = {m_edge[0], m_edge[1]};
    using namespace WvProductId;
    if (!m_pGeometry->ReadProductFile(L2P_LAT, start, edge, lat->GetBuffer(), 0)) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LAT);
        return 0;
    }
    if (!m_pGeometry->ReadProductFile(L2P_LON, start, edge, lon->GetBuffer(), 0)) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LON);
        return 0;
    }
    // The land mask is stored as bytes: read it as such, not into the
    // float array, then widen it.
    const auto* mask =
        m_pGeometry->GetProductDataType(L2P_LANDMASK) == PRODUCT_UINT8
            ? static_cast<const unsigned char*>(m_pGeometry->ReadProductFile(L2P_LANDMASK, start, edge, nullptr, 1))
            : nullptr;
    if (!mask) {
        m_missing = ReportName(SUBTYPE_L2P, L2P_LANDMASK);
        return 0;
    }
    float* out = land->GetBuffer();
    const bool widened = wvproc::ForEachPixelChunk(land->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            out[p] = mask[p];
    });
    m_pGeometry->RemoveProduct(L2P_LANDMASK);
    return widened ? 1 : 0;
}

int WvDustGeometryStage::Build(CTime scanTime, WvArrayIDL<float>* keepLat, WvArrayIDL<float>* keepLon,
                               WvArrayIDL<float>* keepLand)
{
    const int w = m_edge[0], h = m_edge[1];
    WvArrayIDL<float> lat, lon, land;
    if (!lat.Create2DForOverwrite(w, h) || !lon.Create2DForOverwrite(w, h) || !land.Create2DForOverwrite(w, h) ||
        !ReadLatLonLand(&lat, &lon, &land) || !MakeAngles(scanTime, lat, lon))
        return 0;
    if (keepLat && keepLon && keepLand) {
        *keepLat = std::move(lat);
        *keepLon = std::move(lon);
        *keepLand = std::move(land);
    }
    return 1;
}

int WvDustGeometryStage::MakeAngles(CTime scanTime, const WvArrayIDL<float>& lat, const WvArrayIDL<float>& lon)
{
    m_scene = WvDustGeometry::SceneTime(scanTime);
    const int w = m_edge[0], h = m_edge[1];
    if (!IsWindowArray(&lat) || !IsWindowArray(&lon) || !m_solarZenith.Create2DForOverwrite(w, h) ||
        !m_satelliteZenith.Create2DForOverwrite(w, h) || !m_relativeAzimuth.Create2DForOverwrite(w, h))
        return 0;
    // Both directions of a pixel at once: the azimuths live only as long
    // as its relative azimuth takes.
    WvDustLog("Calculate solar angle");
    WvDustLog("Calculate satellite angle");
    const WvDustGeometry::Sun sun =
        WvDustGeometry::SunOf(m_scene.month, m_scene.day, m_scene.year, m_scene.decimalHour);
    const float* la = lat.GetBuffer();
    const float* lo = lon.GetBuffer();
    float* ts = m_solarZenith.GetBuffer();
    float* tv = m_satelliteZenith.GetBuffer();
    float* phi = m_relativeAzimuth.GetBuffer();
    return wvproc::ForEachPixelChunkKeeping(
               m_solarZenith.GetCount(), [w] { return TermCache(w); },
               [&](TermCache& cache, int64_t begin, int64_t end) {
                   int x = static_cast<int>(begin % w);
                   for (int64_t p = begin; p < end; ++p, ++x) {
                       if (x == w)
                           x = 0;
                       const WvDustGeometry::LonTerms& lonTerms = cache.Lon(sun, x, lo[p]);
                       const WvDustGeometry::LatTerms& latTerms = cache.Lat(la[p]);
                       float solarAzimuth, satelliteAzimuth;
                       WvDustGeometry::SolarPixel(sun, lonTerms, latTerms, &ts[p], &solarAzimuth);
                       WvDustGeometry::SatellitePixel(lonTerms, latTerms, &satelliteAzimuth, &tv[p]);
                       phi[p] = WvDustGeometry::RelativeAzimuth(solarAzimuth, satelliteAzimuth);
                   }
               })
               ? 1
               : 0;
}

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

int WvDustGeometryStage::ReadL1B(int band, WvArrayIDL<float>* out)
{
    if (band < 1 || band > 8 || !m_pL1B || !IsWindowArray(out))
        return 0;
    int start[2] = {m_start[0], m_start[1]};
    int edge[2] = {m_edge[0], m_edge[1]};
    return m_pL1B->ReadProductPhy(out->GetBuffer(), band - 1, start, edge, 0) ? 1 : 0;
}

int WvDustGeometryStage::ReadL1B(int band, WvArrayIDL<float>* out, float earthSun)
{
    return IsWindowArray(&m_solarZenith) && ReadL1B(band, out) ? Reflect(band, out, earthSun) : 0;
}

int WvDustGeometryStage::Reflect(int band, WvArrayIDL<float>* out, float earthSun)
{
    if (band < 1 || band > 8 || !IsWindowArray(&m_solarZenith) || !IsWindowArray(out))
        return 0;
    float* rho = out->GetBuffer();
    const float* ts = m_solarZenith.GetBuffer();
    return wvproc::ForEachPixelChunk(out->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            rho[p] = WvDustGeometry::Reflectance(rho[p], band, ts[p], earthSun);
    }) ? 1 : 0;
}
