// Reflectance models of the two diffusers, per spectral band (0..7): the
// solar diffuser with its zenith term and line/cell gradients, and the DAMD
// diffuser, linear in the zenith. Angles in radians; the zenith terms are
// about 30 degrees. A band out of range gives 0 and writes nothing.
#pragma once

class WvDiffuserSolar {
public:
    virtual ~WvDiffuserSolar() = default;
    float Calc(float theta, float phi, int band, int line, int cell, float* out) const;
};

class WvDiffuserDamd {
public:
    virtual ~WvDiffuserDamd() = default;
    float Calc(float theta, int band, float* out) const;
    // cos(theta) b c / pi over the model value.
    float CalcLdamd(float theta, float b, float c, int band, float* out) const;
};
