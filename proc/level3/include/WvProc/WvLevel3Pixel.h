// The per-pixel science of the level-3 steps: day length, euphotic depth,
// gross and net primary productivity, the fishing-ground index and the
// water-quality level. One fill rule for all: a pixel whose inputs are the
// fill value or not finite, or whose result is not finite or is a negative
// amount of something that cannot be negative, is the fill value.
#pragma once

#include "WvParm/WvDataParmWQL.h"

#include <cmath>

namespace level3 {

inline bool Usable(float v, float fill) { return v != fill && std::isfinite(v); }

// Solar declination (degrees) of day n of a year of `daysInYear` days:
// Spencer's series truncated after the second harmonic, psi = n / D * 360.
inline double Declination(int n, int daysInYear)
{
    constexpr double kRad = 3.141592653589793 / 180.0;
    const double psi = static_cast<double>(n) / daysInYear * 360.0;
    return 0.39637 - 22.9133 * std::cos(psi * kRad) + 4.02543 * std::sin(psi * kRad) -
           0.3872 * std::cos(2.0 * psi * kRad) + 0.052 * std::sin(2.0 * psi * kRad);
}

// Day length (hours) at latitude phi (degrees) for declination delta:
// 0.133 * (180 / pi) * acos(-tan phi * tan delta). The acos argument is
// held to [-1, 1], so polar night is 0 h and polar day 0.133 * 180 h; a
// latitude that is not finite or beyond the poles gives fill.
inline float DayLength(float phi, double delta, float fill)
{
    constexpr double kPi = 3.141592653589793;
    if (!std::isfinite(phi) || std::fabs(phi) > 90.0f)
        return fill;
    double x = -std::tan(phi * kPi / 180.0) * std::tan(delta * kPi / 180.0);
    x = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
    return static_cast<float>(0.133 * (180.0 / kPi) * std::acos(x));
}

// The deepest euphotic depth (m) any water has: the 1 % light depth of the
// clearest ocean is about 200 m. In clear water the model's denominator
// nears zero and gives depths of kilometres.
inline constexpr float kMaxEuphoticDepth = 250.0f;

// Euphotic depth from the daily mean absorption a and backscattering bb at
// 490 nm: zeu = z3 / (z0 + z1 sqrt(a) + z2 bb); fill where the means are
// missing or the depth is not in (0, kMaxEuphoticDepth].
inline float Zeu(const float* z, float a, float bb, float fill)
{
    if (!Usable(a, fill) || !Usable(bb, fill) || a < 0.0f)
        return fill;
    const float zeu = z[3] / (z[0] + z[1] * std::sqrt(a) + z[2] * bb);
    return std::isfinite(zeu) && zeu > 0.0f && zeu <= kMaxEuphoticDepth ? zeu : fill;
}

// The inputs of one productivity pixel.
struct ProductivityIn {
    float sst, par, dayLength, chl, zeu;
};

inline bool ProductivityUsable(const ProductivityIn& in, float fill)
{
    return Usable(in.sst, fill) && Usable(in.par, fill) && Usable(in.dayLength, fill) && Usable(in.chl, fill) &&
           Usable(in.zeu, fill);
}

inline float NonNegative(float v, float fill) { return std::isfinite(v) && v >= 0.0f ? v : fill; }

// GPP = g3 (g0 T^2 + g1 T + g2) E / (E + g4) zeu C D, for T < Tmax.
inline float Gpp(const float* g, float maxSst, const ProductivityIn& in, float fill)
{
    if (!ProductivityUsable(in, fill) || !(in.sst < maxSst))
        return fill;
    const float t = in.sst;
    const float capacity = static_cast<float>(g[0] * t * t + g[1] * t + g[2]);
    return NonNegative(g[3] * capacity * in.par / (in.par + g[4]) * in.zeu * in.chl * in.dayLength, fill);
}

// NPP = n7 P E / (E + n8) zeu C D with
// P = (n0 T - 1e-3 n1 T^2 + 1e-5 n2 T^3) / C + n3 + n4 T - 1e-3 n5 T^2 - 1e-5 n6 T^3.
inline float Npp(const float* n, const ProductivityIn& in, float fill)
{
    if (!ProductivityUsable(in, fill))
        return fill;
    const double t = in.sst, t2 = t * t, t3 = t2 * t;
    const float p = static_cast<float>((n[0] * t - 1e-3 * n[1] * t2 + 1e-5 * n[2] * t3) / in.chl + n[3] + n[4] * t -
                                       1e-3 * n[5] * t2 - 1e-5 * n[6] * t3);
    return NonNegative(n[7] * p * in.par / (in.par + n[8]) * in.zeu * in.chl * in.dayLength, fill);
}

// The four chlorophyll-and-temperature boxes of one species and month.
struct FgiBoxes {
    const float* chlLower;
    const float* chlUpper;
    const float* sstLower;
    const float* sstUpper;
};

// 1 + the first box (bounds inclusive, an all-zero box unused) holding the
// pixel; fill when none does or an input is missing.
inline float Fgi(const FgiBoxes& b, float chl, float sst, float fill)
{
    if (!Usable(chl, fill) || !Usable(sst, fill))
        return fill;
    for (int k = 0; k < 4; ++k) {
        if (b.chlLower[k] == 0.0f && b.chlUpper[k] == 0.0f && b.sstLower[k] == 0.0f && b.sstUpper[k] == 0.0f)
            continue;
        if (b.chlLower[k] <= chl && chl <= b.chlUpper[k] && b.sstLower[k] <= sst && sst <= b.sstUpper[k])
            return static_cast<float>(k + 1);
    }
    return fill;
}

// The level of the sum of the three partial grades; fill when an input is
// missing or negative.
inline float Wql(const WvDataParmWQL& t, float chl, float tss, float cdom, float fill)
{
    if (!Usable(chl, fill) || !Usable(tss, fill) || !Usable(cdom, fill) || chl < 0.0f || tss < 0.0f || cdom < 0.0f)
        return fill;
    const float sum = t.FindGradeCHL(chl) + t.FindGradeTSS(tss) + t.FindGradeCDOM(cdom);
    return t.FindGradeSort(sum);
}

}  // namespace level3
