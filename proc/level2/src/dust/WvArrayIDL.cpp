/*
 * Holds arrays of one to six dimensions in one raw block, with sorting and interpolation on top.
 * All the Create methods end in Allocate, which drops the old contents, checks the dimensions and
 * sets count and rank last. Failures are reported by a return of 0, so callers have to test it
 * before they use the buffer. Sorting and interpolation check IsValid first.
 */
#include "WvProc/WvArrayIDL.h"

#include "WvProc/WvDustLog.h"

#include <platform/bigblock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

namespace {

// A strict weak order that puts NaNs last, so a sort never sees an
// unordered pair (plain < on NaNs breaks std::sort's contract).
template <class T>
bool Before(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        // Testing a first makes two NaNs compare false both ways, so they count as equal and a
        // stable sort keeps their order.
        if (std::isnan(a))
            return false;
        if (std::isnan(b))
            return true;
    }
    return a < b;
}

}  // namespace

// Leaves the empty state that IsValid rejects, and may be called again on an array that is already
// empty.
template <class T>
void WvArrayIDL<T>::Free()
{
    platform::FreeBlock(m_pBuffer);
    delete[] m_pDims;
    m_pBuffer = nullptr;
    m_pDims = nullptr;
    m_nCount = 0;
    m_nRank = 0;
}

template <class T>
int WvArrayIDL<T>::Create1D(int d0)
{
    return CreateND(1, &d0, nullptr);
}

template <class T>
int WvArrayIDL<T>::Create2D(int d0, int d1)
{
    const int dims[] = {d0, d1};
    return CreateND(2, dims, nullptr);
}

template <class T>
int WvArrayIDL<T>::Create3D(int d0, int d1, int d2)
{
    const int dims[] = {d0, d1, d2};
    return CreateND(3, dims, nullptr);
}

template <class T>
int WvArrayIDL<T>::Create4D(int d0, int d1, int d2, int d3)
{
    const int dims[] = {d0, d1, d2, d3};
    return CreateND(4, dims, nullptr);
}

template <class T>
int WvArrayIDL<T>::Create6D(int d0, int d1, int d2, int d3, int d4, int d5)
{
    const int dims[] = {d0, d1, d2, d3, d4, d5};
    return CreateND(6, dims, nullptr);
}

// The elements start out undefined: the caller has to write each one before reading it.
template <class T>
int WvArrayIDL<T>::Create2DForOverwrite(int d0, int d1)
{
    const int dims[] = {d0, d1};
    return Allocate(2, dims, nullptr, false);
}

template <class T>
int WvArrayIDL<T>::CreateND(int rank, const int* dims, const T* initial)
{
    return Allocate(rank, dims, initial, true);
}

// The old block goes first, so a refused or failed call leaves the array empty. For the same
// reason neither dims nor initial may point into this array's own storage.
template <class T>
int WvArrayIDL<T>::Allocate(int rank, const int* dims, const T* initial, bool zero)
{
    static_assert(std::is_trivially_copyable_v<T>, "elements live in raw blocks");
    Free();
    if (rank < 1 || rank > 6 || !dims)
        return 0;
    long long count = 1;
    for (int d = 0; d < rank; ++d) {
        if (dims[d] <= 0)
            return 0;
        // Cannot overflow: count is at most INT_MAX before the step, and the product of two ints
        // fits in a long long.
        count *= dims[d];
        // A count the int fields cannot hold is refused before any allocation.
        if (count > INT_MAX) {
            WvDustLog("Memory Allocation failed. [buffer length = %lld]", count * static_cast<long long>(sizeof(T)));
            return 0;
        }
    }
    const size_t bytes = static_cast<size_t>(count) * sizeof(T);
    m_pBuffer = static_cast<T*>(platform::AllocateBlock(bytes));
    m_pDims = new (std::nothrow) int[rank];
    if (!m_pBuffer || !m_pDims) {
        Free();
        WvDustLog("Memory Allocation failed. [buffer length = %lld]", count * static_cast<long long>(sizeof(T)));
        return 0;
    }
    if (initial)
        std::memcpy(m_pBuffer, initial, bytes);
    else if (zero)
        std::memset(m_pBuffer, 0, bytes);
    std::memcpy(m_pDims, dims, static_cast<size_t>(rank) * sizeof(int));
    m_nCount = static_cast<int>(count);
    m_nRank = rank;
    return 1;
}

template <class T>
int WvArrayIDL<T>::IsValid() const
{
    if (!m_pBuffer || m_nCount == 0 || !m_pDims || m_nRank == 0)
        return 0;
    long long product = 1;
    for (int d = 0; d < m_nRank; ++d)
        product *= m_pDims[d];
    return product == m_nCount;
}

// An index out of range yields a per-thread dummy, reset to 0 on each such call. Reads then give 0
// and writes are lost, and all bad indices of a thread share one address.
template <class T>
T* WvArrayIDL<T>::GetPointer(int i)
{
    if (m_pBuffer && i >= 0 && i < m_nCount)
        return m_pBuffer + i;
    thread_local T sink;
    sink = T(0);
    return &sink;
}

// Stores the source indices in ascending order of value, not the values: {3, 1, 2} gives {1, 2,
// 0}. Equal values keep their order, NaNs come last, and the result is one-dimensional whatever
// the source's rank.
template <class T>
int WvArrayIDL<T>::IDLSort(const WvArrayIDL<T>* source, int /*flag*/)
{
    if (!source || !source->IsValid()) {
        WvDustLog("IDLSort() error.");
        return 0;
    }
    const int n = source->m_nCount;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const T* values = source->m_pBuffer;  // sorting an array into itself is fine: the order is taken first
    std::stable_sort(order.begin(), order.end(), [values](int a, int b) { return Before(values[a], values[b]); });
    if (!Create1D(n)) {
        WvDustLog("IDLSort() error.");
        return 0;
    }
    for (int i = 0; i < n; ++i)
        m_pBuffer[i] = static_cast<T>(order[static_cast<size_t>(i)]);
    return 1;
}

template <class T>
float WvArrayIDL<T>::IDLInterpolate_1(float x) const
{
    if (!IsValid() || m_nRank != 1) {
        WvDustLog("IDLInterpolate_1() error.");
        return 0.0f;
    }
    return InterpolateLinear(m_pBuffer, m_nCount, x);
}

namespace {

// Lower and upper node and the weight of the upper one along an axis of d nodes.
struct Axis {
    int lo, hi;
    float w;
};

// Clamps c into the axis. With d = 5, c = 2.25 gives nodes 2 and 3 with weight 0.25, and c = 7
// gives node 4 twice with weight 0. For c = 4.5 the weight is 0.5, but both nodes are 4, so the
// result is still the last node's value.
Axis Bracket(float c, int d)
{
    if (c < 0.0f)
        c = 0.0f;
    if (c >= static_cast<float>(d))
        c = static_cast<float>(d - 1);
    Axis a;
    a.lo = static_cast<int>(c);
    a.hi = std::min(a.lo + 1, d - 1);
    a.w = c - static_cast<float>(a.lo);
    return a;
}

}  // namespace

template <class T>
float WvArrayIDL<T>::IDLInterpolate_3(float x, float y, float z) const
{
    if (!IsValid() || m_nRank != 3) {
        WvDustLog("IDLInterpolate_3() error.");
        return 0.0f;
    }
    // Has to precede Bracket: a NaN passes both of its clamps, and converting it to int is
    // undefined.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        return std::nanf("");
    const Axis ax = Bracket(x, m_pDims[0]);
    const Axis ay = Bracket(y, m_pDims[1]);
    const Axis az = Bracket(z, m_pDims[2]);
    auto at = [this](int i, int j, int k) { return static_cast<float>(m_pBuffer[Flat(i, j, k)]); };
    const float ux = 1.0f - ax.w, uy = 1.0f - ay.w, uz = 1.0f - az.w;
    // Sums the eight corners of the cell, each weighted by w on an axis where it is the upper node
    // and by 1 - w where it is the lower. The weights add up to 1.
    return at(ax.lo, ay.lo, az.lo) * ux * uy * uz + at(ax.hi, ay.lo, az.lo) * ax.w * uy * uz +
           at(ax.lo, ay.hi, az.lo) * ux * ay.w * uz + at(ax.hi, ay.hi, az.lo) * ax.w * ay.w * uz +
           at(ax.lo, ay.lo, az.hi) * ux * uy * az.w + at(ax.hi, ay.lo, az.hi) * ax.w * uy * az.w +
           at(ax.lo, ay.hi, az.hi) * ux * ay.w * az.w + at(ax.hi, ay.hi, az.hi) * ax.w * ay.w * az.w;
}

// The member bodies are visible only in this source, so a further element type needs its own line
// here.
template class WvArrayIDL<float>;
template class WvArrayIDL<unsigned char>;
