/*
 * Counts the pixels of a float image into bins, looking at every m_nStep-th pixel and skipping
 * fill and non-finite values. CalculateX sets the range and the bin bounds and must run before
 * CalculateY, which counts. An optional second histogram has its own pair of calls: with an
 * automatic range it copies the first, so it must come after it, and otherwise it finds its own
 * range from the data. CalculateS works apart from the bins, on the unscaled values.
 */
#include "WvProc/WvDataHistogram.h"

#include "WvUtil/WvMath.h"

#include "platform/parallel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

// Samples a worker takes at a time from the whole image.
constexpr int64_t kSampleChunk = 1 << 16;

}  // namespace

// m_x and m_y are sized from m_nBins, so the class must declare m_nBins before them. The image is
// not copied and must stay valid while calculations run. Mean and deviation read as the fill value
// until CalculateS succeeds.
WvDataHistogram::WvDataHistogram(int pixels, int bins, float* image, float fill, int automaticRange, int step,
                                 float min, float max, int secondHistogram, int logScale)
    : m_bAutomaticRange(automaticRange),
      m_nBins(std::max(0, bins)),
      m_nPixels(std::max(0, pixels)),
      m_nStep(std::max(1, step)),  // a step of 0 would never end the sampling
      m_pImage(image),
      m_fFill(fill),
      m_fMin(min),
      m_fMax(max),
      m_fAvg(fill),
      m_fStd(fill),
      m_bLogScale(logScale),
      m_x(m_nBins, 0.0f),
      m_y(m_nBins, 0.0f)
{
    // Without a second histogram these vectors stay empty, which makes CalculateXT and CalculateYT
    // return 0.
    if (secondHistogram) {
        m_xt.assign(m_nBins, 0.0f);
        m_yt.assign(m_nBins, 0.0f);
    }
}

bool WvDataHistogram::Sample(float pixel, float& value) const
{
    // A NaN fill never compares equal, but the finite test below drops such pixels too.
    if (pixel == m_fFill)
        return false;
    if (m_bLogScale) {
        // Zero and negative values have no place on a log scale.
        if (!(pixel > 0.0f))
            return false;
        value = static_cast<float>(std::log10(static_cast<double>(pixel)));
    } else {
        value = pixel;
    }
    return std::isfinite(value);
}

bool WvDataHistogram::FindRange(float& min, float& max) const
{
    min = 1e38f;
    max = -1e38f;
    bool any = false;
    std::mutex merge;
    platform::RunOnAllCores(Samples(), kSampleChunk, [&](platform::ChunkQueue& queue) {
        // Each worker keeps its own extremes and takes the lock once at the end, not for each
        // pixel.
        float lo = 1e38f, hi = -1e38f, v;
        bool found = false;
        int64_t begin, end;
        while (queue.Next(begin, end))
            for (int64_t k = begin; k < end; ++k)
                if (Sample(m_pImage[k * m_nStep], v)) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                    found = true;
                }
        if (!found)
            return;
        const std::lock_guard<std::mutex> lock(merge);
        min = std::min(min, lo);
        max = std::max(max, hi);
        any = true;
    });
    // With no usable sample the range collapses to 0, the width becomes 0 and the counting calls
    // return 0.
    if (!any)
        min = max = 0.0f;
    return any;
}

float WvDataHistogram::Width(float min, float max) const
{
    // The maximum is the lower bound of the last bin, hence one less than the bin count: 0 to 10
    // in 11 bins gives a width of 1 and bounds 0, 1, ... 10. A single bin spans the whole range.
    return (max - min) / static_cast<float>(m_nBins > 1 ? m_nBins - 1 : 1);
}

void WvDataHistogram::SetBounds(std::vector<float>& x, float min, float max, float width) const
{
    for (int i = 0; i < m_nBins; ++i)
        x[i] = min + static_cast<float>(i) * width;
    // Exactly, whatever the rounding: the maximum opens the last bin.
    if (m_nBins > 1)
        x[m_nBins - 1] = max;
}

int WvDataHistogram::Bin(float v, const std::vector<float>& x, float max, float width, double perWidth) const
{
    // A single bin includes its maximum; with more bins the last one is open at max + width.
    if (m_nBins == 1)
        return v >= x[0] && v <= max ? 0 : -1;
    // Floor, not truncation: a value just below the minimum is outside. The
    // bounds then settle a value that rounding put beside its bin.
    const double guess = std::floor((static_cast<double>(v) - x[0]) * perWidth);
    // Tested before the cast, since converting NaN or a huge double to int is undefined. One step
    // outside on either side is let through for the correction below.
    if (!(guess >= -1.0 && guess <= m_nBins))
        return -1;
    // With bounds 0 to 10 and width 1, 10.5 gives 10 and stays in the last bin, 11 gives 11 and is
    // rejected, and -0.5 gives -1 and is rejected.
    int i = static_cast<int>(guess);
    if (i >= 0 && i < m_nBins && v < x[i])
        --i;
    else if (i + 1 < m_nBins && v >= x[i + 1])
        ++i;
    else if (i == m_nBins && v < x[m_nBins - 1] + width)
        i = m_nBins - 1;
    if (i < 0 || i >= m_nBins || (i == m_nBins - 1 && !(v < x[m_nBins - 1] + width)))
        return -1;
    return i;
}

void WvDataHistogram::Count(std::vector<float>& y, const std::vector<float>& x, float max, float width) const
{
    // Whole counts per worker, added once: a float count stops growing at
    // 2^24, fewer pixels than a scene has.
    std::vector<int64_t> totals(y.size(), 0);
    std::mutex merge;
    platform::RunOnAllCores(Samples(), kSampleChunk, [&](platform::ChunkQueue& queue) {
        // Private counts need no lock while counting; only the merge does.
        std::vector<int64_t> counts(y.size(), 0);
        // A product, not a division, per pixel; the bounds settle the rest.
        const double perWidth = 1.0 / width;
        float v;
        int64_t begin, end;
        while (queue.Next(begin, end))
            for (int64_t k = begin; k < end; ++k) {
                if (!Sample(m_pImage[k * m_nStep], v))
                    continue;
                const int bin = Bin(v, x, max, width, perWidth);
                if (bin >= 0)
                    ++counts[bin];
            }
        const std::lock_guard<std::mutex> lock(merge);
        for (std::size_t i = 0; i < counts.size(); ++i)
            totals[i] += counts[i];
    });
    // Adds to what y already holds, so repeated calls accumulate.
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] += static_cast<float>(totals[i]);
}

int WvDataHistogram::CalculateX()
{
    if (m_pImage == nullptr || m_x.empty())
        return 0;
    // A given range is compared with scaled samples, so on a log scale it must be in powers of
    // ten: 0 to 3 for pixels from 1 to 1000.
    if (m_bAutomaticRange)
        FindRange(m_fMin, m_fMax);
    m_fWidth = Width(m_fMin, m_fMax);
    SetBounds(m_x, m_fMin, m_fMax, m_fWidth);
    return 1;
}

int WvDataHistogram::CalculateY()
{
    // Count divides by the width, so zero, negative and NaN widths stop here.
    if (m_pImage == nullptr || m_y.empty() || !(m_fWidth > 0.0f))
        return 0;
    Count(m_y, m_x, m_fMax, m_fWidth);
    return 1;
}

int WvDataHistogram::CalculateXT()
{
    if (m_pImage == nullptr || m_x.empty() || m_xt.empty())
        return 0;
    if (m_bAutomaticRange) {
        m_fMinT = m_fMin;
        m_fMaxT = m_fMax;
        m_fWidthT = m_fWidth;
        m_xt = m_x;
        return 1;
    }
    FindRange(m_fMinT, m_fMaxT);
    m_fWidthT = Width(m_fMinT, m_fMaxT);
    SetBounds(m_xt, m_fMinT, m_fMaxT, m_fWidthT);
    return 1;
}

int WvDataHistogram::CalculateYT()
{
    if (m_pImage == nullptr || m_y.empty() || m_yt.empty() || !(m_fWidthT > 0.0f))
        return 0;
    if (m_bAutomaticRange) {
        m_fMinT = m_fMin;
        m_fMaxT = m_fMax;
        m_fWidthT = m_fWidth;
        m_yt = m_y;
        return 1;
    }
    Count(m_yt, m_xt, m_fMaxT, m_fWidthT);
    return 1;
}

int WvDataHistogram::CalculateS()
{
    if (m_pImage == nullptr)
        return 0;
    // Double sums: single precision stops adding ones at 2^24 pixels.
    double sum = 0.0;
    int64_t count = 0;
    // A 64-bit index cannot overflow when the last step runs past the end.
    for (int64_t i = 0; i < m_nPixels; i += m_nStep) {
        const float v = m_pImage[i];
        if (v != m_fFill && std::isfinite(v)) {
            sum += v;
            ++count;
        }
    }
    if (count == 0)
        return 0;
    const double mean = sum / static_cast<double>(count);
    double squares = 0.0;
    for (int64_t i = 0; i < m_nPixels; i += m_nStep) {
        const float v = m_pImage[i];
        if (v != m_fFill && std::isfinite(v))
            squares += (v - mean) * (v - mean);
    }
    // Stored only on success. The divisor is the full count, not one less: values 2 and 4 give
    // mean 3 and deviation 1.
    m_fAvg = static_cast<float>(mean);
    m_fStd = static_cast<float>(std::sqrt(squares / static_cast<double>(count)));
    return 1;
}

float WvDataHistogram::Scale(float v, int linear) const
{
    return linear && m_bLogScale ? static_cast<float>(WvMath::Log2Origin(v)) : v;
}

float WvDataHistogram::GetX(int i, int linear) const
{
    // An index out of range yields 0, which a caller cannot tell from a real bound of 0.
    return i >= 0 && i < static_cast<int>(m_x.size()) ? Scale(m_x[i], linear) : 0.0f;
}

float WvDataHistogram::GetXT(int i, int linear) const
{
    return i >= 0 && i < static_cast<int>(m_xt.size()) ? Scale(m_xt[i], linear) : 0.0f;
}

float WvDataHistogram::GetY(int i) const
{
    return i >= 0 && i < static_cast<int>(m_y.size()) ? m_y[i] : 0.0f;
}

float WvDataHistogram::GetYT(int i) const
{
    return i >= 0 && i < static_cast<int>(m_yt.size()) ? m_yt[i] : 0.0f;
}

int WvDataHistogram::GetIndex(int a, int b, int c) const
{
    // Equal ends leave no interval to interpolate over.
    if (a == b)
        return 0;
    const double index = std::trunc(WvMath::LinerInterpolate(0.0, m_nBins, a, b, c));
    // Clamped first, because converting a double outside the int range is undefined.
    return static_cast<int>(std::clamp(index, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
