// Where the pixels are and what they see: positions, sun, satellite, land.
#include "DataSetImpl.h"

#include "FileNames.h"
#include "Parallel.h"
#include "SunAndSatellite.h"

#include "WvHdfEos/WvProjTALV.h"
#include "WvDataSet/WvProductIds.h"

#include <algorithm>
#include <cmath>
#include <ctime>

using namespace dataset;

namespace {

// Marks a pixel without a position. GetLatLonDegree writes it and the angle methods test for it
// with exact equality, which works because the same float constant is stored and compared; a
// caller's own position arrays must use exactly -999 too.
constexpr float kNoValue = -999.0f;

// The auxiliary land-mask file of the auxiliary folder: the L2AUX file of
// the reference time 2000-01-01 00:00:00.
std::string LandMaskFile(const std::string& auxFolder)
{
    return JoinPath(auxFolder, MakeTalvFileName(SUBTYPE_L2AUX, 0, CTime(2000, 1, 1, 0, 0, 0)));
}

}  // namespace

int WvDataSet::GetProjID() const
{
    return m_impl->open ? FileGrid(m_impl->meta).projCode : -1;
}

// Copies the grid definition that FileGrid derives from the metadata; on a null pointer or a
// closed file it returns 0 and leaves the structure untouched.
int WvDataSet::GetProjection(tagHDFPROJ_S* projection) const
{
    const Impl& d = *m_impl;
    if (!projection || !d.open) return 0;
    const WvProjTALV::GridDef def = FileGrid(d.meta);
    projection->projCode = def.projCode;
    projection->zoneCode = def.zoneCode;
    projection->sphereCode = def.sphereCode;
    std::copy(def.projParm, def.projParm + 13, projection->projParm);
    std::copy(def.upLeft, def.upLeft + 2, projection->upLeft);
    std::copy(def.lowRight, def.lowRight + 2, projection->lowRight);
    projection->xDim = static_cast<int32_t>(def.xDim);
    projection->yDim = static_cast<int32_t>(def.yDim);
    return 1;
}

int WvDataSet::GetVertexPT(double* vertex) const
{
    tagHDFPROJ_S projection{};
    if (!vertex || !GetProjection(&projection)) return 0;
    vertex[0] = projection.upLeft[0];
    vertex[1] = projection.upLeft[1];
    vertex[2] = projection.lowRight[0];
    vertex[3] = projection.lowRight[1];
    return 1;
}

// x and y count from the window's corner, so the window start is added before the grid lookup:
// with startX 200, x 5 is grid column 205. On failure lon and lat keep their old values.
int WvDataSet::GetPixel2LLDeg(int x, int y, float& lon, float& lat) const
{
    const Impl& d = *m_impl;
    double lo = 0, la = 0;
    if (!d.open || d.meta.grid ||
        !WvProjTALV::GridToLonLat(d.meta.window.startX + x, d.meta.window.startY + y, lo, la))
        return 0;
    lon = static_cast<float>(lo);
    lat = static_cast<float>(la);
    return 1;
}

// Reverse of GetPixel2LLDeg. Pixel centres lie on whole grid numbers, so adding 0.5 and taking the
// floor picks the nearest: column 10.6 with startX 4 gives 11 - 4 = 7. The floor matters below
// zero, where -0.7 must give -1 and a plain cast would give 0.
int WvDataSet::GetLLDeg2Pixel(int& x, int& y, float lon, float lat) const
{
    const Impl& d = *m_impl;
    double column = 0, row = 0;
    if (!d.open || d.meta.grid || !WvProjTALV::LonLatToGrid(lon, lat, column, row)) return 0;
    // The pixel whose area holds the point; it may lie outside the window.
    x = static_cast<int>(std::floor(column + 0.5)) - d.meta.window.startX;
    y = static_cast<int>(std::floor(row + 0.5)) - d.meta.window.startY;
    return 1;
}

int WvDataSet::GetLLDeg2Meter(float lon, float lat, double& mx, double& my) const
{
    return m_impl->open && !m_impl->meta.grid && WvProjTALV::LonLatToMetre(lon, lat, mx, my) ? 1 : 0;
}

int WvDataSet::GetLatLonDegree(float* lat, float* lon, int* start, int* edge)
{
    Impl& d = *m_impl;
    Block block;
    if (!lat || !lon) return d.Fail("No buffers for latitude and longitude");
    if (d.meta.grid) return d.Fail("The file is not on the system grid");
    if (!d.ResolveBlock(start, edge, block)) return 0;
    const int firstColumn = d.meta.window.startX + block.x;
    const int firstRow = d.meta.window.startY + block.y;
    ParallelRows(block.height, block.width, [&](int rowBegin, int rowEnd) {
        for (int r = rowBegin; r < rowEnd; ++r) {
            // Each row fills its own stretch of the arrays, so the parallel row ranges never write
            // the same element. The cast to size_t comes before the multiplication, which keeps
            // large blocks from overflowing int.
            const std::size_t base = static_cast<std::size_t>(r) * block.width;
            for (int c = 0; c < block.width; ++c) {
                double lo = 0, la = 0;
                const bool placed = WvProjTALV::GridToLonLat(firstColumn + c, firstRow + r, lo, la);
                lon[base + c] = placed ? static_cast<float>(lo) : kNoValue;
                lat[base + c] = placed ? static_cast<float>(la) : kNoValue;
            }
        }
    });
    // Remembered so that the GetSolarPos and GetSatellitePos overloads without a count know how
    // many positions these arrays hold.
    d.geometry = block;
    d.geometrySet = true;
    return 1;
}

namespace {

// Number of positions the overloads without a count go through: the block remembered by
// GetLatLonDegree, or the whole window when none is set. Their arrays must hold at least that many
// elements.
int GeometryCount(const WvDataSet::Impl& d)
{
    if (d.geometrySet) return static_cast<int>(d.geometry.Count());
    return d.open ? d.meta.window.width * d.meta.window.height : 0;
}

}  // namespace

int WvDataSet::GetSolarPos(CTime t, float* lat, float* lon, float* azimuth, float* zenith)
{
    if (!m_impl->open) return m_impl->Fail("No file is open");
    return GetSolarPos(t, lat, lon, azimuth, zenith, GeometryCount(*m_impl));
}

int WvDataSet::GetSolarPos(CTime t, const float* lat, const float* lon, float* azimuth,
                           float* zenith, int count)
{
    Impl& d = *m_impl;
    if (!lat || !lon || (!azimuth && !zenith) || count < 0)
        return d.Fail("No buffers for the solar angles");
    struct tm utc {};
    const time_t seconds = static_cast<time_t>(t.GetTime());
    if (!gmtime_r(&seconds, &utc)) return d.Fail("The time is not representable");
    // One sun position serves all pixels, since they share the time t. DeltaT takes a decimal
    // year: for 2 July 2020 tm_year is 120 and tm_yday 183, giving 2020 + 183 / 365.25, about
    // 2020.5.
    const SunPosition sun = SunAt(JulianDay(t.GetTime()), DeltaT(1900.0 + utc.tm_year + utc.tm_yday / 365.25));
    ParallelRows(count, 1, [&](int first, int last) {
        for (int k = first; k < last; ++k) {
            double z = kNoValue, a = kNoValue;
            // For a pixel without a position SunAngles is skipped and both angles stay at
            // kNoValue.
            if (lat[k] != kNoValue && lon[k] != kNoValue) SunAngles(sun, lat[k], lon[k], z, a);
            if (zenith) zenith[k] = static_cast<float>(z);
            if (azimuth) azimuth[k] = static_cast<float>(a);
        }
    });
    return 1;
}

int WvDataSet::GetSatellitePos(float* lat, float* lon, float* azimuth, float* elevation, float* zenith)
{
    if (!m_impl->open) return m_impl->Fail("No file is open");
    return GetSatellitePos(lat, lon, azimuth, elevation, zenith, GeometryCount(*m_impl));
}

int WvDataSet::GetSatellitePos(const float* lat, const float* lon, float* azimuth,
                               float* elevation, float* zenith, int count)
{
    Impl& d = *m_impl;
    if (!lat || !lon || (!azimuth && !elevation && !zenith) || count < 0)
        return d.Fail("No buffers for the satellite angles");
    ParallelRows(count, 1, [&](int first, int last) {
        for (int k = first; k < last; ++k) {
            const bool placed = lat[k] != kNoValue && lon[k] != kNoValue;
            double z = 0, a = 0;
            if (placed) SatelliteAngles(lat[k], lon[k], z, a);
            if (zenith) zenith[k] = placed ? static_cast<float>(z) : kNoValue;
            // Elevation is the complement of the zenith angle, so a zenith of 30 degrees gives 60.
            if (elevation) elevation[k] = placed ? static_cast<float>(90.0 - z) : kNoValue;
            if (azimuth) azimuth[k] = placed ? static_cast<float>(a) : kNoValue;
        }
    });
    return 1;
}

int WvDataSet::GetLandMask(unsigned char* buffer, const CString& auxFolder, int* start, int* edge)
{
    Impl& d = *m_impl;
    Block block;
    if (!buffer) return d.Fail("No buffer for the land mask");
    if (!d.ResolveBlock(start, edge, block)) return 0;
    if (auxFolder.IsEmpty()) return d.Fail("No auxiliary folder for the land mask");
    const std::string path = LandMaskFile(auxFolder.str());
    Metadata aux;
    std::string error;
    if (!ReadMetadata(path, DATASET_L2, SUBTYPE_L2AUX, aux, error)) return d.FailText("Land mask: " + error);
    // Only the first image is looked at; it must be the land mask and hold unsigned bytes, because
    // its values go straight into the caller's byte buffer.
    const ImageEntry* mask = aux.images.empty() || aux.images.front().info.id != WvProductId::L2AUX_LANDMASK ? nullptr : &aux.images.front();
    if (!mask || mask->info.dataType != kUInt8) return d.Fail("%s holds no land mask", path.c_str());
    // The block in the land-mask file's own window.
    Block there = block;
    // Both windows start somewhere on the same grid, so the difference of their starts turns one
    // offset into the other: block.x 10, window start 200 and mask start 50 give 160.
    there.x += d.meta.window.startX - aux.window.startX;
    there.y += d.meta.window.startY - aux.window.startY;
    if (there.x < 0 || there.y < 0 || there.x + there.width > aux.window.width ||
        there.y + there.height > aux.window.height)
        return d.Fail("%s does not cover the window", path.c_str());
    return d.ReadBlock(path, *mask, there, buffer) ? 1 : 0;
}
