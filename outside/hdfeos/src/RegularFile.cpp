/*
 * Opens a path for reading if it names a regular file; otherwise the caller can word the refusal
 * from st.
 */
#include "WvHdfEos/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace hdfeos {

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        close(m_fd);
}

int OpenRegularFile(const std::string& path, struct stat& st)
{
    st = {};
    // Without O_NONBLOCK, opening a pipe with no writer would wait.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0) {
        // close may overwrite errno, so fstat's reason is put back afterwards.
        const int reason = errno;
        st = {};
        close(fd);
        errno = reason;
        return -1;
    }
    if (S_ISREG(st.st_mode))
        return fd;
    close(fd);
    return -1;
}

const char* NotRegularReason(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
}

}  // namespace hdfeos
