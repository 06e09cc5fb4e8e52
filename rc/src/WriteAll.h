// Writes all bytes to a descriptor, across short writes and signals.
#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

inline bool WriteAll(int fd, const void* data, size_t bytes)
{
    const char* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, at, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}
