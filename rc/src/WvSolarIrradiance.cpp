/*
 * Gives a band's solar irradiance for a day of the year: a fixed value per band, scaled by a
 * yearly distance factor.
 */
#include "WvRC/WvSolarIrradiance.h"

#include "WvRC/WvRC.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kF0[8] = {1738.8f, 1922.1f, 1988.4f, 1869.9f, 1535.3f, 1508.3f, 1295.9f, 967.6f};

}  // namespace

// The day must be at least 1, because the unsigned subtraction would wrap at 0. Day 1 gives
// 1.03505.
float WvSolarIrradiance::DistanceFactor(unsigned long dayOfYear)
{
    // Day 366 of a leap year turns the full circle: the distance of 1 January.
    const float turn = 2.0f * std::numbers::pi_v<float> * static_cast<float>(dayOfYear - 1);
    const float a = turn / 365.0f;
    return 1.00011f + 0.034221f * std::cos(a) + 0.00128f * std::sin(a) + 0.000719f * std::cos(2.0f * a) +
           0.000077f * std::sin(2.0f * a);
}

// Band counts from 0. Band 0 on day 1 gives 1738.8 * 1.03505, about 1799.7; a refused argument
// gives 0.
float WvSolarIrradiance::CalcBandIrradiance(unsigned long band, unsigned long dayOfYear)
{
    if (dayOfYear == 0 || dayOfYear > 366) {
        WvRCPrintLog("A date item is bigger than 365 days. [day=%lu]", dayOfYear);
        return 0.0f;
    }
    if (band >= 8) {
        WvRCPrintLog("Did an excess of the number of a maximum band.");
        return 0.0f;
    }
    return kF0[band] * DistanceFactor(dayOfYear);
}
