// Numeric helpers: floating-point validity, logarithms, rounding,
// interpolation, 3-element products, image statistics and distances.
#pragma once

#include "platform/afx.h"

#include <cstdint>

// Distance types of annotations and measurements.
enum WvDistanceType : int {
    WV_DISTANCE_PIXEL = 0,
    WV_DISTANCE_M = 1,
    WV_DISTANCE_KM = 2,
    WV_DISTANCE_MILE = 3,
};

// Count, mean and sum of squared deviations from the mean of the values
// that differ from fill, in double: a part in one pass, parts merged in
// order by Chan's update. A grid cut into parts of kPart values thus gives
// the same figures gathered on one core or on many.
struct WvMoments {
    static constexpr int64_t kPart = int64_t{1} << 16;

    double n = 0;
    double mean = 0;
    double m2 = 0;

    // The moments of one part.
    static WvMoments Of(const float* values, int64_t count, float fill);
    // The moments of every value, part after part.
    static WvMoments OfAll(const float* values, int64_t count, float fill);
    // Adds the part that follows the values taken so far.
    void Merge(const WvMoments& part);
    // 0 without values.
    float Mean() const { return static_cast<float>(mean); }
    // The sample deviation needs two values; fewer give 0.
    float SampleStdDev() const;
};

class WvMath {
public:
    static int IsValidFpclass(double v);
    static double Log(double v, double base);
    static double Log10(double v, double fallback, int* ok);
    static double Log2Origin(double p);
    // Halves away from zero.
    static double roundf(double v);
    static double LinerInterpolate(double y1, double y2, double x1, double x2, double x);
    static void CalcMatrax(const float v[3], float s, float out[3]);
    static void CalcMatrax(const float m[3][3], const float v[3], float out[3]);

    // Statistics of the values that differ from fill; any output may be null.
    // The mode counts values equal to six decimals as one. With no valid
    // value min and max stay at the extreme finite floats and mean, stdDev,
    // mode and modeCount are 0; with one, stdDev is 0.
    static int CalcStatistics(const float* values, int count, float fill, float* min,
                              float* max, float* stdDev, float* mode, uint32_t* modeCount,
                              float* mean);

    static float ConvertDistance(int type, float pixels, float metresPerPixel);
    static CString GetDistanceTypeString(int type);
    static float CalcDistance(CPoint a, CPoint b, float factor);
    static float CalcDistance(CPoint a, CPoint b, int type, float metresPerPixel);
};
