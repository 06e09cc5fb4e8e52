/*
 * Evaluates two per-band diffuser models built around a zenith angle of 30 degrees; angles come in
 * as radians. The solar model multiplies an exponential in the angle by a linear gradient across
 * lines and cells, while the other is a straight line in the angle, by which CalcLdamd divides.
 * Nothing is kept between calls. A band outside 0 to 7 returns 0 and leaves the output untouched;
 * a null output is allowed.
 */
#include "WvRC/WvDiffuser.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kDegrees = 57.29577951308232f;

// c0, c1 (carried, unused), A, a1, a2, s, gL, gC.
constexpr float kSolar[8][8] = {
    {5.016f, 0.0862f, 0.4324f, -0.0778f, 0.00129f, -0.0733f, 0.007f, 0.005f},
    {5.551f, 0.0807f, 0.448f, -0.0779f, 0.00135f, -0.0744f, 0.0014f, 0.01f},
    {6.229f, 0.075f, 0.4672f, -0.0791f, 0.00134f, -0.0763f, 0.0029f, 0.006f},
    {7.153f, 0.0672f, 0.4807f, -0.0809f, 0.0014f, -0.0793f, 0.0037f, 0.0055f},
    {9.102f, 0.0539f, 0.4906f, -0.086f, 0.00139f, -0.0862f, 0.0021f, 0.005f},
    {9.561f, 0.0514f, 0.4914f, -0.0861f, 0.00139f, -0.0867f, 0.0022f, 0.0085f},
    {10.865f, 0.0447f, 0.4857f, -0.0889f, 0.00128f, -0.0909f, -0.0019f, 0.008f},
    {13.398f, 0.0335f, 0.4488f, -0.0938f, 0.00126f, -0.0978f, 0.0011f, 0.015f},
};

// k0, k1.
constexpr float kDamd[8][2] = {{3.955f, 0.0143f}, {3.972f, 0.0146f}, {4.0f, 0.0145f},   {4.001f, 0.0149f},
                               {3.961f, 0.0127f}, {3.934f, 0.0126f}, {3.916f, 0.0111f}, {3.799f, 0.008f}};

bool InRange(int band) { return band >= 0 && band < 8; }

float Store(float value, float* out)
{
    if (out)
        *out = value;
    return value;
}

}  // namespace

float WvDiffuserSolar::Calc(float theta, float phi, int band, int line, int cell, float* out) const
{
    if (!InRange(band))
        return 0.0f;
    const float* c = kSolar[band];
    const float x = theta * kDegrees - 30.0f;
    const float b = std::exp(c[3] * x + c[4] * x * x);
    // This has the form of the exponent's derivative, with c[5] in place of c[3].
    const float g = 2.0f * c[4] * x + c[5];
    const float e = (std::cos(phi) * g + c[6]) * static_cast<float>(line - 707) * 0.000725f + 1.0f;
    const float grad = (std::sin(phi) * g + c[7]) * static_cast<float>(cell - 715) * 0.0005634f + e;
    return Store(c[2] / std::cos(theta) * b * grad, out);
}

float WvDiffuserDamd::Calc(float theta, int band, float* out) const
{
    if (!InRange(band))
        return 0.0f;
    return Store(kDamd[band][0] + kDamd[band][1] * (theta * kDegrees - 30.0f), out);
}

float WvDiffuserDamd::CalcLdamd(float theta, float b, float c, int band, float* out) const
{
    if (!InRange(band))
        return 0.0f;
    const float model = kDamd[band][0] + kDamd[band][1] * (theta * kDegrees - 30.0f);
    return Store(std::cos(theta) * b * (c / std::numbers::pi_v<float>) / model, out);
}
