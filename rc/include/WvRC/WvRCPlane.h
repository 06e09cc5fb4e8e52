// A zeroed plane of a slot band (samples, signal or radiance). calloc hands
// out fresh pages without writing them, so a plane that a file or a pass
// fills right away is touched once, not twice: at a slot's 200 MB that is
// most of what allocation costs.
#pragma once

#include <cstdlib>
#include <memory>
#include <type_traits>

struct WvRCPlaneFree {
    void operator()(void* p) const noexcept { std::free(p); }
};

template <typename T>
using WvRCPlane = std::unique_ptr<T[], WvRCPlaneFree>;

// count zeroed values, or null when they cannot be had.
template <typename T>
WvRCPlane<T> WvRCAllocPlane(size_t count)
{
    static_assert(std::is_trivial_v<T>, "planes hold plain numbers");
    return WvRCPlane<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}
