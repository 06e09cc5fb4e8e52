#include "WvSlot/SlotPixelFile.h"

#include "WvUtil/WvLastError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SlotPixelFile::~SlotPixelFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SlotPixelFile::Open(const CString& path)
{
    // Non-blocking, so that opening a FIFO named like a slot file returns at
    // once (and is refused below) instead of waiting for a writer.
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        WvUtil_SetLastError("slot pixel file %s: %s", path.GetString(), std::strerror(errno));
        return false;
    }
    // A pipe or device would block or never end; only a plain file has a
    // size the header can be checked against.
    if (!S_ISREG(st.st_mode)) {
        WvUtil_SetLastError("slot pixel file %s: not a regular file", path.GetString());
        return false;
    }
    m_size = static_cast<int64_t>(st.st_size);
    return true;
}

bool SlotPixelFile::ReadAt(int64_t offset, void* out, int64_t bytes) const
{
    auto* at = static_cast<char*>(out);
    while (bytes > 0) {
        ssize_t got = ::pread(m_fd, at, static_cast<size_t>(bytes), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        offset += got;
        bytes -= got;
    }
    return true;
}
