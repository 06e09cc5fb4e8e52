// The pixel compositor: merges one image after another into a canvas and
// keeps, per pixel, the minimum, the maximum or the average of the valid
// samples. Mode codes 0 average, 1 minimum, 2 maximum are the codes of every
// composite of the system; stage codes 0 first image (initialise, merge),
// 1 last image (merge, finalise), anything else a middle image.
//
//   WvDataComposite<float> comp;
//   for each input i: comp.SetDomain(n, W, H, fill_i);
//                     comp.Composite(x_i, y_i, w_i, h_i, src_i, canvas, counts, mode, i == 0 ? 0 : 2);
//   comp.Composite(0, 0, 0, 0, nullptr, canvas, counts, mode, 1);   // finalise
//
// The counts tell whether a pixel got a sample, in every mode, so a real
// sample equal to a start value (255 for a byte minimum, 0 for an unsigned
// maximum) is kept. Average sums run in a 64-bit accumulator of the
// object's own (unsigned 64-bit integers, doubles for float), so they never
// wrap; the canvas gets sum / count (truncated for the integer types) when
// the composite is finalised. A float NaN sample is not a fill value: it
// never wins a minimum or maximum and makes the average of its pixel NaN.
// Placements are clipped on all four sides of the canvas; an empty source
// (w or h 0) merges nothing, so a stage 0 or 1 call with it only
// initialises or finalises.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

template <class T>
class WvDataComposite {
public:
    static_assert(std::is_same_v<T, unsigned int> || std::is_same_v<T, unsigned char> || std::is_same_v<T, float>,
                  "the compositor is built for unsigned int, unsigned char and float pixels");
    // The running sum of one pixel's average.
    using Sum = std::conditional_t<std::is_floating_point_v<T>, double, uint64_t>;

    WvDataComposite() = default;
    virtual ~WvDataComposite() = default;
    WvDataComposite(const WvDataComposite&) = default;
    WvDataComposite& operator=(const WvDataComposite&) = default;

    // The canvas size and the fill value of the next source; `count` is the
    // caller's product count, kept for its own sake. Returns 1.
    int SetDomain(int count, int width, int height, T fill);
    // Merges the w x h source placed with its top-left pixel at column x,
    // row y of the canvas. 1 done; 0, nothing changed, for a mode outside
    // 0..2, without counts, or when the sums of an average cannot be had.
    int Composite(int x, int y, int w, int h, const T* source, T* canvas, int* counts, int mode, int stage);

    // Start values of the first stage, per mode.
    static T StartMin();
    static T StartMax();

protected:
    int CompositeMin();
    int CompositeMax();
    int CompositeAvg();

private:
    // Initialises on stage 0; false when the sums cannot be allocated.
    bool Begin(T start, bool average);
    template <class Merge>
    void MergeSource(Merge merge);
    // Pixels without a sample become the fill value.
    void FinishMinMax();

    int m_nCount = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    T m_fill{};
    T* m_pCanvas = nullptr;
    int* m_pCounts = nullptr;
    int m_nStage = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nW = 0;
    int m_nH = 0;
    const T* m_pSource = nullptr;
    std::vector<Sum> m_sums;  // W x H running sums of the average
};

extern template class WvDataComposite<unsigned int>;
extern template class WvDataComposite<unsigned char>;
extern template class WvDataComposite<float>;
