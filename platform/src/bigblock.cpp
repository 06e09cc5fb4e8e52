#include "platform/bigblock.h"

#include "platform/parallel.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* AllocateBlock(std::size_t bytes) noexcept
{
    if (bytes < kBigBlockBytes)
        return std::malloc(bytes > 0 ? bytes : 1);
    // Whole huge pages, so the advice covers every page of the block.
    if (bytes > SIZE_MAX - kHugePage)
        return nullptr;
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, whole);
    // Only advice: without it (no transparent huge pages) the block still works.
    if (block != nullptr)
        ::madvise(block, whole, MADV_HUGEPAGE);
    return block;
}

void TouchBlock(void* block, std::size_t bytes) noexcept
{
    constexpr std::size_t kPage = 4096;
    auto* bytesAt = static_cast<volatile unsigned char*>(block);
    const auto pages = static_cast<int64_t>((bytes + kPage - 1) / kPage);
    // A written byte a page: a read would map the shared zero page instead.
    platform::ForEachChunk(pages, 512, [bytesAt](int64_t first, int64_t last) {
        for (int64_t page = first; page < last; ++page)
            bytesAt[static_cast<std::size_t>(page) * kPage] = 0;
    });
}

void FreeBlock(void* block) noexcept { std::free(block); }

}  // namespace platform
