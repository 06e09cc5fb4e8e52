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

// Surface for four pixels, each lane as Surface.
WvFloats4 Surface4(const WvDustLut& lut, const WvDustCorners4& corners, const float* rayleigh, int b,
                   WvFloats4 rho, WvFloats4 ts, WvFloats4 tv)
{
    const WvFloats4 path = rho - corners.At(rayleigh);
    return path / (path * lut.Coupling(b) + lut.Transmittance(b, ts) * lut.Transmittance(b, tv));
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

// The geometry and the four bands the tests read, one value per pixel of a
// w x h image.
struct MaskInputs {
    const WvDustLut& lut;
    const float* ts;
    const float* tv;
    const float* phi;
    const float* b8;
    const float* b3;
    const float* b1;
    const float* b5;
    int w;
    int h;
};

// Uniformity of the band-8 surface reflectance of cell (cx, cy): the sample
// standard deviation of its last window at most kUniformity, over the
// window's pixels whose radiance is there (a missing one is NaN); false for
// a cell without a window or with fewer than two such pixels.
bool UniformCell(const MaskInputs& in, int cx, int cy)
{
    const int x = LastWindow(cx, in.w), y = LastWindow(cy, in.h);
    if (x < 0 || y < 0)
        return false;
    const float* ray8 = in.lut.RayleighSlice(7);
    float v[9];
    int n = 0;
    float mean = 0.0f;
    for (int j = 0; j < 9; ++j) {
        const int64_t p = (y + j / 3) * static_cast<int64_t>(in.w) + x + j % 3;
        if (std::isnan(in.b8[p]))
            continue;
        WvDustCorners corners;
        corners.Set(in.tv[p], in.phi[p], in.ts[p]);
        v[n] = Surface(in.lut, corners, ray8, 7, in.b8[p], in.ts[p], in.tv[p]);
        mean += v[n++];
    }
    if (n < 2)
        return false;
    mean /= static_cast<float>(n);
    float sum = 0.0f;
    for (int j = 0; j < n; ++j)
        sum += (v[j] - mean) * (v[j] - mean);
    return std::sqrt(sum / static_cast<float>(n - 1)) <= WvDustMask::kUniformity;
}

// UniformCell for cells c..c+3 at once, bit for bit; a window with a
// missing value goes to UniformCell.
void UniformCells4(const MaskInputs& in, int64_t c, int cw, bool uniform[4])
{
    const float* ray8 = in.lut.RayleighSlice(7);
    int64_t first[4];  // the window's first pixel; 0 for a cell without one
    bool window[4];
    for (int l = 0; l < 4; ++l) {
        const int x = LastWindow(static_cast<int>((c + l) % cw), in.w);
        const int y = LastWindow(static_cast<int>((c + l) / cw), in.h);
        window[l] = x >= 0 && y >= 0;
        first[l] = window[l] ? y * static_cast<int64_t>(in.w) + x : 0;
    }
    WvFloats4 v[9];
    WvFloats4 mean = WvBroadcast(0.0f);
    for (int j = 0; j < 9; ++j) {
        const int64_t at = (j / 3) * static_cast<int64_t>(in.w) + j % 3;
        int64_t p[4];
        for (int l = 0; l < 4; ++l)
            p[l] = window[l] ? first[l] + at : 0;
        const WvFloats4 tv4 = {in.tv[p[0]], in.tv[p[1]], in.tv[p[2]], in.tv[p[3]]};
        const WvFloats4 ts4 = {in.ts[p[0]], in.ts[p[1]], in.ts[p[2]], in.ts[p[3]]};
        WvDustCorners4 corners;
        corners.Set(tv4, WvFloats4{in.phi[p[0]], in.phi[p[1]], in.phi[p[2]], in.phi[p[3]]}, ts4);
        v[j] = Surface4(in.lut, corners, ray8, 7, WvFloats4{in.b8[p[0]], in.b8[p[1]], in.b8[p[2]], in.b8[p[3]]}, ts4,
                        tv4);
        mean += v[j];
    }
    mean /= 9.0f;
    WvFloats4 sum = WvBroadcast(0.0f);
    for (const WvFloats4& e : v)
        sum += (e - mean) * (e - mean);
    const WvFloats4 variance = sum / 8.0f;
    for (int l = 0; l < 4; ++l) {
        // A window with a missing radiance is judged on the pixels it has.
        if (window[l] && std::isnan(variance[l]))
            uniform[l] = UniformCell(in, static_cast<int>((c + l) % cw), static_cast<int>((c + l) / cw));
        else
            uniform[l] = window[l] && std::sqrt(variance[l]) <= WvDustMask::kUniformity;
    }
}

// Marks the pixels of every uniform 3 x 3 cell 1 and the others 0, cells
// four at a time, the last of a chunk one at a time. False when stopped.
bool MarkUniformCells(const MaskInputs& in, unsigned char* k)
{
    const int cw = in.w / 3, ch = in.h / 3;
    const auto mark = [&](int64_t c, bool uniform) {
        const int cx = static_cast<int>(c % cw), cy = static_cast<int>(c / cw);
        for (int py = 3 * cy; py < 3 * cy + 3; ++py)
            std::fill_n(k + py * static_cast<int64_t>(in.w) + 3 * cx, 3, uniform ? 1 : 0);
    };
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(cw) * ch, [&](int64_t begin, int64_t end) {
        int64_t c = begin;
        for (; c + 4 <= end; c += 4) {
            bool uniform[4];
            UniformCells4(in, c, cw, uniform);
            for (int l = 0; l < 4; ++l)
                mark(c + l, uniform[l]);
        }
        for (; c < end; ++c)
            mark(c, UniformCell(in, static_cast<int>(c % cw), static_cast<int>(c / cw)));
    });
}

// Pixels no cell covers were never tested; bright band-3 pixels are out;
// clouds are brighter in band 8 than the heaviest aerosol load, unless the
// surface reflectance of band 1 is well below band 5 (dust). Counts the
// clouds and the dusts among them; false when stopped.
bool MarkClouds(const MaskInputs& in, unsigned char* k, int64_t* cloudCount, int64_t* dustCount)
{
    const int w = in.w, cw = in.w / 3, ch = in.h / 3;
    const WvDustLut& lut = in.lut;
    const float *ts = in.ts, *tv = in.tv, *phi = in.phi, *b8 = in.b8, *b3 = in.b3, *b1 = in.b1, *b5 = in.b5;
    const float* heaviest = lut.MergedSlice(WvDustLut::kTauNodes - 1, 7, WvDustLut::kModels - 1);
    const float* ray1 = lut.RayleighSlice(0);
    const float* ray5 = lut.RayleighSlice(4);
    std::atomic<int64_t> clouds{0}, dusts{0};
    const bool done = wvproc::ForEachPixelChunk(static_cast<int64_t>(w) * in.h, [&](int64_t begin, int64_t end) {
        int64_t chunkClouds = 0, chunkDusts = 0;
        int x = static_cast<int>(begin % w), y = static_cast<int>(begin / w);
        // Whether pixel p is tested further; the pixels no cell covers, the
        // bright ones and those missing a band the tests read leave the mask
        // here.
        const auto tested = [&](int64_t p) {
            const bool out = x >= 3 * cw || y >= 3 * ch || !(b3[p] <= WvDustMask::kBright) || std::isnan(b8[p]) ||
                             std::isnan(b1[p]) || std::isnan(b5[p]);
            if (out)
                k[p] = 0;
            if (++x == w) {
                x = 0;
                ++y;
            }
            return !out && k[p] == 1;
        };
        int64_t p = begin;
        // Four pixels at a time where one of them is tested, the last of a
        // chunk one at a time.
        for (; p + 4 <= end; p += 4) {
            bool test[4];
            bool any = false;
            for (int l = 0; l < 4; ++l)
                any |= test[l] = tested(p + l);
            if (!any)
                continue;
            const WvFloats4 ts4 = WvLoad4(ts + p), tv4 = WvLoad4(tv + p);
            WvDustCorners4 corners;
            corners.Set(tv4, WvLoad4(phi + p), ts4);
            const WvInts4 bright = WvLoad4(b8 + p) > corners.At(heaviest);
            bool cloud[4];
            bool anyCloud = false;
            for (int l = 0; l < 4; ++l)
                anyCloud |= cloud[l] = test[l] && bright[l];
            if (!anyCloud)
                continue;
            const WvFloats4 ratio = Surface4(lut, corners, ray1, 0, WvLoad4(b1 + p), ts4, tv4) /
                                    Surface4(lut, corners, ray5, 4, WvLoad4(b5 + p), ts4, tv4);
            for (int l = 0; l < 4; ++l) {
                if (!cloud[l])
                    continue;
                ++chunkClouds;
                k[p + l] = ratio[l] < WvDustMask::kDustRatio ? 1 : 0;
                chunkDusts += k[p + l];
            }
        }
        for (; p < end; ++p) {
            if (!tested(p))
                continue;
            WvDustCorners corners;
            corners.Set(tv[p], phi[p], ts[p]);
            if (!(b8[p] > corners.At(heaviest)))
                continue;
            ++chunkClouds;
            const float s1 = Surface(lut, corners, ray1, 0, b1[p], ts[p], tv[p]);
            const float s5 = Surface(lut, corners, ray5, 4, b5[p], ts[p], tv[p]);
            k[p] = s1 / s5 < WvDustMask::kDustRatio ? 1 : 0;
            chunkDusts += k[p];
        }
        clouds += chunkClouds;
        dusts += chunkDusts;
    });
    *cloudCount = clouds.load();
    *dustCount = dusts.load();
    return done;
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
    // Every band the tests read, before any is used.
    const WvArrayIDL<float>* bands[4] = {readBand(8), readBand(3), readBand(1), readBand(5)};
    for (const WvArrayIDL<float>* band : bands)
        if (!IsImage(band, w, h))
            return 0;
    if (!mask->Create2DForOverwrite(w, h))
        return 0;
    const MaskInputs in{lut,
                        solarZenith.GetBuffer(),
                        satelliteZenith.GetBuffer(),
                        relativeAzimuth.GetBuffer(),
                        bands[0]->GetBuffer(),
                        bands[1]->GetBuffer(),
                        bands[2]->GetBuffer(),
                        bands[3]->GetBuffer(),
                        w,
                        h};
    unsigned char* k = mask->GetBuffer();

    WvDustLog("Calculate std");
    if (!MarkUniformCells(in, k))
        return 0;
    WvDustLog("Calculate cloud mask.");
    int64_t clouds = 0, dusts = 0;
    if (!MarkClouds(in, k, &clouds, &dusts))
        return 0;
    m_clouds = static_cast<int>(clouds);
    m_dusts = static_cast<int>(dusts);
    if (m_clouds > 0)
        WvDustLog("The number of clouds : %d", m_clouds);
    if (m_dusts > 0)
        WvDustLog("The number of dusts : %d.", m_dusts);
    return 1;
}

int WvDustMask::DropMissing(const WvArrayIDL<float>* const bands[WvDustLut::kBands], WvArrayIDL<unsigned char>* mask)
{
    if (!mask || !mask->IsValid())
        return 0;
    const float* rho[WvDustLut::kBands];
    for (int b = 0; b < WvDustLut::kBands; ++b) {
        if (!IsImage(bands[b], mask->GetDim(0), mask->GetDim(1)))
            return 0;
        rho[b] = bands[b]->GetBuffer();
    }
    unsigned char* k = mask->GetBuffer();
    return wvproc::ForEachPixelChunk(mask->GetCount(), [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p) {
            if (k[p] != 1)
                continue;
            for (const float* band : rho)
                if (std::isnan(band[p]))
                    k[p] = 0;
        }
    }) ? 1 : 0;
}
