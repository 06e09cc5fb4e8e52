// The accumulator of the daily composite: the minimum, the maximum or the
// average of the valid samples of a sequence of float images, built in
// arrays the caller owns (the image, the output, a count per pixel and the
// image's mask). Mode codes as WvDataComposite: 0 average, 1 minimum,
// 2 maximum; stages 0 first image, 1 last image, anything else between.
//
// A sample takes part where the mask (when given) is 0 and the value is not
// the fill value. The counts tell whether a pixel got a sample; the average
// is summed in the output and divided by the count when finalised. A null
// image merges nothing, so stage 0 and 1 calls with it only initialise or
// finalise (a day whose first or last hour was skipped still gets both).
#pragma once

class WvDataTComp {
public:
    WvDataTComp() = default;
    virtual ~WvDataTComp() = default;
    WvDataTComp(const WvDataTComp&) = default;
    WvDataTComp& operator=(const WvDataTComp&) = default;

    // 1 done; 0, nothing changed, for a mode outside 0..2 or without an
    // output or counts.
    int CompositeTime(int width, int height, int mode, int stage, float fill, const float* image, float* out,
                      int* count, const unsigned char* mask);

protected:
    int GenerateModeAvg(int width, int height, int stage, float fill, const float* image, float* out, int* count,
                        const unsigned char* mask);
    int GenerateModeMin(int width, int height, int stage, float fill, const float* image, float* out, int* count,
                        const unsigned char* mask);
    int GenerateModeMax(int width, int height, int stage, float fill, const float* image, float* out, int* count,
                        const unsigned char* mask);
};
