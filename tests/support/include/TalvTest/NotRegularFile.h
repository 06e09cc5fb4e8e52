// The files a write must never replace with a file of its own, made where
// a test puts them.
#pragma once

#include <cstdio>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace talvtest {

// A file that is no regular file, of kind ("device", "fifo", "socket"),
// made at path. False, with errno set, when it cannot be made here (a
// device node needs root) or kind is none of these.
inline bool MakeNotRegularFile(const std::string& kind, const std::string& path)
{
    if (kind == "device")
        return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (kind == "fifo")
        return ::mkfifo(path.c_str(), 0600) == 0;
    if (kind != "socket")
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

}  // namespace talvtest
