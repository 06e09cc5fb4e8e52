// The eight corners and weights of a trilinear interpolation in an
// 8 x 19 x 8 table slice (satellite zenith, relative azimuth, solar
// zenith), worked out once per pixel or cell and then applied to every
// slice the retrieval needs. Same nodes, clamping and weights as
// WvArrayIDL::IDLInterpolate_3 on a slice; a NaN angle gives NaN.
//
// WvDustCorners4 does the same for four pixels or cells at once, each lane
// by the very IEEE operations, in the same order, of the one-at-a-time
// form, so each lane gives its bits: the loops over every pixel spent most
// of their time here.
#pragma once

#include "WvProc/WvDustLanes.h"
#include "WvProc/WvDustLut.h"

#include <cmath>

struct WvDustCorners {
    int offset[8];
    float weight[8];
    bool nan;

    // Angles in degrees.
    void Set(float satZenith, float relAzimuth, float solZenith)
    {
        nan = std::isnan(satZenith) || std::isnan(relAzimuth) || std::isnan(solZenith);
        int lo[3], hi[3];
        float w[3];
        const float c[3] = {satZenith / 10.0f, relAzimuth / 10.0f, solZenith / 10.0f};
        const int d[3] = {WvDustLut::kZeniths, WvDustLut::kAzimuths, WvDustLut::kZeniths};
        for (int k = 0; k < 3; ++k) {
            float v = nan ? 0.0f : c[k];
            if (v < 0.0f)
                v = 0.0f;
            if (v >= static_cast<float>(d[k]))
                v = static_cast<float>(d[k] - 1);
            lo[k] = static_cast<int>(v);
            hi[k] = lo[k] + 1 < d[k] ? lo[k] + 1 : d[k] - 1;
            w[k] = v - static_cast<float>(lo[k]);
        }
        for (int n = 0; n < 8; ++n) {
            const int x = n & 1 ? hi[0] : lo[0], y = n & 2 ? hi[1] : lo[1], z = n & 4 ? hi[2] : lo[2];
            offset[n] = x + d[0] * (y + d[1] * z);
            weight[n] = (n & 1 ? w[0] : 1.0f - w[0]) * (n & 2 ? w[1] : 1.0f - w[1]) * (n & 4 ? w[2] : 1.0f - w[2]);
        }
    }

    // The value in a slice laid out as the tables are (first index fastest).
    float At(const float* slice) const
    {
        if (nan)
            return std::nanf("");
        float v = 0.0f;
        for (int n = 0; n < 8; ++n)
            v += slice[offset[n]] * weight[n];
        return v;
    }
};

struct WvDustCorners4 {
    WvInts4 offset[8];
    WvFloats4 weight[8];
    WvInts4 nan;  // all bits set in a lane with a NaN angle

    void Set(WvFloats4 satZenith, WvFloats4 relAzimuth, WvFloats4 solZenith)
    {
        nan = (satZenith != satZenith) | (relAzimuth != relAzimuth) | (solZenith != solZenith);
        WvInts4 lo[3], hi[3];
        WvFloats4 w[3];
        const WvFloats4 c[3] = {satZenith / 10.0f, relAzimuth / 10.0f, solZenith / 10.0f};
        const int d[3] = {WvDustLut::kZeniths, WvDustLut::kAzimuths, WvDustLut::kZeniths};
        const WvFloats4 zero = WvBroadcast(0.0f);
        for (int k = 0; k < 3; ++k) {
            const float top = static_cast<float>(d[k] - 1);
            WvFloats4 v = nan ? zero : c[k];
            v = v < 0.0f ? zero : v;
            v = v >= static_cast<float>(d[k]) ? WvBroadcast(top) : v;
            lo[k] = __builtin_convertvector(v, WvInts4);
            hi[k] = lo[k] + 1 < d[k] ? lo[k] + 1 : WvBroadcast(d[k] - 1);
            w[k] = v - __builtin_convertvector(lo[k], WvFloats4);
        }
        for (int n = 0; n < 8; ++n) {
            const WvInts4 x = n & 1 ? hi[0] : lo[0], y = n & 2 ? hi[1] : lo[1], z = n & 4 ? hi[2] : lo[2];
            offset[n] = x + d[0] * (y + d[1] * z);
            weight[n] = (n & 1 ? w[0] : 1.0f - w[0]) * (n & 2 ? w[1] : 1.0f - w[1]) * (n & 4 ? w[2] : 1.0f - w[2]);
        }
    }

    WvFloats4 At(const float* slice) const
    {
        WvFloats4 v = WvBroadcast(0.0f);
        for (int n = 0; n < 8; ++n)
            v += WvDustGather4(slice, offset[n]) * weight[n];
        return nan ? WvBroadcast(std::nanf("")) : v;
    }
};
