#include "LogFormat.h"

#include "platform/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvlog {

CString DailyFileName(const CString& folder, const struct tm& local)
{
    CString name;
    name.Format("%s/%s%4d%02d%02d.log", folder.GetString(), "TALV_", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday);
    return name;
}

CString BufferFileName(const CString& folder, const struct tm& local)
{
    CString name;
    name.Format("%s/%s%02d%02d.log", folder.GetString(), "TALV_", local.tm_mon + 1,
                local.tm_mday);
    return name;
}

std::string LinePrefix(const struct tm& local)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%4d-%02d-%02d %02d:%02d:%02d ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return prefix;
}

void AppendEscaped(std::string& line, const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        switch (data[i]) {
        case '\r': line += "\\r"; break;
        case '\n': line += "\\n"; break;
        case '\t': line += "\\t"; break;
        default: line += data[i]; break;
        }
    }
}

bool AppendLine(const CString& path, const std::string& line)
{
    const int fd = platform::OpenForAppend(path.str());
    if (fd < 0)
        return false;
    // Appenders hold the file's lock, so a line cut short (a full disk, a
    // size limit) can be cut back off before the next line is glued to it.
    int rc;
    while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat before {};
    bool ok = rc == 0 && ::fstat(fd, &before) == 0;
    const char* p = line.data();
    size_t left = line.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            // The file as it was, so the next line starts on a line of its own.
            while (::ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
            }
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace talvlog
