// Per-pixel rules of the land vegetation step: the reflectance of a land
// pixel by a linear path-radiance correction, and the two published indices
// over it. Each returns the value to store; a pixel the rule cannot serve
// gets the fill value given, an input equal to the fill value included
// (exact equality, as the products carry it). Inline because they run per
// pixel.
#pragma once

#include <cmath>

namespace wvproc::land {

inline constexpr unsigned char kMaskCloud = 1;  // cloud or invalid radiance
inline constexpr unsigned char kMaskLand = 2;

// Correction of one band: Lw = L - (alpha L + beta) / td, Rrs = Lw BF / F0.
struct LandBand {
    double alpha;
    double beta;
    double td;
    float f0;
};

// Reflectance of a land pixel that is not cloud, from its radiance L and
// bidirectional factor bf. Water, cloud, a radiance at fillL, a factor at
// fillR (the factor's own fill), a corrected radiance v <= 0 and a result
// that is no number give fillR.
inline float LandReflectance(const LandBand& k, unsigned char mask, float radiance, float bf, float fillL,
                             float fillR)
{
    if ((mask & kMaskCloud) != 0 || (mask & kMaskLand) == 0 || radiance == fillL || bf == fillR)
        return fillR;
    const double v = radiance - (k.alpha * radiance + k.beta) / k.td;
    if (!(v > 0.0))
        return fillR;
    const float rrs = static_cast<float>(v * bf) / k.f0;
    return std::isfinite(rrs) ? rrs : fillR;
}

// NDVI = (NIR - red) / (NIR + red), red at 680 nm, NIR at 865 nm.
inline float Ndvi(float red, float nir, float fill)
{
    if (red == fill || nir == fill)
        return fill;
    const double sum = static_cast<double>(nir) + red;
    return sum == 0.0 ? fill : static_cast<float>((static_cast<double>(nir) - red) / sum);
}

// The EVI coefficients: gain, the two aerosol terms and the canopy term.
struct EviCoefficients {
    double g;
    double c1;
    double c2;
    double l;
};

// EVI = G (NIR - red) / (NIR + C1 red - C2 blue + L), blue at 443 nm.
inline float Evi(const EviCoefficients& k, float blue, float red, float nir, float fill)
{
    if (blue == fill || red == fill || nir == fill)
        return fill;
    const double d = nir + k.c1 * red - k.c2 * blue + k.l;
    if (d == 0.0)
        return fill;
    const float evi = static_cast<float>(k.g * (static_cast<double>(nir) - red) / d);
    return std::isfinite(evi) ? evi : fill;
}

}  // namespace wvproc::land
