// The direction of the sun on the satellite's diffuser: zenith theta and
// azimuth phi (radians) of the sun seen from the satellite, in the frame of
// the satellite's local east, south and nadir turned by the instrument's
// mounting rotation.
#pragma once

#include "WvRC/WvSolarPosFile.h"

class WvSolarAngle {
public:
    virtual ~WvSolarAngle() = default;

    // From the sun position p and the satellite position s; always 1.
    static int Calc(float px, float py, float pz, float sx, float sy, float sz, float* theta, float* phi);
    // At time t, interpolated between the angles of two records; 0 when
    // either evaluation fails.
    static int Calc(const WvSolarPosItem& first, const WvSolarPosItem& second, const CTime& t, float sx, float sy,
                    float sz, float* theta, float* phi);

    // out = k v; out = m v.
    static void CalcMatrax(const float vector[3], float k, float out[3]);
    static void CalcMatrax(const float m[3][3], const float vector[3], float out[3]);
};
