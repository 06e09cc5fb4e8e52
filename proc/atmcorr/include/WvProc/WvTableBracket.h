// The linear lookup of the bidirectional-correction tables along one
// ascending axis: where a value falls (a bracket), found once and used for
// every value interpolated there, so that a pixel's geometry is located
// once for all bands.
#pragma once

namespace bftable {

// Where x falls on an ascending axis a[0..n-1]: clamped at both ends; x on
// an inner node takes the interval below it; a NaN finds no interval.
// Found once, it serves every value interpolated at x.
struct Bracket {
    int node = 0;          // the node taken, or the lower node of the interval
    bool between = false;  // x lies inside (a0, a1]
    bool none = false;     // no interval: the value is 0
    float a0 = 0.0f, a1 = 0.0f, x = 0.0f;
};

inline Bracket Locate(const float* a, int n, float x)
{
    if (x <= a[0])
        return {0};
    if (x >= a[n - 1])
        return {n - 1};
    for (int i = 0; i + 1 < n; ++i)
        if (a[i] < x && x <= a[i + 1])
            return {i, true, false, a[i], a[i + 1], x};
    return {0, false, true};
}

// Linear interpolation of the node values v(k) at the bracket.
template <class Value>
float Interpolate(const Bracket& b, Value v)
{
    if (b.none)
        return 0.0f;
    if (!b.between)
        return v(b.node);
    const float v0 = v(b.node), v1 = v(b.node + 1);
    return v0 + (v1 - v0) / (b.a1 - b.a0) * (b.x - b.a0);
}

// Linear interpolation along axis a[0..n-1] at x of the node values v(k).
template <class Value>
float Interpolate(const float* a, int n, float x, Value v)
{
    return Interpolate(Locate(a, n, x), v);
}

}  // namespace bftable
