// File operations: search, delete, rename, copy, emptying a folder and
// temporary files.
#include "WvUtil/WvUtil.h"
#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"
#include "platform/syserror.h"
#include "platform/tempfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// A failed operation leaves its reason as the thread's last error, where
// WvUtil::GetLastError finds it.
int Failed()
{
    platform::SetLastErrorCode(errno);
    return 0;
}

bool Exists(const char* path)
{
    struct stat st;
    return ::lstat(path, &st) == 0;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies through a staged file beside the target, so the target never holds
// half a copy. The copy takes the source's mode, as a copied file keeps its
// attributes.
bool CopyWhole(const char* from, const char* to, bool failIfExists)
{
    platform::InputFile source(from);
    if (!source.Open()) {
        errno = source.Error();
        return false;
    }
    const int in = source.Descriptor();
    const struct stat& st = source.Stat();
    platform::StagedFile staged(to, {.replace = !failIfExists});
    int rc = staged.Error();
    if (rc == 0 && ::fchmod(staged.Descriptor(), st.st_mode & 07777) != 0)
        rc = errno;
    char buf[65536];
    while (rc == 0) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            rc = errno;
        if (n <= 0)
            break;
        if (!WriteAll(staged.Descriptor(), buf, static_cast<size_t>(n)))
            rc = errno;
    }
    // In words: a name another writer took meanwhile is said of that writer.
    if (rc == 0 && (rc = staged.Commit()) != 0)
        WvUtil_SetLastError("%s", platform::WriteFailureText(to, rc).c_str());
    errno = rc;
    return rc == 0;
}

}  // namespace

int WvUtil::FindFile(CString pattern, CStringArray* paths, CStringArray* names)
{
    CFileFind finder;
    int count = 0;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (paths)
            paths->Add(finder.GetFilePath());
        if (names)
            names->Add(finder.GetFileName());
        ++count;
    }
    finder.Close();
    return count;
}

int WvUtil::RemoveFile(CString path)
{
    if (!Exists(path))
        return 1;
    return ::unlink(path) == 0 ? 1 : Failed();
}

int WvUtil::RenameFile(CString from, CString to)
{
    // Nothing to move is nothing that failed, as with RemoveFile.
    if (from.IsEmpty() || !Exists(from))
        return 1;
    // Like the platform's move: an existing target is not replaced, and a
    // move to another file system copies and deletes.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 1;
    if (errno == EXDEV) {
        if (!CopyWhole(from, to, true))
            return Failed();
        return ::unlink(from) == 0 ? 1 : Failed();
    }
    if (errno != EINVAL && errno != ENOSYS)
        return Failed();
    // The file system cannot refuse a replacement itself.
    if (Exists(to)) {
        errno = EEXIST;
        return Failed();
    }
    return ::rename(from, to) == 0 ? 1 : Failed();
}

int WvUtil::CopyFile(CString from, CString to, int failIfExists)
{
    if (from.IsEmpty() || to.IsEmpty() || !Exists(from)) {
        errno = ENOENT;
        return Failed();
    }
    return CopyWhole(from, to, failIfExists != 0) ? 1 : Failed();
}

int WvUtil::RemoveDirectory(CString folder, CString pattern)
{
    // An unset folder would turn "\*" into the root of the file system:
    // only an absolute folder other than the root is emptied.
    if (folder.IsEmpty() || folder[0] != '/')
        return 0;
    char real[PATH_MAX];
    if (!::realpath(folder, real))
        return errno == ENOENT;
    if (std::string(real) == "/")
        return 0;

    // Callers lead the pattern with the joining separator; the pattern
    // itself must stay inside the folder.
    pattern.TrimLeft("\\/");
    if (pattern.IsEmpty() || pattern.FindOneOf("\\/") >= 0 || pattern == "." || pattern == "..")
        return 0;

    const CString base = CString(real) + "/";
    CFileFind finder;
    int ok = 1;
    BOOL more = finder.FindFile(base + pattern);
    while (more) {
        more = finder.FindNextFile();
        const CString path = base + finder.GetFileName();
        struct stat st;
        // Folders, links and devices stay; only regular files go.
        if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path) != 0 && errno != ENOENT)
            ok = Failed();
    }
    finder.Close();
    return ok;
}

CString WvUtil::MakeTempFile(CString prefix, CString folder)
{
    return CString(platform::MakeTempFile(prefix.Left(3).str(), folder.str()));
}
