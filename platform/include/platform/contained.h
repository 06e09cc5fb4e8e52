// Work on outside files through libraries that may crash, loop or allocate
// without end on a damaged file: run in a child process of its own, so that
// the worst such a file can do is end that child. The child gets a memory
// and a time limit; what it makes goes into shared memory the caller
// allocated before, and the texts it tells come back in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Anonymous memory shared with the children forked while it lives.
class SharedMemory {
public:
    explicit SharedMemory(std::size_t bytes);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Null when the memory could not be had.
    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

struct ContainLimits {
    // Address space the child may add to what it was forked with.
    std::uint64_t memoryBytes = std::uint64_t{1} << 30;
    // Wall-clock time the child may take.
    unsigned seconds = 120;
};

struct ContainedRun {
    // True when work ran to its end in the child and returned true.
    bool done = false;
    // The texts work told, in order, also when it failed or was ended.
    std::vector<std::string> texts;
    // Why the child did not end normally ("ended by signal 11", "took more
    // than 120 s", ...); empty when it returned, true or false. In a
    // sanitizer build a fault the sanitizer finds ends the child too, its
    // report kept in the child's own log ($TMPDIR/talv-contained.<pid>),
    // never in the caller's output or a fuzzer's crash files; an allocation
    // it refuses reads as the memory limit, as std::bad_alloc does.
    std::string failure;
};

// Given to meanwhile: waits up to `milliseconds` for the child, taking in
// its texts; false once the child has ended, or was ended by a stop or its
// time limit. A caller that waits for what the child hands over in shared
// memory waits with it, so that a child that dies is not waited for.
using ContainedWait = std::function<bool(int milliseconds)>;

// Runs work(tell) in a forked child. The child must touch nothing the
// parent owns except shared memory: no owners, windows or open files of
// the caller. It has only the forking thread, so a lock another thread held
// at the fork stays held in it: work takes none that other threads take
// (local time conversions; a library's first start, which registers exit
// work; a library lock without a fork handler). stop, polled while the
// child runs, ends it at once when it returns true. meanwhile, when given,
// runs in the caller once the child has started, so the child works while
// the caller does: threads the caller starts there are never copied into a
// child. The child's time limit counts on.
ContainedRun RunContained(const std::function<bool(const std::function<void(const std::string&)>& tell)>& work,
                          const ContainLimits& limits, const std::function<bool()>& stop = {},
                          const std::function<void(const ContainedWait& wait)>& meanwhile = {});

}  // namespace platform
