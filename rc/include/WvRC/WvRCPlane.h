// A zeroed plane of a slot band (samples, signal, radiance) or of the gain
// table. Planes of 2 MB and more are aligned to 2 MB and asked for huge
// pages: a slot's 200 MB then cost a hundred page faults instead of fifty
// thousand, which on a virtual machine is most of what a slot's correction
// costs. Without huge pages a plane is as any other. A thread keeps the
// large planes it freed (up to 384 MB) for its next ones until it ends:
// a conversion frees a slot's planes and asks for the same again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

struct WvRCPlaneFree {
    void operator()(void* plane) const noexcept;
};

template <typename T>
using WvRCPlane = std::unique_ptr<T[], WvRCPlaneFree>;

// bytes zeroed bytes to be freed with WvRCPlaneFree, or null.
void* WvRCAllocZeroed(size_t bytes);

// count zeroed values, or null when they cannot be had.
template <typename T>
WvRCPlane<T> WvRCAllocPlane(size_t count)
{
    static_assert(std::is_trivial_v<T>, "planes hold plain numbers");
    if (count > SIZE_MAX / sizeof(T))
        return nullptr;
    return WvRCPlane<T>(static_cast<T*>(WvRCAllocZeroed(count * sizeof(T))));
}
