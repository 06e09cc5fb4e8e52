// The look for stalling variable-length heaps reads the held file through
// its descriptor: a collection that would stall libhdf5 is found wherever
// it lies against the reader's blocks, and a file cut short by another
// writer while it is scanned is refused, never a signal.
#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5HeapCheck.h"

#include "HeapFile.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <hdf5.h>

#include <cstdint>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

class HeapCheck : public talvtest::TempFolderTest {
protected:
    // An HDF5 file with a variable-length text attribute, grown to size
    // with bytes (a collection of our own at each place) after its end.
    std::string Make(std::uint64_t size, std::uint64_t place = 0, const std::string& bytes = {})
    {
        const std::string path = Path("heaps.h5");
        EXPECT_TRUE(heapfile::Make(path));
        const int fd = ::open(path.c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        if (!bytes.empty()) {
            EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(place)),
                      static_cast<ssize_t>(bytes.size()));
        }
        close(fd);
        return path;
    }

    // A collection whose first object has length 0: libhdf5 walks it for ever.
    static std::string Stalling()
    {
        std::string bytes = "GCOL";
        bytes += std::string("\x01\0\0\0", 4);
        bytes += std::string("\x40\0\0\0\0\0\0\0", 8);  // 64 bytes long
        bytes += std::string(16, '\0');                 // object 0, length 0
        return bytes;
    }
};

TEST_F(HeapCheck, AStallingCollectionIsFoundAcrossTheReadersBlocks)
{
    // The scan reads 1 MiB blocks that overlap by 3 bytes.
    const std::uint64_t places[] = {64 << 10, kMiB - 4, kMiB - 3, kMiB - 2, kMiB - 1, kMiB, 2 * kMiB - 7,
                                    2 * kMiB - 6};
    for (const std::uint64_t place : places) {
        SCOPED_TRACE("collection at byte " + std::to_string(place));
        const std::string path = Make(3 * kMiB, place, Stalling());
        const platform::InputFile held(path);
        const hid_t file = hdfeos::OpenHeld(held);
        ASSERT_GE(file, 0);
        std::string error;
        EXPECT_FALSE(hdfeos::He5HeapsWalkable(file, path, error));
        EXPECT_EQ(error, "Damaged variable-length data in " + path + " at byte " + std::to_string(place));
        H5Fclose(file);
    }
    const std::string sound = Make(3 * kMiB);
    const platform::InputFile held(sound);
    const hid_t file = hdfeos::OpenHeld(held);
    std::string error;
    EXPECT_TRUE(hdfeos::He5HeapsWalkable(file, sound, error)) << error;
    H5Fclose(file);
}

// Another writer cuts the file to a page once the scan has read its
// first block (or after a fifth of a second, as a mapped file is read
// unseen): the scan ends with a refusal naming the file, where a mapped
// file ends the process with SIGBUS.
TEST_F(HeapCheck, AFileCutShortDuringTheScanIsRefused)
{
    const std::string path = Make(1024 * kMiB);
    const platform::InputFile held(path);
    const hid_t file = hdfeos::OpenHeld(held);
    ASSERT_GE(file, 0);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_ACCESS), 0);
    bool cut = false;
    std::thread cutter([&] {
        pollfd event{watch, POLLIN, 0};
        poll(&event, 1, 200);
        cut = truncate(path.c_str(), 4096) == 0;
    });
    std::string error;
    const bool walkable = hdfeos::He5HeapsWalkable(file, path, error);
    cutter.join();
    close(watch);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(walkable);
    EXPECT_EQ(error, "Cannot read " + path + ": it was cut short while it was read");
    H5Fclose(file);
}

}  // namespace
