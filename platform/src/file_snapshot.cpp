#include "file_snapshot.h"

#include <cerrno>
#include <utility>

namespace platform::detail {
namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileVersion VersionOf(const struct stat& st)
{
    FileVersion version;
    version.exists = true;
    version.dev = st.st_dev;
    version.ino = st.st_ino;
    version.size = st.st_size;
    version.mtime = st.st_mtim;
    version.ctime = st.st_ctim;
    return version;
}

}  // namespace

bool FileVersion::operator==(const FileVersion& other) const
{
    if (exists != other.exists)
        return false;
    return !exists
        || (dev == other.dev && ino == other.ino && size == other.size && SameTime(mtime, other.mtime)
            && SameTime(ctime, other.ctime));
}

int CurrentVersion(const std::string& path, FileVersion* version)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *version = FileVersion {};
        return errno == ENOENT ? 0 : errno;
    }
    *version = VersionOf(st);
    return 0;
}

int FileSnapshot::Load(const std::string& path)
{
    *this = FileSnapshot {};
    InputFile file(path);
    if (!file.Open())
        return file.Error() == ENOENT ? 0 : file.Error();
    std::string text;
    if (const int rc = file.ReadAll(&text, limits::kProfileBytes); rc != 0)
        return rc;
    file_ = std::move(file);
    version_ = VersionOf(file_.Stat());
    text_ = std::move(text);
    return 0;
}

}  // namespace platform::detail
