// Reads arbitrary bytes as a shoreline database, counting and loading.
#include "WvDataSet/WvGshhs.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path: an in-memory file stands for it.
    static const int fd = memfd_create("gshhs", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    WvGshhs coast;
    int count = 0;
    coast.Load(path, WvGshhsPoint(108.324, 49.9902), WvGshhsPoint(146.581, 18.5436), -999, nullptr, &count, 1);
    CString text;
    int percent = 0;
    WvProgressMsg progress(nullptr, "fuzz", &text, &percent);
    coast.Load(path, WvGshhsPoint(-180, 90), WvGshhsPoint(180, -90), -1, &progress, &count, 1);
    coast.Load(path, WvGshhsPoint(108.324, 49.9902), WvGshhsPoint(146.581, 18.5436), 2, nullptr, &count, 0);
    return 0;
}
