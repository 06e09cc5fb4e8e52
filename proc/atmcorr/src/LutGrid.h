// The geometry grid shared by the Rayleigh and aerosol tables: cosine of
// the solar zenith (10 nodes 0.1..1), cosine of the view zenith (10 nodes)
// and relative azimuth (19 nodes 0..180 degrees), band fastest.
#pragma once

#include "WvUtil/WvImager.h"

#include <cmath>

namespace atmcorr {

constexpr int kSolarNodes = 10;
constexpr int kViewNodes = 10;
constexpr int kAzimuthNodes = 19;
constexpr int kBands = WvImager::kBandCount;
constexpr int kTableSize = kSolarNodes * kViewNodes * kAzimuthNodes * kBands;  // 15200

constexpr int TableIndex(int band, int i, int j, int k)
{
    return band + kBands * (k + kAzimuthNodes * (j + kViewNodes * i));
}

// Distances in the table from a node to the next one along each axis.
constexpr int kSolarStride = TableIndex(0, 1, 0, 0);
constexpr int kViewStride = TableIndex(0, 0, 1, 0);
constexpr int kAzimuthStride = TableIndex(0, 0, 0, 1);

// The cell of one geometry: its lower corner and the weights of the upper
// nodes. A cosine between 0 and the first node stays in the first cell with
// a negative weight, a linear extrapolation from the first two nodes; other
// cosines are held to 0..1 and the azimuth folded into 0..180 degrees first,
// so an index never leaves the table whatever the geometry files hold. A geometry on the last node of an axis takes the
// cell below with weight 1, which gives that node's value exactly; so every
// cell is one node wide and its corners lie at fixed strides.
struct LutCell {
    int base;  // table index of band 0 at the lower corner
    float ts, tv, ta;

    LutCell(float mu0, float mu, float phi)
    {
        const float s = ClampCosine(mu0);
        const float v = ClampCosine(mu);
        const float a = FoldAzimuth(phi);
        const int i0 = Lower(10.0 * s - 1.0, kSolarNodes);
        const int j0 = Lower(10.0 * v - 1.0, kViewNodes);
        const int k0 = Lower(a / 10.0, kAzimuthNodes);
        ts = (s - CosineNode(i0)) / (CosineNode(i0 + 1) - CosineNode(i0));
        tv = (v - CosineNode(j0)) / (CosineNode(j0 + 1) - CosineNode(j0));
        ta = (a - AzimuthNode(k0)) / (AzimuthNode(k0 + 1) - AzimuthNode(k0));
        base = TableIndex(0, i0, j0, k0);
    }

    // Trilinear interpolation of one band, azimuth first, then view, then
    // solar, with single-precision intermediates.
    float Interpolate(const float* table, int band) const
    {
        const float* t = table + base + band;
        const float c00 = Mix(t[0], t[kAzimuthStride], ta);
        const float c01 = Mix(t[kViewStride], t[kViewStride + kAzimuthStride], ta);
        const float c10 = Mix(t[kSolarStride], t[kSolarStride + kAzimuthStride], ta);
        const float c11 = Mix(t[kSolarStride + kViewStride], t[kSolarStride + kViewStride + kAzimuthStride], ta);
        return Mix(Mix(c00, c01, tv), Mix(c10, c11, tv), ts);
    }

    // The same for all eight bands at once (the band is the table's
    // fastest axis, so the corners are eight contiguous values each).
    void InterpolateBands(const float* table, float out[kBands]) const
    {
        for (int b = 0; b < kBands; ++b)
            out[b] = Interpolate(table, b);
    }

    // The eight corners as table offsets of band 0 and their weights, for
    // interpolating many values at one geometry in double precision.
    void Corners(int offset[8], double weight[8]) const
    {
        const double ws[2] = {1.0 - ts, ts}, wv[2] = {1.0 - tv, tv}, wa[2] = {1.0 - ta, ta};
        for (int c = 0; c < 8; ++c) {
            const int s = c >> 2, v = (c >> 1) & 1, a = c & 1;
            offset[c] = base + s * kSolarStride + v * kViewStride + a * kAzimuthStride;
            weight[c] = ws[s] * wv[v] * wa[a];
        }
    }

    static float CosineNode(int n) { return 0.1f * static_cast<float>(n + 1); }
    static float AzimuthNode(int n) { return 10.0f * static_cast<float>(n); }

    // Below 0 (or not a number) the extrapolation stops at its end, 0.
    static float ClampCosine(float c)
    {
        if (!(c >= 0.0f))
            return 0.0f;
        return c > 1.0f ? 1.0f : c;
    }

    static float FoldAzimuth(float phi)
    {
        float a = std::fabs(phi);
        if (!(a <= 180.0f)) {  // rare: beyond half a turn, or not a number
            if (!std::isfinite(a))
                return 0.0f;
            if (a >= 360.0f)
                a = std::fmod(a, 360.0f);
            if (a > 180.0f)
                a = 360.0f - a;
        }
        return a;
    }

private:
    // Truncation toward zero (so -1 < x < 0 gives the first cell), held to the
    // cells of the axis; x >= -1 here.
    static int Lower(double x, int nodes)
    {
        const int n = static_cast<int>(x);
        return n < 0 ? 0 : (n > nodes - 2 ? nodes - 2 : n);
    }
    static float Mix(float a, float b, float t) { return (1.0f - t) * a + t * b; }
};

}  // namespace atmcorr
