#include "WvBatchProc/WvBatchRefusal.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file without HDF5's signature (at byte 0 or a power of two from
// 512 on): a file of another format, not a product that cannot be read.
// Opened without waiting, as a pipe opened for reading waits for a writer.
bool IsOtherFormat(const CString& path)
{
    static constexpr char kSignature[] = "\x89HDF\r\n\x1a\n";
    const int fd = ::open(path.str().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    bool other = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (off_t at = 0; other && at <= (off_t(1) << 30); at = at == 0 ? 512 : at * 2) {
        char head[8] = {};
        if (::pread(fd, head, sizeof head, at) != static_cast<ssize_t>(sizeof head))
            break;
        other = std::memcmp(head, kSignature, sizeof head) != 0;
    }
    if (fd >= 0)
        ::close(fd);
    return other;
}

}  // namespace

CString WvBatchUnreadable(const CString& path)
{
    const CString why = WvObjectHDFMeta::GetProductFileError(path);
    return why.IsEmpty() || IsOtherFormat(path) ? CString() : why;
}

CString WvBatchRefusalText(const CString& path, const char* what, const CString& unreadable)
{
    if (!unreadable.IsEmpty())
        return "This file could not be read: " + unreadable + "\n" + path;
    return CString("This file is not VEXA ") + what + " format.\n" + path;
}
