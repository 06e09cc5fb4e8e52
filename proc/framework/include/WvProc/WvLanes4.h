// Four floats or ints of a pixel loop worked on at once: the same IEEE
// operations, in the same order, as on one value, so each lane gives the
// very bits the one-value form gives (no fused multiply-add either way).
#pragma once

#include <cstring>

using WvFloats4 = float __attribute__((vector_size(16)));
using WvInts4 = int __attribute__((vector_size(16)));

inline WvFloats4 WvBroadcast(float v)
{
    return WvFloats4{v, v, v, v};
}

inline WvInts4 WvBroadcast(int v)
{
    return WvInts4{v, v, v, v};
}

inline WvFloats4 WvLoad4(const float* at)
{
    WvFloats4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
