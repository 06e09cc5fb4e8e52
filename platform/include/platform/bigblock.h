// Memory for whole-scene buffers: a band's values, a picture. The first
// touch of every fresh 4 kB page costs a page fault, and on a scene those
// faults outweigh the work done on the pages; blocks of kBigBlockBytes and
// more are therefore asked for on 2 MB pages where the kernel offers them
// (one fault each), else they stay on small pages. Contents are undefined.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

inline constexpr std::size_t kBigBlockBytes = std::size_t{4} << 20;

// A block of at least one byte, aligned for any type; null when there is
// no memory. Released by FreeBlock.
void* AllocateBlock(std::size_t bytes) noexcept;
void FreeBlock(void* block) noexcept;

// Brings every page of the block into memory, on every core, leaving the
// contents undefined: the faults are taken ahead of the work, while other
// work (a read) waits.
void TouchBlock(void* block, std::size_t bytes) noexcept;

struct BlockDeleter {
    void operator()(void* block) const noexcept { FreeBlock(block); }
};

// count values of a type needing no construction, uninitialised.
template <class T>
using BigBuffer = std::unique_ptr<T[], BlockDeleter>;

// Null when there is no memory or count * sizeof(T) overflows.
template <class T>
BigBuffer<T> MakeBigBuffer(std::size_t count) noexcept
{
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, sizeof(T), &bytes))
        return nullptr;
    return BigBuffer<T>(static_cast<T*>(AllocateBlock(bytes)));
}

}  // namespace platform
