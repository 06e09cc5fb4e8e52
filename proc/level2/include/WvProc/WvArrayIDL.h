// The numeric array of the dust retrieval: one to six dimensions, first
// index fastest (element (i, j, k) at i + d0 (j + d1 k)), zero-filled when
// made, with accessors that never fail (outside the array a read gives 0 and
// a store is ignored) and the array-language routines the retrieval is
// written against: an index sort and 1-D and trilinear interpolation.
//
// Failures (allocation, an invalid array in a routine) are told through
// WvDustLog and return 0. Instantiated for float and unsigned char.
#pragma once

#include <platform/geometry.h>

#include <cmath>

template <class T>
class WvArrayIDL {
public:
    WvArrayIDL() = default;
    explicit WvArrayIDL(int d0) { Create1D(d0); }
    WvArrayIDL(int d0, int d1) { Create2D(d0, d1); }
    WvArrayIDL(int d0, int d1, int d2) { Create3D(d0, d1, d2); }
    virtual ~WvArrayIDL() { Free(); }
    WvArrayIDL(const WvArrayIDL&) = delete;
    WvArrayIDL& operator=(const WvArrayIDL&) = delete;
    WvArrayIDL(WvArrayIDL&& other) noexcept { Take(other); }
    WvArrayIDL& operator=(WvArrayIDL&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }

    void Free();
    int Create1D(int d0);
    int Create2D(int d0, int d1);
    int Create3D(int d0, int d1, int d2);
    int Create4D(int d0, int d1, int d2, int d3);
    int Create6D(int d0, int d1, int d2, int d3, int d4, int d5);
    // `initial` (may be null) gives the element values instead of zeros.
    int CreateND(int rank, const int* dims, const T* initial);
    // Elements left unset, for an image the caller fills whole: zeroing a
    // full-grid array on one thread costs as much as the work on it.
    int Create2DForOverwrite(int d0, int d1);

    // Buffer, count, dimensions and rank set, and the dimensions multiply to the count.
    int IsValid() const;
    int GetDimCount() const { return m_nRank; }
    int GetDim(int i) const { return m_pDims && i >= 0 && i < m_nRank ? m_pDims[i] : 0; }
    CPoint GetSize2D() const { return m_nRank == 2 ? CPoint(m_pDims[0], m_pDims[1]) : CPoint(0, 0); }
    int GetCount() const { return m_nCount; }
    long long GetByteSize() const { return static_cast<long long>(m_nCount) * static_cast<long long>(sizeof(T)); }
    // The elements in flat order, for loops over the whole array.
    T* GetBuffer() { return m_pBuffer; }
    const T* GetBuffer() const { return m_pBuffer; }

    int IsInside1D(int i) const { return Inside(1) && i >= 0 && i < m_pDims[0]; }
    int IsInside2D(int x, int y) const { return Inside(2) && x >= 0 && x < m_pDims[0] && y >= 0 && y < m_pDims[1]; }
    int IsInside3D(int i, int j, int k) const
    {
        return Inside(3) && i >= 0 && i < m_pDims[0] && j >= 0 && j < m_pDims[1] && k >= 0 && k < m_pDims[2];
    }
    int IsInside4D(int i, int j, int k, int l) const
    {
        return Inside(4) && i >= 0 && i < m_pDims[0] && j >= 0 && j < m_pDims[1] && k >= 0 && k < m_pDims[2] &&
               l >= 0 && l < m_pDims[3];
    }
    int IsInside6D(int i, int j, int k, int l, int m, int n) const
    {
        return Inside(6) && i >= 0 && i < m_pDims[0] && j >= 0 && j < m_pDims[1] && k >= 0 && k < m_pDims[2] &&
               l >= 0 && l < m_pDims[3] && m >= 0 && m < m_pDims[4] && n >= 0 && n < m_pDims[5];
    }

    T Get1D(int i) const { return IsInside1D(i) ? m_pBuffer[i] : T(0); }
    void Set1D(T v, int i)
    {
        if (IsInside1D(i))
            m_pBuffer[i] = v;
    }
    T Get2D(int x, int y) const { return IsInside2D(x, y) ? m_pBuffer[Flat(x, y)] : T(0); }
    void Set2D(T v, int x, int y)
    {
        if (IsInside2D(x, y))
            m_pBuffer[Flat(x, y)] = v;
    }
    T Get3D(int i, int j, int k) const { return IsInside3D(i, j, k) ? m_pBuffer[Flat(i, j, k)] : T(0); }
    void Set3D(T v, int i, int j, int k)
    {
        if (IsInside3D(i, j, k))
            m_pBuffer[Flat(i, j, k)] = v;
    }
    T Get4D(int i, int j, int k, int l) const { return IsInside4D(i, j, k, l) ? m_pBuffer[Flat(i, j, k, l)] : T(0); }
    void Set4D(T v, int i, int j, int k, int l)
    {
        if (IsInside4D(i, j, k, l))
            m_pBuffer[Flat(i, j, k, l)] = v;
    }
    T Get6D(int i, int j, int k, int l, int m, int n) const
    {
        return IsInside6D(i, j, k, l, m, n) ? m_pBuffer[Flat(i, j, k, l, m, n)] : T(0);
    }
    T GetAt(int i) const { return m_pBuffer && i >= 0 && i < m_nCount ? m_pBuffer[i] : T(0); }
    void SetAt(T v, int i)
    {
        if (m_pBuffer && i >= 0 && i < m_nCount)
            m_pBuffer[i] = v;
    }
    // Outside the array: a cell of the calling thread, reset to 0, that
    // swallows a store.
    T* GetPointer(int i);

    // Makes this array the 1-D list of the source's flat indices in
    // ascending order of value. Equal values keep their order of
    // appearance, so every index appears exactly once; NaNs come last.
    // `flag` is accepted for the callers' sake; every caller sorts ascending.
    int IDLSort(const WvArrayIDL<T>* source, int flag);
    // Linear interpolation of a 1-D array at position x; positions at or
    // beyond the last element read it, positions at or below -1 the first.
    float IDLInterpolate_1(float x) const;
    // Trilinear interpolation of a 3-D array at (x, y, z) along (d0, d1,
    // d2); positions outside the array read the edge values.
    float IDLInterpolate_3(float x, float y, float z) const;

private:
    int Allocate(int rank, const int* dims, const T* initial, bool zero);
    void Take(WvArrayIDL& other) noexcept
    {
        m_pBuffer = other.m_pBuffer;
        m_nCount = other.m_nCount;
        m_pDims = other.m_pDims;
        m_nRank = other.m_nRank;
        other.m_pBuffer = nullptr;
        other.m_pDims = nullptr;
        other.m_nCount = other.m_nRank = 0;
    }
    int Inside(int rank) const { return m_pBuffer && m_pDims && m_nRank == rank; }
    // Flat offsets in 64 bits: a 6-D table may exceed what an int offset
    // product would hold in intermediate steps.
    long long Flat(int i, int j) const { return i + static_cast<long long>(m_pDims[0]) * j; }
    long long Flat(int i, int j, int k) const { return i + static_cast<long long>(m_pDims[0]) * (j + static_cast<long long>(m_pDims[1]) * k); }
    long long Flat(int i, int j, int k, int l) const
    {
        return i + static_cast<long long>(m_pDims[0]) *
                       (j + static_cast<long long>(m_pDims[1]) * (k + static_cast<long long>(m_pDims[2]) * l));
    }
    long long Flat(int i, int j, int k, int l, int m, int n) const
    {
        long long flat = n;
        const int index[5] = {m, l, k, j, i};
        for (int d = 4; d >= 0; --d)
            flat = flat * m_pDims[d] + index[4 - d];
        return flat;
    }

    T* m_pBuffer = nullptr;
    int m_nCount = 0;
    int* m_pDims = nullptr;
    int m_nRank = 0;
};

// IDLInterpolate_1 on n values (n of 2 or more), for loops that look up one
// small table many times.
template <class T>
float InterpolateLinear(const T* values, int n, float x)
{
    if (std::isnan(x))
        return x;
    if (x >= static_cast<float>(n - 1))
        return static_cast<float>(values[n - 1]);
    if (x <= -1.0f)
        return static_cast<float>(values[0]);
    const int i = static_cast<int>(x);
    const float lo = static_cast<float>(values[i]);
    const float hi = static_cast<float>(values[i + 1]);
    return lo + (hi - lo) * (x - static_cast<float>(i));
}

extern template class WvArrayIDL<float>;
extern template class WvArrayIDL<unsigned char>;
