#include "PathReason.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dataset {

std::string UnreadableReason(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "Cannot open " + path + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return path + " is a folder";
    if (!S_ISREG(st.st_mode)) return {};
    // Opened, not asked with access(): the answer is the open's own.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "Cannot open " + path + ": " + std::strerror(errno);
    close(fd);
    return st.st_size == 0 ? path + " is empty" : std::string();
}

}  // namespace dataset
