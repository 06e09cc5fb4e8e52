/*
 * Computes the angles theta and phi of the direction from point s to point p as seen in the
 * mounted diffuser's frame. One overload works from a single position; the other calls it for two
 * timed positions and interpolates the angles, not the positions.
 */
#include "WvRC/WvSolarAngle.h"

#include "WvRC/WvRCUtil.h"

#include <cmath>

namespace {

// The mounting rotation Rx(beta) Ry(alpha) of the diffuser, angles as the
// instrument's table gives them (radians).
constexpr float kAlpha = 0.0f;
// In radians, about 292 degrees.
constexpr float kBeta = 5.1f;

}  // namespace

void WvSolarAngle::CalcMatrax(const float vector[3], float k, float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = k * vector[i];
}

void WvSolarAngle::CalcMatrax(const float m[3][3], const float vector[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * vector[0] + m[i][1] * vector[1] + m[i][2] * vector[2];
}

int WvSolarAngle::Calc(float px, float py, float pz, float sx, float sy, float sz, float* theta, float* phi)
{
    const float d[3] = {px - sx, py - sy, pz - sz};
    const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float u[3];
    // The points must differ, or the length is zero and the division fails to give a direction.
    CalcMatrax(d, 1.0f / r, u);

    const float h = std::sqrt(sx * sx + sy * sy);
    const float v = std::sqrt(sx * sx + sy * sy + sz * sz);
    // The rows are a right-handed frame at s: the third points from s to the origin, the first is
    // level with the XY plane, the second is their cross product. sx and sy must not both be zero,
    // since h divides.
    const float local[3][3] = {{-sy / h, sx / h, 0.0f},
                               {sx * sz / (h * v), sy * sz / (h * v), -h / v},
                               {-sx / v, -sy / v, -sz / v}};
    float w[3];
    CalcMatrax(local, u, w);

    const float ca = std::cos(kAlpha), sa = std::sin(kAlpha);
    const float cb = std::cos(kBeta), sb = std::sin(kBeta);
    const float mount[3][3] = {{ca, 0.0f, sa}, {sb * sa, cb, -sb * ca}, {-cb * sa, sb, cb * ca}};
    float wd[3];
    CalcMatrax(mount, w, wd);

    // A direction along the local third axis gives wd[2] = cos(5.1) = 0.378, so theta is 1.183.
    // Either output pointer may be null.
    if (theta)
        *theta = std::acos(wd[2]);
    if (phi)
        *phi = std::atan(wd[1] / wd[0]);
    return 1;
}

int WvSolarAngle::Calc(const WvSolarPosItem& first, const WvSolarPosItem& second, const CTime& t, float sx, float sy,
                       float sz, float* theta, float* phi)
{
    float theta1 = 0, phi1 = 0, theta2 = 0, phi2 = 0;
    if (!Calc(first.m_X, first.m_Y, first.m_Z, sx, sy, sz, &theta1, &phi1) ||
        !Calc(second.m_X, second.m_Y, second.m_Z, sx, sy, sz, &theta2, &phi2))
        return 0;
    const auto t1 = static_cast<double>(first.m_Time.GetTime());
    const auto t2 = static_cast<double>(second.m_Time.GetTime());
    const auto tt = static_cast<double>(t.GetTime());
    // When both items are the same record, the times are equal and the interpolation returns the
    // first angle unchanged.
    if (theta)
        *theta = WvRCUtil::LinerInterpol(theta1, theta2, t1, t2, tt);
    if (phi)
        *phi = WvRCUtil::LinerInterpol(phi1, phi2, t1, t2, tt);
    return 1;
}
