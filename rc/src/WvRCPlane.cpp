#include "WvRC/WvRCPlane.h"

#include <sys/mman.h>

#include <cstring>

void* WvRCAllocZeroed(size_t bytes)
{
    constexpr size_t kHugePage = size_t{2} << 20;
    if (bytes < kHugePage)
        return std::calloc(bytes > 0 ? bytes : 1, 1);
    const size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* plane = nullptr;
    if (posix_memalign(&plane, kHugePage, whole) != 0)
        return nullptr;
    // A hint only: refused, the plane gets ordinary pages.
    madvise(plane, whole, MADV_HUGEPAGE);
    std::memset(plane, 0, bytes);
    return plane;
}
