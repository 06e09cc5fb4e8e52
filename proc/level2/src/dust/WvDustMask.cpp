#include "WvProc/WvDustMask.h"

#include "WvProc/WvDustCorners.h"
#include "WvProc/WvDustGeometry.h"
#include "WvProc/WvDustLog.h"
#include "WvProc/WvPixelLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Surface reflectance of band index b (0..7) at one pixel, its corners set.
float Surface(const WvDustLut& lut, const WvDustCorners& corners, const float* rayleigh, int b, float rho, float ts,
              float tv)
{
    return WvDustGeometry::SurfaceReflectance(rho, corners.At(rayleigh), lut.Coupling(b), lut.Transmittance(b, ts),
                                              lut.Transmittance(b, tv));
}

bool IsImage(const WvArrayIDL<float>* band, int w, int h)
{
    return band && band->GetDimCount() == 2 && band->GetDim(0) == w && band->GetDim(1) == h;
}

// The last window of the 3 x 3 test that lands in cell c along one axis:
// windows start every 2 pixels up to n - 3 and the last written stands;
// -1 when none lands there.
int LastWindow(int c, int n)
{
    for (int at = 3 * c + 2; at >= 3 * c; --at)
        if (at % 2 == 0 && at <= n - 3)
            return at;
    return -1;
}

}  // namespace

int WvDustMask::Make(const WvDustLut& lut, const WvArrayIDL<float>& solarZenith, const WvArrayIDL<float>& satelliteZenith,
                     const WvArrayIDL<float>& relativeAzimuth, const BandReader& readBand,
                     WvArrayIDL<unsigned char>* mask)
{
    m_clouds = m_dusts = 0;
    const int w = solarZenith.GetDim(0), h = solarZenith.GetDim(1);
    const int64_t n = static_cast<int64_t>(w) * h;
    if (!mask || solarZenith.GetDimCount() != 2 || n == 0 || satelliteZenith.GetCount() != n ||
        relativeAzimuth.GetCount() != n || !lut.RayleighSlice(0))
        return 0;
    const float* ts = solarZenith.GetBuffer();
    const float* tv = satelliteZenith.GetBuffer();
    const float* phi = relativeAzimuth.GetBuffer();
    // Every band the tests below read, before any is used.
    const WvArrayIDL<float>* bands[4] = {readBand(8), readBand(3), readBand(1), readBand(5)};
    for (const WvArrayIDL<float>* band : bands)
        if (!IsImage(band, w, h))
            return 0;
    const float* b8 = bands[0]->GetBuffer();
    const float* b3 = bands[1]->GetBuffer();
    const float* b1 = bands[2]->GetBuffer();
    const float* b5 = bands[3]->GetBuffer();
    if (!mask->Create2DForOverwrite(w, h))
        return 0;
    unsigned char* k = mask->GetBuffer();

    // Uniformity of the band-8 surface reflectance, cell by cell: the
    // sample standard deviation of the cell's last window.
    WvDustLog("Calculate std");
    const int cw = w / 3, ch = h / 3;
    const float* ray8 = lut.RayleighSlice(7);
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(cw) * ch, [&](int64_t begin, int64_t end) {
            for (int64_t c = begin; c < end; ++c) {
                const int cx = static_cast<int>(c % cw), cy = static_cast<int>(c / cw);
                const int x = LastWindow(cx, w), y = LastWindow(cy, h);
                bool uniform = false;
                if (x >= 0 && y >= 0) {
                    float v[9];
                    float mean = 0.0f;
                    for (int j = 0; j < 9; ++j) {
                        const int64_t p = (y + j / 3) * static_cast<int64_t>(w) + x + j % 3;
                        WvDustCorners corners;
                        corners.Set(tv[p], phi[p], ts[p]);
                        v[j] = Surface(lut, corners, ray8, 7, b8[p], ts[p], tv[p]);
                        mean += v[j];
                    }
                    mean /= 9.0f;
                    float sum = 0.0f;
                    for (float e : v)
                        sum += (e - mean) * (e - mean);
                    uniform = std::sqrt(sum / 8.0f) <= kUniformity;
                }
                for (int py = 3 * cy; py < 3 * cy + 3; ++py)
                    std::fill_n(k + py * static_cast<int64_t>(w) + 3 * cx, 3, uniform ? 1 : 0);
            }
        }))
        return 0;

    // Pixels no cell covers were never tested; bright band-3 pixels are
    // out; clouds are brighter in band 8 than the heaviest aerosol load,
    // unless the surface reflectance of band 1 is well below band 5 (dust).
    WvDustLog("Calculate cloud mask.");
    const float* heaviest = lut.MergedSlice(WvDustLut::kTauNodes - 1, 7, WvDustLut::kModels - 1);
    const float* ray1 = lut.RayleighSlice(0);
    const float* ray5 = lut.RayleighSlice(4);
    std::atomic<int64_t> clouds{0}, dusts{0};
    if (!wvproc::ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
            int64_t chunkClouds = 0, chunkDusts = 0;
            int x = static_cast<int>(begin % w), y = static_cast<int>(begin / w);
            for (int64_t p = begin; p < end; ++p, ++x) {
                if (x == w) {
                    x = 0;
                    ++y;
                }
                if (x >= 3 * cw || y >= 3 * ch || b3[p] > kBright) {
                    k[p] = 0;
                    continue;
                }
                if (k[p] != 1)
                    continue;
                WvDustCorners corners;
                corners.Set(tv[p], phi[p], ts[p]);
                if (!(b8[p] > corners.At(heaviest)))
                    continue;
                ++chunkClouds;
                const float s1 = Surface(lut, corners, ray1, 0, b1[p], ts[p], tv[p]);
                const float s5 = Surface(lut, corners, ray5, 4, b5[p], ts[p], tv[p]);
                k[p] = s1 / s5 < kDustRatio ? 1 : 0;
                chunkDusts += k[p];
            }
            clouds += chunkClouds;
            dusts += chunkDusts;
        }))
        return 0;
    m_clouds = static_cast<int>(clouds.load());
    m_dusts = static_cast<int>(dusts.load());
    if (m_clouds > 0)
        WvDustLog("The number of clouds : %d", m_clouds);
    if (m_dusts > 0)
        WvDustLog("The number of dusts : %d.", m_dusts);
    return 1;
}
