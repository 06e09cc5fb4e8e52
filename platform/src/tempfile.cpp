/*
 * Makes uniquely named temporary files and folders, reopens such files as checked stdio streams,
 * and clears folders whose owning process has died or is being ended by a signal. Names for new
 * entries are built by one template helper. The pid written into an instance folder's name is what
 * the later sweep parses and probes, so the two formats must stay in step. Failed creation returns
 * an empty string and records errno through SetLastErrorCode, while a failed stream open reports
 * through errno itself. The signal handler shares a fixed path buffer and an atomic flag with the
 * function that arms it.
 */
#include "platform/tempfile.h"

#include "platform/syserror.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

// The writable template mkstemp/mkdtemp fill in: <folder>/<prefix>XXXXXX.
std::string NameTemplate(const std::string& prefix, const std::string& folder)
{
    std::string name = folder.empty() ? TempDir() : folder;
    if (name.back() != '/')
        name += '/';
    // Separators become underscores so the prefix cannot add a path level: "a/b" gives "a_bXXXXXX"
    // inside the folder.
    for (char c : prefix)
        name += (c == '/' || c == '\\') ? '_' : c;
    return name + "XXXXXX";
}

// The pid in "<prefix><pid>-<random>"; 0 when the name is not of that form.
pid_t OwnerOf(const std::string& name, const std::string& prefix)
{
    // With prefix "app-", the name "app-1234-Ab12Cd" parses to 1234; "app-1234" gives 0 because no
    // dash follows the digits.
    if (name.rfind(prefix, 0) != 0)
        return 0;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    return end != digits && *end == '-' && pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

// The folder the signal handler removes; written only outside the handler.
char g_signalDir[4096];
std::atomic<bool> g_signalDirSet{false};
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

void RemoveDirAndEnd(int signal)
{
    // rmdir and raise are async-signal-safe; the handler is reset already,
    // so the raised signal ends the process once this returns.
    const int saved = errno;
    if (g_signalDirSet.load())
        ::rmdir(g_signalDir);
    ::raise(signal);
    errno = saved;
}

}  // namespace

std::string TempDir()
{
    // A relative TMPDIR, or one that is not an existing directory, falls back to /tmp, so the
    // result is never empty.
    const char* tmp = std::getenv("TMPDIR");
    struct stat st {};
    if (tmp != nullptr && tmp[0] == '/' && stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
        return tmp;
    return "/tmp";
}

std::string MakeTempFile(const std::string& prefix, const std::string& folder)
{
    std::string name = NameTemplate(prefix, folder);
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorCode(errno);
        return {};
    }
    // Only the name is handed back; the empty file stays on disk, which keeps the name taken until
    // the caller removes it.
    close(fd);
    return name;
}

FILE* OpenTempStream(const std::string& path, const char* mode)
{
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    // Without O_CREAT even "w" and "a" need an existing file. O_NOFOLLOW refuses a link as the
    // last path component, and O_NONBLOCK keeps a FIFO from hanging the open before its type is
    // checked.
    int flags = (update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (mode[0] == 'w')
        flags |= O_TRUNC;
    if (mode[0] == 'a')
        flags |= O_APPEND;
    // Opened without truncating first: a file that is not ours stays whole.
    const int fd = ::open(path.c_str(), flags & ~O_TRUNC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Checked on the open descriptor, so the answer holds for the very file that will be used even
    // if the path changes. A link count other than 1 means the content is also reachable by
    // another name, or by none.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        close(fd);
        errno = EPERM;
        return nullptr;
    }
    // fdopen does not truncate for "w", so the emptying put off at the open happens here.
    if ((flags & O_TRUNC) != 0 && ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        // close may overwrite errno, so the cause is kept across it.
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

std::string MakeTempDir(const std::string& prefix, const std::string& folder)
{
    std::string name = NameTemplate(prefix, folder);
    if (mkdtemp(name.data()) == nullptr) {
        SetLastErrorCode(errno);
        return {};
    }
    return name;
}

std::string MakeInstanceDir(const std::string& prefix, const std::string& folder)
{
    return MakeTempDir(prefix + std::to_string(::getpid()) + "-", folder);
}

std::vector<StaleInstanceDir> RemoveStaleInstanceDirs(const std::string& folder, const std::string& prefix,
                                                      bool onlyEmpty)
{
    std::vector<StaleInstanceDir> removed;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty result instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const pid_t pid = OwnerOf(entry.path().filename().string(), prefix);
        struct stat info {};
        // Only ESRCH proves the owner is gone; EPERM means a process with that pid exists under
        // another user, so its folder stays. lstat keeps a link to a directory from counting as
        // one.
        if (pid == 0 || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        StaleInstanceDir stale{entry.path().string(), static_cast<int>(pid), {}};
        std::error_code removeError;
        if (onlyEmpty) {
            if (::rmdir(entry.path().c_str()) != 0) {
                // Something of the user's is still in there: it stays.
                if (errno == ENOTEMPTY || errno == EEXIST)
                    continue;
                stale.error = std::strerror(errno);
            }
        } else {
            std::filesystem::remove_all(entry.path(), removeError);
            if (removeError)
                stale.error = removeError.message();
        }
        // A folder that could not be removed is listed too, with its error filled in.
        removed.push_back(std::move(stale));
    }
    return removed;
}

void RemoveEmptyDirAtSignal(const std::string& dir)
{
    // Cleared before the buffer changes, so a signal arriving during the copy never sees a
    // half-written path. An empty or overlong dir leaves removal switched off.
    g_signalDirSet.store(false);
    if (dir.empty() || dir.size() >= sizeof g_signalDir)
        return;
    std::memcpy(g_signalDir, dir.c_str(), dir.size() + 1);
    g_signalDirSet.store(true);
    struct sigaction action = {};
    action.sa_handler = RemoveDirAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : kEndingSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
