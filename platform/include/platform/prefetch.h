// A file read into the page cache on a thread of its own, for a job that
// will read all of it soon: its reads then find the pages there instead of
// waiting on the disk piece by piece while the cores idle. The kernel's own
// advice (WILLNEED) reads only a few megabytes ahead.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace platform {

class FilePrefetch {
public:
    explicit FilePrefetch(const std::string& path);
    // Stops reading and waits for the thread.
    ~FilePrefetch();
    FilePrefetch(const FilePrefetch&) = delete;
    FilePrefetch& operator=(const FilePrefetch&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace platform
