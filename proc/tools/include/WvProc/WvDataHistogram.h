// Pixel counts of a float image in equal-width bins, optionally on a
// decimal-log scale, over a given range or the data's own, and the mean and
// standard deviation of the image. The image stays the caller's.
//
// Samples: every step-th pixel from index 0; pixels equal to the fill value
// are skipped, and on a log scale so are pixels that are not positive (they
// have no logarithm); NaN and infinite values never count. Ranges and bin
// bounds are kept on the scale of the samples (log10 values on a log scale);
// the getters with `linear` nonzero turn them back.
//
// Bins: width = (max - min) / (B - 1), bounds X[i] = min + i width with
// X[B - 1] = max; bin i holds X[i] <= v < X[i + 1], the last bin
// [max, max + width). A single bin holds [min, max]. Values outside count
// nowhere. CalculateY counts over the bounds CalculateX made.
//
// The range and the counts run on every core.
//
// Order of use: CalculateX, CalculateY, CalculateXT, CalculateYT, CalculateS.
// CalculateY and CalculateYT add to the counts already held.
#pragma once

#include <cstdint>
#include <vector>

class WvDataHistogram {
public:
    // `secondHistogram` nonzero also keeps the data-range histogram (XT,
    // YT) beside the main one; a step below 1 is taken as 1.
    WvDataHistogram(int pixels, int bins, float* image, float fill, int automaticRange, int step, float min,
                    float max, int secondHistogram, int logScale);

    // Each 1 when done, 0 when not possible (no image, no bins, an empty
    // range, no sample).
    int CalculateX();
    int CalculateY();
    int CalculateXT();
    int CalculateYT();
    int CalculateS();

    float* GetX() { return Data(m_x); }
    float* GetY() { return Data(m_y); }
    float* GetXT() { return Data(m_xt); }
    float* GetYT() { return Data(m_yt); }
    float* GetImage() const { return m_pImage; }
    int GetCount() const { return m_nBins; }
    int IsLogScale() const { return m_bLogScale; }

    // One bin; 0 outside 0 .. B - 1.
    float GetX(int i, int linear) const;
    float GetXT(int i, int linear) const;
    float GetY(int i) const;
    float GetYT(int i) const;

    float GetMin(int linear) const { return Scale(m_fMin, linear); }
    float GetMax(int linear) const { return Scale(m_fMax, linear); }
    float GetMinT(int linear) const { return Scale(m_fMinT, linear); }
    float GetMaxT(int linear) const { return Scale(m_fMaxT, linear); }
    float GetAvg() const { return m_fAvg; }
    float GetStd() const { return m_fStd; }

    // The bin of c on a scale from a to b: c between (a, 0) and (b, B),
    // truncated; 0 when a equals b.
    int GetIndex(int a, int b, int c) const;

private:
    static float* Data(std::vector<float>& v) { return v.empty() ? nullptr : v.data(); }
    // Pixels 0, step, 2 step, ... below the pixel count.
    int64_t Samples() const { return (static_cast<int64_t>(m_nPixels) + m_nStep - 1) / m_nStep; }
    float Scale(float v, int linear) const;
    // The value the bins see, false when the pixel is no sample.
    bool Sample(float pixel, float& value) const;
    // Range of the samples; false (and 0, 0) without one.
    bool FindRange(float& min, float& max) const;
    float Width(float min, float max) const;
    void SetBounds(std::vector<float>& x, float min, float max, float width) const;
    // The bin of a sample, -1 for none.
    int Bin(float v, const std::vector<float>& x, float max, float width, double perWidth) const;
    void Count(std::vector<float>& y, const std::vector<float>& x, float max, float width) const;

    int m_bAutomaticRange;
    int m_nBins;
    int m_nPixels;
    int m_nStep;
    float* m_pImage;
    float m_fFill;
    float m_fMin, m_fMax, m_fWidth = 0.0f;
    float m_fAvg, m_fStd;
    float m_fMinT = 0.0f, m_fMaxT = 0.0f, m_fWidthT = 0.0f;
    int m_bLogScale;
    std::vector<float> m_x, m_y, m_xt, m_yt;
};
