/*
 * Checks that big buffers hold what is written, start suitably aligned and come back null for an
 * impossible size, then that a large one really gets huge pages. The second test reads the
 * kernel's mode first and skips unless it permits them, then fills the block and looks up its
 * mapping in smaps.
 */
#include "platform/bigblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The kernel's transparent huge page mode as its sysfs file marks it.
std::string HugePageMode()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(in, line);
    const auto open = line.find('['), close = line.find(']');
    // "always [madvise] never" has brackets at 7 and 15, giving "madvise"; an unreadable file
    // gives "".
    return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// AnonHugePages (kB) of the mapping holding address, from /proc/self/smaps.
long HugeKilobytesAt(const void* address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        uintptr_t first = 0, last = 0;
        char dash = 0;
        std::istringstream range(line);
        // Field lines such as "AnonHugePages:" fail this parse, so inside holds until the next
        // range line.
        if (range >> std::hex >> first >> dash >> last && dash == '-') {
            inside = first <= at && at < last;
            continue;
        }
        long kb = 0;
        if (inside && line.starts_with("AnonHugePages:") && std::istringstream(line.substr(14)) >> kb)
            return kb;
    }
    return -1;
}

}  // namespace

TEST(BigBlock, SmallAndLargeBlocksHoldWhatIsWritten)
{
    // Zero elements must still give a non-null buffer.
    for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{5} << 20}) {
        SCOPED_TRACE(count);
        platform::BigBuffer<float> values = platform::MakeBigBuffer<float>(count);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(values.get()) % alignof(std::max_align_t), 0u);
        for (std::size_t k = 0; k < count; ++k)
            values[k] = static_cast<float>(k);
        for (std::size_t k = 0; k < count; k += 4099)
            ASSERT_EQ(values[k], static_cast<float>(k));
    }
    // At 8 bytes each, these elements need about twice SIZE_MAX bytes.
    EXPECT_EQ(platform::MakeBigBuffer<double>(SIZE_MAX / 4), nullptr);
}

// A scene-sized block lands on 2 MB pages where the kernel lends them on
// advice: the speed of opening a scene rests on it.
TEST(BigBlock, LargeBlockIsOnHugePagesWhenTheKernelOffersThem)
{
    const std::string mode = HugePageMode();
    if (mode != "always" && mode != "madvise")
        GTEST_SKIP() << "transparent huge pages are '" << mode << "' here";
    constexpr std::size_t kBytes = std::size_t{32} << 20;
    platform::BigBuffer<uint8_t> block = platform::MakeBigBuffer<uint8_t>(kBytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % (std::size_t{2} << 20), 0u);
    // Anonymous memory gets its pages on first write, so the count below would be 0 without this.
    std::memset(block.get(), 1, kBytes);
    // 2048 kB is one huge page; a lookup that fails gives -1 and fails here too.
    EXPECT_GE(HugeKilobytesAt(block.get() + kBytes / 2), 2048);
}
