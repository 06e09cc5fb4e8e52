#include "WvUtil/WvMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

int WvMath::IsValidFpclass(double v)
{
    return std::isfinite(v) ? 1 : 0;
}

double WvMath::Log(double v, double base)
{
    return std::log(v) / std::log(base);
}

double WvMath::Log10(double v, double fallback, int* ok)
{
    const double r = std::log10(v);
    if (IsValidFpclass(r))
        return r;
    if (ok)
        *ok = 0;
    return fallback;
}

double WvMath::Log2Origin(double p)
{
    return std::pow(10.0, p);
}

double WvMath::roundf(double v)
{
    if (v >= 0) {
        const double c = std::ceil(v);
        return c - v > 0.5 ? c - 1 : c;
    }
    const double c = std::ceil(-v);
    return c + v > 0.5 ? -(c - 1) : -c;
}

double WvMath::LinerInterpolate(double y1, double y2, double x1, double x2, double x)
{
    if (x1 == x2)
        return y1;
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

void WvMath::CalcMatrax(const float v[3], float s, float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * s;
}

void WvMath::CalcMatrax(const float m[3][3], const float v[3], float out[3])
{
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    std::copy(r, r + 3, out);  // out may be v itself
}

namespace {

// Values that print alike with "%f" (six decimals) share one key: the value
// scaled by 10^6 and rounded to nearest even, exactly as printf rounds. The
// scaling is exact enough for every float: a float's distance from a
// rounding tie is far larger than the error of one double product.
double ModeKey(float v)
{
    return std::nearbyint(static_cast<double>(v) * 1e6);
}

// Most frequent key; among equal counts the smallest value wins.
void Mode(std::vector<double>& keys, float* mode, uint32_t* modeCount)
{
    std::sort(keys.begin(), keys.end());
    double best = 0.0;
    size_t bestCount = 0;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        if (j - i > bestCount) {
            best = keys[i];
            bestCount = j - i;
        }
        i = j;
    }
    *mode = static_cast<float>(best / 1e6);
    if (modeCount)
        *modeCount = static_cast<uint32_t>(bestCount);
}

}  // namespace

int WvMath::CalcStatistics(const float* values, int count, float fill, float* min, float* max,
                           float* stdDev, float* mode, uint32_t* modeCount, float* mean)
{
    if (!values || count <= 0)
        return 0;

    float lo = FLT_MAX;
    float hi = -FLT_MAX;
    std::vector<double> keys;
    if (mode)
        keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        if (v == fill)
            continue;
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
        if (mode && !std::isnan(v))
            keys.push_back(ModeKey(v));
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
    if (stdDev || mean) {
        // Single-precision sums lose whole values on a scene's millions.
        const WvMoments moments = WvMoments::OfAll(values, count, fill);
        if (stdDev)
            *stdDev = moments.SampleStdDev();
        if (mean)
            *mean = moments.Mean();
    }
    if (mode)
        Mode(keys, mode, modeCount);
    else if (modeCount)
        *modeCount = 0;
    return 1;
}

namespace {

// Four sums side by side: a lone running sum waits on each addition.
constexpr int kLanes = 4;

}  // namespace

WvMoments WvMoments::Of(const float* values, int64_t count, float fill)
{
    // Deviations from the part's first value, so the sums of deviations and
    // of their squares stay small against the values and one pass suffices.
    int64_t i = 0;
    while (i < count && values[i] == fill)
        ++i;
    WvMoments part;
    if (i == count)
        return part;
    const double shift = values[i];
    double sums[kLanes] = {}, squares[kLanes] = {}, counts[kLanes] = {};
    for (; i < count; ++i) {
        const float v = values[i];
        if (v != fill) {
            const double d = v - shift;
            sums[i % kLanes] += d;
            squares[i % kLanes] += d * d;
            counts[i % kLanes] += 1;
        }
    }
    part.n = (counts[0] + counts[1]) + (counts[2] + counts[3]);
    const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    part.mean = shift + sum / part.n;
    const double m2 = ((squares[0] + squares[1]) + (squares[2] + squares[3])) - sum * sum / part.n;
    part.m2 = m2 < 0 ? 0.0 : m2;  // rounding, never a negative spread
    return part;
}

WvMoments WvMoments::OfAll(const float* values, int64_t count, float fill)
{
    WvMoments all;
    for (int64_t first = 0; first < count; first += kPart)
        all.Merge(Of(values + first, std::min(kPart, count - first), fill));
    return all;
}

void WvMoments::Merge(const WvMoments& part)
{
    if (part.n == 0)
        return;
    if (n == 0) {
        *this = part;
        return;
    }
    const double total = n + part.n;
    const double delta = part.mean - mean;
    mean += delta * (part.n / total);
    m2 += part.m2 + delta * delta * (n * part.n / total);
    n = total;
}

float WvMoments::SampleStdDev() const { return n > 1 ? static_cast<float>(std::sqrt(m2 / (n - 1))) : 0.0f; }

float WvMath::ConvertDistance(int type, float pixels, float metresPerPixel)
{
    switch (type) {
    case WV_DISTANCE_PIXEL: return pixels;
    case WV_DISTANCE_M: return pixels * metresPerPixel;
    case WV_DISTANCE_KM: return pixels * metresPerPixel / 1000.0f;
    case WV_DISTANCE_MILE: {
        const float km = pixels * metresPerPixel / 1000.0f;
        return km / 1.609344f;
    }
    default: return 0.0f;
    }
}

CString WvMath::GetDistanceTypeString(int type)
{
    switch (type) {
    case WV_DISTANCE_PIXEL: return "pixel";
    case WV_DISTANCE_M: return "m";
    case WV_DISTANCE_MILE: return "mile";
    default: return "km";
    }
}

float WvMath::CalcDistance(CPoint a, CPoint b, float factor)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(a.y) - b.y);
    if (dx == 0 && dy == 0)
        return 0.0f;
    if (dx == 0)
        return static_cast<float>(dy) * factor;
    if (dy == 0)
        return static_cast<float>(dx) * factor;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) * factor;
}

float WvMath::CalcDistance(CPoint a, CPoint b, int type, float metresPerPixel)
{
    return ConvertDistance(type, CalcDistance(a, b, 1.0f), metresPerPixel);
}
