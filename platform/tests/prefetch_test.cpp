// The prefetch brings a cold file into the page cache, seen through mincore.
#include "platform/prefetch.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// 24 MiB, a whole number of the 1 MiB blocks written below; with pages of 4096 bytes that is 6144
// pages.
constexpr size_t kBytes = size_t{24} << 20;

// Pages of the file in the page cache, of all its pages.
double Resident(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Mapping alone reads nothing in, so looking does not warm the cache. A failed open passes -1
    // here and ends as MAP_FAILED.
    void* map = ::mmap(nullptr, kBytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // One byte for each page, with a partly filled last page rounded up.
    std::vector<unsigned char> in((kBytes + page - 1) / page);
    const bool ok = ::mincore(map, kBytes, in.data()) == 0;
    ::munmap(map, kBytes);
    size_t count = 0;
    // Only the lowest bit tells whether the page is resident; the others carry no promise.
    for (unsigned char c : in)
        count += c & 1;
    return ok ? static_cast<double>(count) / static_cast<double>(in.size()) : -1;
}

bool WriteCold(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::vector<char> block(size_t{1} << 20, 'v');
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < kBytes; done += block.size())
        ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    // The order matters: POSIX_FADV_DONTNEED leaves dirty pages in the cache, so the data must
    // reach the disk first.
    ok = ok && ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

TEST(FilePrefetch, BringsAColdFileWholeIntoThePageCache)
{
    talvtest::TempFolder folder;
    const std::string path = folder.File("scene.bin");
    ASSERT_TRUE(WriteCold(path));
    if (Resident(path) > 0.5)
        GTEST_SKIP() << "this file system keeps the file's pages";

    platform::FilePrefetch prefetch(path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loading goes on beside the test, so it is polled with a limit. A failed look gives -1
    // and counts as not there yet.
    while (Resident(path) < 1.0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Exact comparison is fine here: equal counts divide to exactly 1.
    EXPECT_EQ(Resident(path), 1.0);
}

TEST(FilePrefetch, AMissingFileAndAnEarlyEndAreQuiet)
{
    talvtest::TempFolder folder;
    { platform::FilePrefetch none(folder.File("missing.bin")); }
    const std::string path = folder.File("scene.bin");
    ASSERT_TRUE(WriteCold(path));
    { platform::FilePrefetch stopped(path); }  // ends at once, no wait for the whole file
}

}  // namespace
