// Memory blocks, array ranges and searches, byte order and swaps.
#include "WvUtil/WvUtil.h"

#include "BinaryFile.h"
#include "WvUtil/WvLastError.h"

#include <cstdio>
#include <limits>
#include <utility>

namespace {

// The start values are the extremes of T, so a run of fill values leaves
// (largest, smallest): for float the largest finite value and its negative.
template <class T>
void MinMax(const T* values, unsigned long count, T fill, T& minimum, T& maximum)
{
    if (!values || count == 0)
        return;
    T lo = std::numeric_limits<T>::max();
    T hi = std::numeric_limits<T>::lowest();
    for (unsigned long i = 0; i < count; ++i) {
        const T v = values[i];
        if (v == fill)
            continue;
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    minimum = lo;
    maximum = hi;
}

template <class T, class V>
int FindFirst(const CArray<T>& array, V value)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array[i] == value)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

int WvUtil::SaveBin(CString file, const void* data, int size)
{
    if (file.IsEmpty() || !data || size <= 0)
        return 0;
    return binaryfile::WriteWhole(file, data, static_cast<size_t>(size)) == 0 ? 1 : 0;
}

int WvUtil::LoadBin(CString file, void* data, int size)
{
    if (file.IsEmpty() || !data || size <= 0)
        return 0;
    CString why;
    binaryfile::UniqueFile f = binaryfile::OpenFile(file, &why);
    if (!f) {
        WvUtil_SetLastError("%s", why.GetString());
        return 0;
    }
    const size_t got = std::fread(data, 1, static_cast<size_t>(size), f.get());
    if (got != static_cast<size_t>(size)) {
        // A short file would leave the caller with a partly stale block.
        WvUtil_SetLastError("A file is shorter than the data. [file:%s, byte:%zu < %d]",
                            static_cast<const char*>(file), got, size);
        return 0;
    }
    return 1;
}

void WvUtil::GetMinMax(const float* values, unsigned long count, float fill, float& minimum,
                       float& maximum)
{
    MinMax(values, count, fill, minimum, maximum);
}

void WvUtil::GetMinMax(const unsigned int* values, unsigned long count, unsigned int fill,
                       unsigned int& minimum, unsigned int& maximum)
{
    MinMax(values, count, fill, minimum, maximum);
}

void WvUtil::GetMinMax(const int* values, unsigned long count, int fill, int& minimum,
                       int& maximum)
{
    MinMax(values, count, fill, minimum, maximum);
}

void WvUtil::GetMinMax(const unsigned short* values, unsigned long count, unsigned short fill,
                       unsigned short& minimum, unsigned short& maximum)
{
    MinMax(values, count, fill, minimum, maximum);
}

void WvUtil::GetMinMax(const short* values, unsigned long count, short fill, short& minimum,
                       short& maximum)
{
    MinMax(values, count, fill, minimum, maximum);
}

int WvUtil::Find(const CArray<double>& array, float value)
{
    return FindFirst(array, static_cast<double>(value));
}

int WvUtil::Find(const CArray<float>& array, float value)
{
    return FindFirst(array, value);
}

int WvUtil::Find(const CArray<int>& array, int value)
{
    return FindFirst(array, value);
}

uint32_t WvUtil::ReverseByteOrder(uint32_t value)
{
    return __builtin_bswap32(value);
}

void WvUtil::Swap(long& a, long& b)
{
    std::swap(a, b);
}

void WvUtil::Swap(int& a, int& b)
{
    std::swap(a, b);
}
