#include "TalvTest/HeldLibcLock.h"

#include <cstdlib>
#include <ctime>

// The C library's own: runs the exit work registered for one shared object,
// walking every registered exit function under the library's lock.
extern "C" void __cxa_finalize(void*);

namespace talvtest {

namespace {

void NoExitWork() {}
int g_noObject;  // stands for a shared object no exit work was registered for

void HoldTimeZone()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields {};
    localtime_r(&now, &fields);
}

void HoldExitWork()
{
    __cxa_finalize(&g_noObject);
}

}  // namespace

HeldLibcLock::HeldLibcLock(Lock lock)
{
    // Many exit functions make each walk under the lock long.
    static const bool registered = [] {
        for (int i = 0; i < 20000; ++i)
            std::atexit(NoExitWork);
        return true;
    }();
    (void)registered;
    void (*const hold)() = lock == kTimeZone ? HoldTimeZone : HoldExitWork;
    m_thread = std::thread([this, hold] {
        while (!m_done.load(std::memory_order_relaxed))
            hold();
    });
}

HeldLibcLock::~HeldLibcLock()
{
    m_done = true;
    m_thread.join();
}

}  // namespace talvtest
