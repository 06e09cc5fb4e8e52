// The dust loops' four-lane pieces beyond the common ones: gathers and the
// table interpolation, lane by lane as the one-value forms.
#pragma once

#include "WvProc/WvLanes4.h"

#include <cmath>

// values[index] of each lane.
inline WvFloats4 WvDustGather4(const float* values, WvInts4 index)
{
    return WvFloats4{values[index[0]], values[index[1]], values[index[2]], values[index[3]]};
}

// InterpolateLinear (WvArrayIDL.h) on n values at four places.
inline WvFloats4 WvDustInterpolate4(const float* values, int n, WvFloats4 x)
{
    const WvInts4 nan = x != x, top = x >= static_cast<float>(n - 1), bottom = x <= -1.0f;
    // Lanes the table answers whole take node 0 meanwhile, a place that exists.
    const WvInts4 i = __builtin_convertvector(nan | top | bottom ? WvBroadcast(0.0f) : x, WvInts4);
    const WvFloats4 lo = WvDustGather4(values, i), hi = WvDustGather4(values, i + 1);
    const WvFloats4 between = lo + (hi - lo) * (x - __builtin_convertvector(i, WvFloats4));
    return nan ? x : (top ? WvBroadcast(values[n - 1]) : (bottom ? WvBroadcast(values[0]) : between));
}
