#include "WvProc/WvDustMask.h"

#include "WvProc/WvDustCorners.h"
#include "WvProc/WvDustGeometry.h"
#include "WvProc/WvDustLog.h"
#include "WvProc/WvPixelLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr unsigned char kCandidate = 2;  // usable so far and brighter than the heaviest aerosol

// Surface reflectance of band index b (0..7) at one pixel.
float Surface(const WvDustLut& lut, const float* rayleigh, int b, float rho, float ts, float tv, float phi)
{
    WvDustCorners corners;
    corners.Set(tv, phi, ts);
    return WvDustGeometry::SurfaceReflectance(rho, corners.At(rayleigh), lut.Coupling(b), lut.Transmittance(b, ts),
                                              lut.Transmittance(b, tv));
}

bool IsImage(const WvArrayIDL<float>* band, int w, int h)
{
    return band && band->GetDimCount() == 2 && band->GetDim(0) == w && band->GetDim(1) == h;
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

    // Band-8 surface reflectance.
    const WvArrayIDL<float>* band8 = readBand(8);
    WvArrayIDL<float> rho;
    if (!IsImage(band8, w, h) || !rho.Create2D(w, h))
        return 0;
    float* r = rho.GetBuffer();
    const float* toa8 = band8->GetBuffer();
    const float* ray8 = lut.RayleighSlice(7);
    if (!wvproc::ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                r[p] = Surface(lut, ray8, 7, toa8[p], ts[p], tv[p], phi[p]);
        }))
        return 0;

    WvDustLog("Calculate std");
    WvArrayIDL<float> uniformity;
    const int cw = w / 3, ch = h / 3;
    if (cw > 0 && ch > 0) {
        if (!uniformity.Create2D(cw, ch))
            return 0;
        float* u = uniformity.GetBuffer();
        for (int i = 0; i < uniformity.GetCount(); ++i)
            u[i] = std::numeric_limits<float>::infinity();
        for (int y = 0; y <= h - 3; y += 2) {
            for (int x = 0; x <= w - 3; x += 2) {
                float v[9];
                float mean = 0.0f;
                for (int k = 0; k < 9; ++k) {
                    v[k] = r[(y + k / 3) * static_cast<int64_t>(w) + x + k % 3];
                    mean += v[k];
                }
                mean /= 9.0f;
                float sum = 0.0f;
                for (float e : v)
                    sum += (e - mean) * (e - mean);
                uniformity.Set2D(std::sqrt(sum / 8.0f), x / 3, y / 3);
            }
        }
    }
    rho.Free();

    WvDustLog("Calculate cloud mask.");
    if (!mask->Create2D(w, h))
        return 0;
    unsigned char* k = mask->GetBuffer();
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx)
            if (uniformity.Get2D(cx, cy) <= kUniformity)
                for (int y = 3 * cy; y < 3 * cy + 3; ++y)
                    for (int x = 3 * cx; x < 3 * cx + 3; ++x)
                        k[y * static_cast<int64_t>(w) + x] = 1;
    uniformity.Free();

    const WvArrayIDL<float>* band3 = readBand(3);
    if (!IsImage(band3, w, h))
        return 0;
    const float* b3 = band3->GetBuffer();
    int64_t usable = 0;
    for (int64_t p = 0; p < n; ++p) {
        if (b3[p] > kBright)
            k[p] = 0;
        usable += k[p];
    }
    if (usable == 0)
        return 1;

    // Clouds: brighter in band 8 than the heaviest aerosol load.
    band8 = readBand(8);
    if (!IsImage(band8, w, h))
        return 0;
    const float* b8 = band8->GetBuffer();
    const float* heaviest = lut.MergedSlice(WvDustLut::kTauNodes - 1, 7, WvDustLut::kModels - 1);
    if (!wvproc::ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p) {
                if (k[p] != 1)
                    continue;
                WvDustCorners corners;
                corners.Set(tv[p], phi[p], ts[p]);
                if (b8[p] > corners.At(heaviest))
                    k[p] = kCandidate;
            }
        }))
        return 0;
    const int64_t count = std::count(k, k + n, kCandidate);
    std::vector<int64_t> candidates;
    try {
        candidates.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        WvDustLog("Memory Allocation failed. [buffer length = %lld]", static_cast<long long>(count * 8));
        return 0;
    }
    for (int64_t p = 0; p < n; ++p) {
        if (k[p] == kCandidate) {
            candidates.push_back(p);
            k[p] = 0;
        }
    }
    if (candidates.empty())
        return 1;
    m_clouds = static_cast<int>(candidates.size());
    WvDustLog("The number of clouds : %d", m_clouds);

    // Dust among the clouds: surface reflectance of band 1 well below band 5.
    std::vector<float> surface1;
    try {
        surface1.resize(candidates.size());
    } catch (const std::bad_alloc&) {
        WvDustLog("Memory Allocation failed. [buffer length = %lld]", static_cast<long long>(candidates.size() * 4));
        return 0;
    }
    const WvArrayIDL<float>* band1 = readBand(1);
    if (!IsImage(band1, w, h))
        return 0;
    const float* ray1 = lut.RayleighSlice(0);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int64_t p = candidates[i];
        surface1[i] = Surface(lut, ray1, 0, band1->GetBuffer()[p], ts[p], tv[p], phi[p]);
    }
    const WvArrayIDL<float>* band5 = readBand(5);
    if (!IsImage(band5, w, h))
        return 0;
    const float* ray5 = lut.RayleighSlice(4);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int64_t p = candidates[i];
        const float s5 = Surface(lut, ray5, 4, band5->GetBuffer()[p], ts[p], tv[p], phi[p]);
        if (surface1[i] / s5 < kDustRatio) {
            k[p] = 1;
            ++m_dusts;
        }
    }
    if (m_dusts > 0)
        WvDustLog("The number of dusts : %d.", m_dusts);
    return 1;
}
