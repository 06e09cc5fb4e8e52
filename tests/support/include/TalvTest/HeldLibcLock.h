// A thread that keeps one lock of the C library held most of the time, for
// tests of work in forked children: the child has only the forking thread,
// so a lock another thread held at the fork stays held in it for ever.
#pragma once

#include <atomic>
#include <thread>

namespace talvtest {

class HeldLibcLock {
public:
    enum Lock {
        kTimeZone,  // taken by every local (and UTC) time conversion
        kExitWork,  // taken as exit work is registered, e.g. by a library's first start
    };
    explicit HeldLibcLock(Lock lock);
    ~HeldLibcLock();
    HeldLibcLock(const HeldLibcLock&) = delete;
    HeldLibcLock& operator=(const HeldLibcLock&) = delete;

private:
    std::atomic<bool> m_done {false};
    std::thread m_thread;
};

}  // namespace talvtest
