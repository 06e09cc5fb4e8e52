// Four floats or ints of the dust loops worked on at once: the same IEEE
// operations, in the same order, as on one value, so each lane gives the
// very bits the one-value form gives (no fused multiply-add either way).
#pragma once

#include <cmath>
#include <cstring>

using WvDustFloats4 = float __attribute__((vector_size(16)));
using WvDustInts4 = int __attribute__((vector_size(16)));

inline WvDustFloats4 WvDustBroadcast(float v)
{
    return WvDustFloats4{v, v, v, v};
}

inline WvDustInts4 WvDustBroadcast(int v)
{
    return WvDustInts4{v, v, v, v};
}

inline WvDustFloats4 WvDustLoad4(const float* at)
{
    WvDustFloats4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// values[index] of each lane.
inline WvDustFloats4 WvDustGather4(const float* values, WvDustInts4 index)
{
    return WvDustFloats4{values[index[0]], values[index[1]], values[index[2]], values[index[3]]};
}

// InterpolateLinear (WvArrayIDL.h) on n values at four places.
inline WvDustFloats4 WvDustInterpolate4(const float* values, int n, WvDustFloats4 x)
{
    const WvDustInts4 nan = x != x, top = x >= static_cast<float>(n - 1), bottom = x <= -1.0f;
    // Lanes the table answers whole take node 0 meanwhile, a place that exists.
    const WvDustInts4 i = __builtin_convertvector(nan | top | bottom ? WvDustBroadcast(0.0f) : x, WvDustInts4);
    const WvDustFloats4 lo = WvDustGather4(values, i), hi = WvDustGather4(values, i + 1);
    const WvDustFloats4 between = lo + (hi - lo) * (x - __builtin_convertvector(i, WvDustFloats4));
    return nan ? x : (top ? WvDustBroadcast(values[n - 1]) : (bottom ? WvDustBroadcast(values[0]) : between));
}
