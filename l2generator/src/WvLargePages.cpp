/*
 * Restarts the program with a glibc malloc setting in its environment, because glibc reads
 * GLIBC_TUNABLES when a program starts.
 */
#include "WvL2GeneratorEngine/WvLargePages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSetting = "glibc.malloc.hugetlb=1";

}  // namespace

void RestartWithLargePages(char** argv)
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // The restarted program returns here, which prevents an endless restart.
    if (tunables && std::strstr(tunables, kSetting))
        return;
    // Tunables already set are kept, joined by a colon: "a=1" becomes
    // "a=1:glibc.malloc.hugetlb=1".
    const std::string value = tunables && *tunables ? std::string(tunables) + ":" + kSetting : kSetting;
    if (::setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: the program runs on, only slower.
}
