/*
 * Merges source grids, one per call, into a caller's canvas as the average, minimum or maximum of
 * the values that are not fill. SetDomain must first give the canvas size and the fill; Composite
 * then stores its arguments in members and runs the chosen mode. Stage 0 resets the canvas and
 * counts before merging, stage 1 finishes the canvas after merging, and other stages only merge.
 * The caller must therefore pass the same canvas and counts through a whole run, while the sums
 * for averages stay in the object.
 */
#include "WvProc/WvDataComposite.h"

#include "WvProc/WvProcLog.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// NaN is the one value that differs from itself; integer types have none.
template <class T>
bool IsNaN(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return value != value;
    else
        return false;
}

}  // namespace

template <class T>
T WvDataComposite<T>::StartMin()
{
    return std::numeric_limits<T>::max();
}

template <class T>
T WvDataComposite<T>::StartMax()
{
    // lowest() is the most negative value; for float, min() would be the smallest positive one.
    return std::numeric_limits<T>::lowest();
}

template <class T>
int WvDataComposite<T>::SetDomain(int count, int width, int height, T fill)
{
    m_nCount = count;
    m_nWidth = width;
    m_nHeight = height;
    m_fill = fill;
    return 1;
}

template <class T>
int WvDataComposite<T>::Composite(int x, int y, int w, int h, const T* source, T* canvas, int* counts, int mode,
                                  int stage)
{
    if (mode < 0 || mode > 2 || counts == nullptr || canvas == nullptr)
        return 0;
    m_nX = x;
    m_nY = y;
    // A null source becomes an empty one, so such a call merges nothing but can still start or
    // finish a run.
    m_nW = source != nullptr ? std::max(w, 0) : 0;
    m_nH = source != nullptr ? std::max(h, 0) : 0;
    m_pSource = source;
    m_pCanvas = canvas;
    m_pCounts = counts;
    m_nStage = stage;
    switch (mode) {
    case 0: return CompositeAvg();
    case 1: return CompositeMin();
    default: return CompositeMax();
    }
}

template <class T>
bool WvDataComposite<T>::Begin(T start, bool average)
{
    const size_t n = static_cast<size_t>(std::max(m_nWidth, 0)) * static_cast<size_t>(std::max(m_nHeight, 0));
    // Only averages need sums. They are allocated before the canvas and counts are touched, so a
    // failure leaves both as they were.
    if (average) {
        try {
            m_sums.assign(n, Sum{0});
        } catch (const std::bad_alloc&) {
            m_sums.clear();
            WvProcLog("WvDataComposite::CompositeAvg() [Failed to memory assignment. [memory=%zu]]", n * sizeof(Sum));
            return false;
        }
    }
    std::fill_n(m_pCanvas, n, start);
    std::fill_n(m_pCounts, n, 0);
    return true;
}

template <class T>
template <class Merge>
void WvDataComposite<T>::MergeSource(Merge merge)
{
    // Only the part of the source that lies on the canvas.
    const int firstRow = std::max(0, -m_nY), endRow = std::min(m_nH, m_nHeight - m_nY);
    // On a canvas 10 wide, a source 4 wide at x = -2 uses its columns 2 and 3, and at x = 8 its
    // columns 0 and 1.
    const int firstColumn = std::max(0, -m_nX), endColumn = std::min(m_nW, m_nWidth - m_nX);
    if (firstColumn >= endColumn)
        return;
    const T fill = m_fill;
    for (int j = firstRow; j < endRow; ++j) {
        const T* in = m_pSource + static_cast<size_t>(j) * static_cast<size_t>(m_nW);
        // With a negative m_nX this unsigned value may wrap, but adding k, which is at least
        // -m_nX, brings it back to the right cell.
        const size_t row = static_cast<size_t>(m_nY + j) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(m_nX);
        for (int k = firstColumn; k < endColumn; ++k) {
            const T value = in[k];
            if (value != fill)
                merge(row + static_cast<size_t>(k), value);
        }
    }
}

// Cells that received no value still hold the start value and are set to fill here.
template <class T>
void WvDataComposite<T>::FinishMinMax()
{
    const size_t n = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    for (size_t p = 0; p < n; ++p)
        if (m_pCounts[p] <= 0)
            m_pCanvas[p] = m_fill;
}

template <class T>
int WvDataComposite<T>::CompositeMin()
{
    if (m_nStage == 0 && !Begin(StartMin(), false))
        return 0;
    T* canvas = m_pCanvas;
    int* counts = m_pCounts;
    MergeSource([canvas, counts](size_t p, T value) {
        // Leaving before the count is raised lets a cell that met only NaN end as fill.
        if (IsNaN(value))
            return;
        // The first value at a cell is taken whatever the canvas holds, so the start value never
        // competes.
        if (counts[p] <= 0 || value < canvas[p])
            canvas[p] = value;
        ++counts[p];
    });
    if (m_nStage == 1)
        FinishMinMax();
    return 1;
}

template <class T>
int WvDataComposite<T>::CompositeMax()
{
    if (m_nStage == 0 && !Begin(StartMax(), false))
        return 0;
    T* canvas = m_pCanvas;
    int* counts = m_pCounts;
    MergeSource([canvas, counts](size_t p, T value) {
        if (IsNaN(value))
            return;
        if (counts[p] <= 0 || value > canvas[p])
            canvas[p] = value;
        ++counts[p];
    });
    if (m_nStage == 1)
        FinishMinMax();
    return 1;
}

template <class T>
int WvDataComposite<T>::CompositeAvg()
{
    if (m_nStage == 0 && !Begin(T{0}, true))
        return 0;
    const size_t n = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    // A failed start also leaves the sums empty, so later calls for that canvas stop here.
    if (m_sums.size() != n)
        return 0;  // never initialised for this canvas
    Sum* sums = m_sums.data();
    int* counts = m_pCounts;
    MergeSource([sums, counts](size_t p, T value) {
        sums[p] += static_cast<Sum>(value);
        ++counts[p];
    });
    if (m_nStage == 1) {
        // The canvas gets its averages only now, from the sums. Integer types drop the fraction: 3
        // and 4 give 3.
        for (size_t p = 0; p < n; ++p) {
            const int count = counts[p];
            if (count <= 0)
                m_pCanvas[p] = m_fill;
            else if constexpr (std::is_floating_point_v<T>)
                m_pCanvas[p] = static_cast<T>(sums[p] / static_cast<double>(count));
            else
                m_pCanvas[p] = static_cast<T>(sums[p] / static_cast<uint64_t>(count));
        }
    }
    return 1;
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here.
template class WvDataComposite<unsigned int>;
template class WvDataComposite<unsigned char>;
template class WvDataComposite<float>;
