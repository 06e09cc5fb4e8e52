#include "platform/atomicfile.h"
#include "platform/inputfile.h"

#include "platform/commitset.h"
#include "platform/sync.h"
#include "platform/syserror.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <utility>

namespace platform {
namespace {

int WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The file a write lands in: path itself, or the target of a link at path.
int ResolveTarget(const std::string& path, std::string* target)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        *target = path;
        return 0;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return errno;
    *target = resolved;
    return 0;
}

// The folder and the base name of path.
void SplitPath(const std::string& path, std::string* folder, std::string* base)
{
    const std::size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 8;

// The mark of a live write: an open-file-description lock on one byte far
// past any data. Not flock, which libraries that fill the file by its name
// (HDF5) take for themselves, nor the ranges database files lock.
struct flock LiveMark(short type)
{
    struct flock mark {};
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = static_cast<off_t>(0x7FFFFFFFFFFFFFF0LL);
    mark.l_len = 1;
    return mark;
}

bool IsTemporaryOf(std::string_view name, const std::string& base)
{
    if (name.size() != base.size() + 2 + kRandomLetters || name[0] != '.' || name.substr(1, base.size()) != base
        || name[base.size() + 1] != '.') {
        return false;
    }
    const std::string_view letters = name.substr(base.size() + 2);
    return letters.find_first_not_of(std::string_view(kLetters, sizeof kLetters - 1)) == std::string_view::npos;
}

}  // namespace

// A live write holds two marks from its temporary's creation until after
// the rename: the mark on the file itself, and the lock that stands for the
// temporary's name (TakeLockFile), which holds when a library fills the
// file by name and puts a new file at that name (HDF5 through a staged copy
// of its own). The cleaner takes both before it removes a file, so a writer
// that has just made its temporary and not yet marked it finds the mark
// taken and starts over under another name.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, base))
            continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int fd = openat(dirfd(dir), entry->d_name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct flock mark = LiveMark(F_WRLCK);
        if (fcntl(fd, F_OFD_SETLK, &mark) == 0) {
            // Without a lock folder, the file's own mark is all there is.
            const int name = TakeLockFile(folder + "/" + entry->d_name, 0);
            if (name >= 0 || errno != EWOULDBLOCK)
                unlinkat(dirfd(dir), entry->d_name, 0);
            if (name >= 0)
                close(name);
        }
        close(fd);
    }
    closedir(dir);
}

namespace {

// A new file with an unpredictable hidden name beside base in folder,
// created with mode so that the umask applies as to any new file (mkstemp
// would make it 0600 whatever the umask says).
int CreateTemporary(const std::string& folder, const std::string& base, mode_t mode, std::string* temp, int* fd,
                    int* nameLock)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomLetters];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return errno != 0 ? errno : EIO;
        std::string name = folder + "/." + base + ".";
        for (const unsigned char r : random)
            name += kLetters[r % (sizeof kLetters - 1)];
        const int created = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (created < 0) {
            if (errno != EEXIST)
                return errno;
            continue;
        }
        // Held until the write ends. Taken by a cleaner, or gone with the
        // name before it was ours: that cleaner removes the file, and this
        // write takes another name.
        struct flock mark = LiveMark(F_WRLCK);
        struct stat st {};
        const bool marked = fcntl(created, F_OFD_SETLK, &mark) == 0;
        const bool lost = (!marked && (errno == EAGAIN || errno == EACCES))
            || (marked && fstat(created, &st) == 0 && st.st_nlink == 0);
        if (lost) {
            close(created);
            continue;
        }
        // Not waited for: only a cleaner that has just taken the file's mark
        // holds it, and that cleaner removes the file. Without a lock folder
        // (refused) the file's own mark is all there is.
        const int locked = TakeLockFile(name, 0);
        if ((locked < 0 && errno == EWOULDBLOCK) || fstat(created, &st) != 0 || st.st_nlink == 0) {
            if (locked >= 0)
                close(locked);
            close(created);
            continue;
        }
        *temp = std::move(name);
        *fd = created;
        *nameLock = locked;
        return 0;
    }
    return EEXIST;
}

// Copies every byte of the file at path into to and goes back to its start.
int CopyInto(const std::string& path, int to)
{
    const InputFile from(path);
    return from.Open() ? CopyHeldInto(from, to) : from.Error();
}

// A temporary given up: its descriptor closed, the file removed. Returns rc.
int Abandon(int rc, int* fd, std::string* temp)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
    unlink(temp->c_str());
    temp->clear();
    return rc;
}

void Unlock(int* lock)
{
    if (*lock >= 0)
        close(*lock);
    *lock = -1;
}

}  // namespace

StagedFile::StagedFile(const std::string& path, const AtomicWriteOptions& options)
    : path_(path), replace_(options.replace)
{
    if (path.empty()) {
        error_ = ENOENT;
        return;
    }
    if ((error_ = ResolveTarget(path, &target_)) != 0)
        return;

    bool keepMode = false;
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0) {
        if (!replace_) {
            error_ = EEXIST;
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            error_ = EISDIR;
            return;
        }
        // A device, FIFO or socket is never replaced by a file.
        if (!S_ISREG(st.st_mode)) {
            error_ = EINVAL;
            return;
        }
        // Renaming over a read-only file would succeed; writing to it must not.
        if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            error_ = errno;
            return;
        }
        keepMode = true;
    } else if (errno != ENOENT) {
        error_ = errno;
        return;
    }

    std::string base;
    SplitPath(target_, &folder_, &base);
    // A set a dead writer was committing may hold temporaries of base.
    RecoverCommitSets(folder_);
    RemoveStaleTemporaries(folder_, base);
    if ((error_ = CreateTemporary(folder_, base, options.newFileMode, &temp_, &fd_, &nameLock_)) != 0)
        return;
    if (keepMode && fchmod(fd_, st.st_mode & 07777) != 0)
        error_ = errno;
    else if (options.startFromTarget)
        error_ = keepMode ? CopyInto(target_, fd_) : ENOENT;
    if (error_ != 0) {
        Abandon(error_, &fd_, &temp_);
        Unlock(&nameLock_);
    }
}

StagedFile::~StagedFile()
{
    if (fd_ >= 0)
        close(fd_);
    if (!temp_.empty() && !committed_)
        unlink(temp_.c_str());
    Unlock(&nameLock_);
}

int StagedFile::Prepare()
{
    if (error_ != 0)
        return error_;
    if (prepared_)
        return 0;
    if (committed_ || fd_ < 0)
        return EINVAL;
    // Writers that fill the file by its name may have opened it anew; the
    // name's own file is the one flushed. The staging descriptor, and with
    // it the temporary's lock, is kept until the rename is done.
    int rc = 0;
    const int written = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (written < 0)
        rc = errno;
    else if (fsync(written) != 0)
        rc = errno;
    if (written >= 0)
        close(written);
    if (rc != 0) {
        Unlock(&nameLock_);
        return error_ = Abandon(rc, &fd_, &temp_);
    }
    prepared_ = true;
    return 0;
}

int StagedFile::StartWriteBack() const
{
    if (error_ != 0 || committed_ || fd_ < 0)
        return error_ != 0 ? error_ : EINVAL;
    // By name, as Prepare(): the writer's own file is the one to start.
    const int written = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (written < 0)
        return errno;
    const int rc = sync_file_range(written, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : errno;
    close(written);
    return rc;
}

int StagedFile::Commit()
{
    if (committed_)
        return EINVAL;
    int rc = Prepare();
    if (rc != 0)
        return rc;
    // Checked again at the rename: something else may stand there by now.
    rc = ReplaceError(target_);
    if (rc == 0 && replace_)
        rc = rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
    else if (rc == 0 && (rc = link(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno) == 0)
        unlink(temp_.c_str());
    if (rc != 0) {
        Unlock(&nameLock_);
        return error_ = Abandon(rc, &fd_, &temp_);
    }
    // The temporary's marks go only now that the name is the target's: a
    // cleaner never takes a live write for a stale one.
    close(fd_);
    fd_ = -1;
    Unlock(&nameLock_);
    committed_ = true;
    SyncFolder(folder_);
    return 0;
}

std::string StagedFile::AsTarget(std::string text) const
{
    if (temp_.empty())
        return text;
    for (std::size_t at = text.find(temp_); at != std::string::npos; at = text.find(temp_, at + path_.size()))
        text.replace(at, temp_.size(), path_);
    return text;
}

void StagedFile::Placed()
{
    close(fd_);
    fd_ = -1;
    Unlock(&nameLock_);
    committed_ = true;
}

int OpenForAppend(const std::string& path, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0)
        return -1;
    struct stat st {};
    int error = fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // Writes to a regular file never wait; the flag goes only for form.
    if (error == 0 && fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0)
        error = errno;
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A new file's entry is durable only once its folder is flushed too. Some
// file systems refuse fsync on a folder; the data itself is already safe.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

void RemoveStaleTemporariesOf(const std::string& path)
{
    std::string target, folder, base;
    if (path.empty() || ResolveTarget(path, &target) != 0)
        return;
    SplitPath(target, &folder, &base);
    RemoveStaleTemporaries(folder, base);
}

int CopyHeldInto(const InputFile& from, int to)
{
    char buffer[65536];
    int rc = 0;
    for (std::int64_t offset = 0; rc == 0;) {
        const ssize_t n = pread(from.Descriptor(), buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            rc = n < 0 ? errno : 0;
            break;
        }
        rc = WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n)));
        offset += n;
    }
    if (rc == 0 && lseek(to, 0, SEEK_SET) != 0)
        rc = errno;
    return rc;
}

int ReplaceError(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0)
        return errno;
    return S_ISREG(st.st_mode) ? 0 : EINVAL;
}

namespace {

// What the file another writer put at path tells of it: "a file of user
// <name>, written at <local time>", as far as it can be read.
std::string OtherWriter(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    std::string user = std::to_string(st.st_uid);
    char buffer[4096];
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        user = found->pw_name;
    char when[32] = "";
    struct tm local {};
    if (localtime_r(&st.st_mtim.tv_sec, &local) != nullptr)
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return " (a file of user " + user +
           (when[0] != '\0' ? std::string(", written at ") + when : std::string()) + ")";
}

}  // namespace

std::string WriteFailureReason(const std::string& path, int error)
{
    if (error == EINVAL)
        return "not a regular file";
    if (error == EEXIST)
        return "another writer put a file there while this one wrote" + OtherWriter(path) + "; that file is kept";
    return SystemErrorText(error);
}

std::string WriteFailureText(const std::string& path, int error)
{
    return error == EINVAL ? path + " is not a regular file" : path + ": " + WriteFailureReason(path, error);
}

int WriteFileAtomically(const std::string& path, std::string_view data, const AtomicWriteOptions& options)
{
    StagedFile staged(path, options);
    if (staged.Error() != 0)
        return staged.Error();
    if (int rc = WriteAll(staged.Descriptor(), data); rc != 0)
        return rc;
    return staged.Commit();
}

int MakeDirectories(const std::string& folder, mode_t mode)
{
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        pos = folder.find('/', pos);
        if (pos == std::string::npos)
            pos = folder.size();
        const std::string part = folder.substr(0, pos);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

namespace {

// However many files are written, the locks that stand for them lie in this
// many files of the private folder; each name takes a byte of its own in
// one of them, so names that share a file never wait for each other.
constexpr unsigned kLockStripes = 256;

// FNV-1a over bytes, going on from hash.
std::uint64_t Hashed(std::uint64_t hash, const void* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ULL;
    return hash;
}

struct flock LockByte(short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

// An open-file-description lock on the byte, waited for at most waitMs
// (negative: as long as it takes). 0 or an errno value (EWOULDBLOCK when
// another holds it still).
int LockTheByte(int fd, off_t byte, int waitMs)
{
    struct flock lock = LockByte(F_WRLCK, byte);
    if (waitMs < 0) {
        while (fcntl(fd, F_OFD_SETLKW, &lock) != 0)
            if (errno != EINTR)
                return errno;
        return 0;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return 0;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return errno;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
    }
}

}  // namespace

int OpenLockFile(const std::string& path, off_t* byte, std::string* reason)
{
    std::string target;
    if (const int rc = ResolveTarget(path, &target); rc != 0) {
        if (reason != nullptr)
            *reason = SystemErrorText(rc);
        errno = rc;
        return -1;
    }
    std::string folder, base;
    SplitPath(target, &folder, &base);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        if (reason != nullptr)
            *reason = SystemErrorText(error);
        errno = error;
        return -1;
    }
    const std::string locks = RuntimeDir();
    if (locks.empty()) {
        const int error = LastErrorCode() != 0 ? LastErrorCode() : EACCES;
        if (reason != nullptr)
            *reason = RuntimeDirRefusal();
        errno = error;
        return -1;
    }
    // The folder's identity and the base name: every spelling of one file
    // meets at one byte of one stripe.
    std::uint64_t hash = 14695981039346656037ULL;
    hash = Hashed(hash, &st.st_dev, sizeof st.st_dev);
    hash = Hashed(hash, &st.st_ino, sizeof st.st_ino);
    hash = Hashed(hash, base.data(), base.size());
    if (byte != nullptr)
        *byte = static_cast<off_t>(hash >> 2);
    char name[32];
    std::snprintf(name, sizeof name, "stripe-%02x.lock", static_cast<unsigned>(hash % kLockStripes));
    const int fd = open((locks + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && reason != nullptr)
        *reason = locks + "/" + name + ": " + SystemErrorText(errno);
    return fd;
}

int TakeLockFile(const std::string& path, int waitMs, std::string* reason)
{
    off_t byte = 0;
    const int fd = OpenLockFile(path, &byte, reason);
    if (fd < 0)
        return -1;
    if (const int error = LockTheByte(fd, byte, waitMs); error != 0) {
        close(fd);
        if (reason != nullptr)
            *reason = SystemErrorText(error);
        errno = error;
        return -1;
    }
    return fd;
}

FileLock::FileLock(const std::string& path)
{
    fd_ = TakeLockFile(path, -1, &reason_);
    error_ = fd_ < 0 ? errno : 0;
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        close(fd_);  // drops the lock with its description
}

std::string FileLock::Reason() const
{
    return error_ == 0 ? std::string() : reason_.empty() ? SystemErrorText(error_) : reason_;
}

}  // namespace platform
