// Band solar irradiance at the earth's mean distance (F0), corrected for
// the earth-sun distance of a day of the year.
#pragma once

class WvSolarIrradiance {
public:
    virtual ~WvSolarIrradiance() = default;

    // F0 of the spectral band (0..7) on day 1..366; 0 with a log line for a
    // day or band out of range.
    static float CalcBandIrradiance(unsigned long band, unsigned long dayOfYear);
    // (mean distance / distance)^2 on that day; the distance correction.
    static float DistanceFactor(unsigned long dayOfYear);
};
