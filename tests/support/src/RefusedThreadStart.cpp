/*
 * Makes one thread start fail with EAGAIN while a RefusedThreadStart lives: the constructor arms a
 * counter that pthread_create, defined here in front of the C library's, uses up; other calls pass
 * through.
 */
#include "TalvTest/RefusedThreadStart.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<int> g_toRefuse{0};
std::atomic<int> g_refused{0};

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

}  // namespace

namespace talvtest {

RefusedThreadStart::RefusedThreadStart()
{
    g_refused = 0;
    g_toRefuse = 1;
}

RefusedThreadStart::~RefusedThreadStart() { g_toRefuse = 0; }

int RefusedThreadStart::GetRefused() const { return g_refused; }

}  // namespace talvtest

// Defined in the test program, so every library's call comes here first.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*), void* argument)
{
    int left = g_toRefuse.load();
    while (left > 0) {
        // A failed exchange reloads left, so threads racing for the one refusal cannot both take
        // it.
        if (g_toRefuse.compare_exchange_weak(left, left - 1)) {
            ++g_refused;
            return EAGAIN;
        }
    }
    // RTLD_NEXT finds the definition after this one; a default lookup could return this function
    // and recurse.
    static const Create create = [] {
        void* symbol = dlsym(RTLD_NEXT, "pthread_create");
        Create function = nullptr;
        std::memcpy(&function, &symbol, sizeof function);  // the C library's own
        return function;
    }();
    return create(thread, attributes, entry, argument);
}
