// The pixel loop of steps: pixels 0 .. count-1 in chunks of kPixelChunk on
// every processor the process may use, the force-stop flag read once a
// chunk, never per pixel. Each pixel's value depends on that pixel alone,
// so the product is the same on one processor as on many.
#pragma once

#include "WvProc/WvProcess.h"

#include "platform/parallel.h"

#include <atomic>
#include <cstdint>

namespace wvproc {

// Large enough that taking a chunk costs nothing beside it, small enough
// that a stop is noticed at once and a cloudy block does not hold up the rest.
inline constexpr int64_t kPixelChunk = 4096;

// body(begin, end) for each chunk of `chunk` items. A stop (the flag as
// IsForceStop() on the calling thread reads it) lets the chunks under way
// finish and begins no other; false then.
template <class Body>
bool ForEachPixelChunk(int64_t count, int64_t chunk, Body body)
{
    const WvProcess::ForceStopProbe stopRequested = WvProcess::GetForceStopProbe();
    std::atomic<bool> stopped{false};
    platform::RunOnAllCores(count, chunk, [&](platform::ChunkQueue& queue) {
        int64_t begin, end;
        while (!stopped.load(std::memory_order_relaxed) && queue.Next(begin, end)) {
            if (stopRequested()) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            body(begin, end);
        }
    });
    return !stopped.load(std::memory_order_relaxed);
}

// The same in chunks of kPixelChunk.
template <class Body>
bool ForEachPixelChunk(int64_t count, Body body)
{
    return ForEachPixelChunk(count, kPixelChunk, body);
}

}  // namespace wvproc
