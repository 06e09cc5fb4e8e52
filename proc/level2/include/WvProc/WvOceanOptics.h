// Per-pixel rules of the optical products: the diffuse attenuation
// coefficient Kd(490) (Mueller, Morel, Lee), the underwater visibility, and
// the quasi-analytical algorithm (QAA) that gives the total absorption and
// backscattering the Lee relation needs. The fill rule is that of
// WvOceanPixel.h: an input equal to the fill value, and a result that is no
// number, infinite or negative (attenuation, absorption, backscattering and
// a depth cannot be), give the fill value.
//
// Single precision throughout, as the stored products were always made,
// except the first term of the Lee relation, which is double.
#pragma once

#include "WvProc/WvOceanPixel.h"

#include <cmath>

namespace wvproc::ocean {

// ---- diffuse attenuation coefficient at 490 nm, /m ----

// Mueller: Kd = c0 + c1 x^c3, x = c2 Rrs490 / Rrs555 (c2 turns the
// reflectance ratio into the ratio of water-leaving radiances).
inline float KdMueller(const float c[4], float rrs3, float rrs4, float fill)
{
    if (rrs3 == fill || rrs4 == fill || rrs4 == 0.0f)
        return fill;
    const float x = c[2] * rrs3 / rrs4;
    return Concentration(c[1] * std::pow(x, c[3]) + c[0], fill);
}

// Morel: Kd = c0 + c1 CHL^c2.
inline float KdMorel(const float c[3], float chl, float fill)
{
    if (chl == fill)
        return fill;
    return Concentration(c[0] + c[1] * std::pow(chl, c[2]), fill);
}

// Lee: Kd = (1 + c0 θs) a + c1 (1 - c2 exp(-c3 a)) bb, θs the solar zenith
// angle in radians (given in degrees): c0 = 0.005 per radian is what the
// stored products were made with.
inline float KdLee(const float c[4], float solarZenithDeg, float a, float bb, float fill)
{
    if (solarZenithDeg == fill || a == fill || bb == fill)
        return fill;
    constexpr double kPi = 3.141592653589793;
    const double absorption = (1.0 + static_cast<double>(c[0]) * solarZenithDeg * kPi / 180.0) * a;
    const float scattering = c[1] * (1.0f - c[2] * std::exp(-c[3] * a)) * bb;
    return Concentration(static_cast<float>(absorption + scattering), fill);
}

// ---- underwater visibility, m ----

// The linear fit VIS = c1 + c2 Kd; a depth below zero (Kd above -c1 / c2)
// is no visibility and gives fill.
inline float Visibility(float c1, float c2, float kd, float fill)
{
    if (kd == fill)
        return fill;
    return Concentration(c1 + c2 * kd, fill);
}

// ---- quasi-analytical algorithm ----

// Bands 1 .. 5 of the imager as QAA takes them.
inline constexpr int kQaaBands = 5;
// The fifth band enters as QAA's red band, at 670 nm.
inline constexpr float kQaaWavelength[kQaaBands] = {412.0f, 443.0f, 490.0f, 555.0f, 670.0f};  // nm
// Solar irradiance dividing the normalised water-leaving radiance into Rrs.
inline constexpr float kQaaF0[kQaaBands] = {1738.8f, 1922.1f, 1988.4f, 1869.9f, 1535.3f};
// Backscattering of pure sea water, /m.
inline constexpr float kQaaBbw[kQaaBands] = {0.003272f, 0.002421f, 0.001568f, 0.0009394f, 0.0004261f};
inline constexpr float kQaaAw555 = 0.032599f;  // absorption of pure water at 555 nm, /m
inline constexpr float kQaaG0 = 0.08945f, kQaaG1 = 0.1247f;
inline constexpr float kQaaH0 = -1.146f, kQaaH1 = -1.366f, kQaaH2 = -0.469f;
inline constexpr int kQaaReference = 3;  // 555 nm
inline constexpr int kQaa490 = 2;

// Quality bits of a QAA pixel.
enum QaaFlag : unsigned {
    kQaaNegativeRrs = 1u << 0,   // a reflectance below zero
    kQaaRedReplaced = 1u << 1,   // Rrs670 outside its bounds, estimated from Rrs555
    kQaaNegativeBb = 1u << 2,    // a backscattering below zero
    kQaaNegativeA = 1u << 3,     // an absorption below zero
};

// Every step of the chain, for the pixel's trace and its check.
struct Qaa {
    float rrs[kQaaBands];  // below the surface
    float u[kQaaBands];    // bb / (a + bb)
    float chi;
    float a555;
    float bbp555;          // particulate backscattering at 555 nm
    float eta;             // its spectral slope
    float a[kQaaBands];
    float bb[kQaaBands];
    unsigned flags;
};

// QAA on above-surface reflectances Rrs (Rrs670 replaced in place when it
// fails the red-band check):
//   Rrs670 -> 1.27 Rrs555^1.47 + 0.00018 (Rrs490 / Rrs555)^-3.19
//             when above 20 Rrs555^1.5 or below 0.9 Rrs555^1.7
//   rrs = Rrs / (0.52 + 1.7 Rrs),  u = (sqrt(g0^2 + 4 g1 rrs) - g0) / (2 g1)
//   chi = log10((Rrs443 + Rrs490) / (Rrs555 + 5 Rrs670 Rrs670 / Rrs490))
//   a555 = aw555 + 10^(h0 + h1 chi + h2 chi^2)
//   bbp555 = u555 a555 / (1 - u555) - bbw555
//   eta = 2 (1 - 1.2 exp(-0.9 rrs443 / rrs555))
//   bb = bbp555 (555 / lambda)^eta + bbw,  a = (1 - u) bb / u
// chi takes the above-surface reflectances, as the system always did.
inline Qaa RunQaa(float rrsAbove[kQaaBands])
{
    Qaa q{};
    float* const r = rrsAbove;
    constexpr int k = kQaaReference;
    if (r[4] > 20.0f * std::pow(r[k], 1.5f) || r[4] < 0.9f * std::pow(r[k], 1.7f)) {
        const float ratio = r[2] / r[k];
        r[4] = 1.27f * std::pow(r[k], 1.47f) + 0.00018f * std::pow(ratio, -3.19f);
        q.flags |= kQaaRedReplaced;
    }
    for (int i = 0; i < kQaaBands; ++i) {
        if (r[i] < 0.0f)
            q.flags |= kQaaNegativeRrs;
        q.rrs[i] = r[i] / (0.52f + 1.7f * r[i]);
        const float root = kQaaG0 * kQaaG0 + 4.0f * kQaaG1 * q.rrs[i];
        q.u[i] = (std::sqrt(root) - kQaaG0) / (2.0f * kQaaG1);
    }
    const float numerator = r[1] + r[2];
    const float denominator = r[k] + 5.0f * r[4] * (r[4] / r[2]);
    q.chi = std::log10(numerator / denominator);
    const float exponent = kQaaH0 + kQaaH1 * q.chi + kQaaH2 * q.chi * q.chi;
    q.a555 = kQaaAw555 + std::pow(10.0f, exponent);
    q.bbp555 = q.u[k] * q.a555 / (1.0f - q.u[k]) - kQaaBbw[k];
    const float slope = -0.9f * (q.rrs[1] / q.rrs[k]);
    q.eta = 2.0f * (1.0f - 1.2f * std::exp(slope));
    for (int i = 0; i < kQaaBands; ++i) {
        const float ratio = kQaaWavelength[k] / kQaaWavelength[i];
        q.bb[i] = q.bbp555 * std::pow(ratio, q.eta) + kQaaBbw[i];
        q.a[i] = (1.0f - q.u[i]) * q.bb[i] / q.u[i];
        if (q.bb[i] < 0.0f)
            q.flags |= kQaaNegativeBb;
        if (q.a[i] < 0.0f)
            q.flags |= kQaaNegativeA;
    }
    return q;
}

// a(490) and bb(490) of a pixel from the normalised water-leaving radiances
// of bands 1 .. 5. False, a and bb untouched, when a radiance equals fill
// or a(490) or bb(490) is no number, infinite or negative.
inline bool Iop490(const float nlw[kQaaBands], float fill, float& a, float& bb)
{
    float rrs[kQaaBands];
    for (int i = 0; i < kQaaBands; ++i) {
        if (nlw[i] == fill)
            return false;
        rrs[i] = nlw[i] / kQaaF0[i];
    }
    const Qaa q = RunQaa(rrs);
    const float a490 = q.a[kQaa490], bb490 = q.bb[kQaa490];
    if (!(std::isfinite(a490) && std::isfinite(bb490) && a490 >= 0.0f && bb490 >= 0.0f))
        return false;
    a = a490;
    bb = bb490;
    return true;
}

}  // namespace wvproc::ocean
