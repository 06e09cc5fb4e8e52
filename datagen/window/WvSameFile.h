// Whether two paths name one existing file, however each is written
// (relative, through a link): same device and inode.
#pragma once

#include <string>

#include <sys/stat.h>

inline bool WvSameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
