#include "ProductCheck.h"

#include "CheckRecord.h"
#include "FileNames.h"

#include "WvHdfEos/He5Signature.h"

#include <platform/process.h>
#include <platform/syserror.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dataset {
namespace {

constexpr const char* kChecker = "WvProductCheck";
// Exit codes of the checker.
constexpr unsigned kSound = 0;
constexpr unsigned kDamaged = 1;
constexpr unsigned kNotHdf5 = 2;
// A reason is one short line: it comes from names inside a damaged file.
constexpr std::size_t kMaxReason = 400;
// Files remembered before the memory is given back and checks start over.
constexpr std::size_t kMaxKnown = 1u << 16;

class KnownFiles {
public:
    bool Find(const FileKey& key, CheckResult& result)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.find(key);
        if (found == m_files.end()) return false;
        result = found->second;
        return true;
    }
    void Put(const FileKey& key, const CheckResult& result)
    {
        std::lock_guard lock(m_mutex);
        if (m_files.size() >= kMaxKnown) m_files.clear();
        m_files[key] = result;
    }

private:
    std::mutex m_mutex;
    std::map<FileKey, CheckResult> m_files;
};

KnownFiles& Known()
{
    static KnownFiles known;
    return known;
}

bool Executable(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

// The first line of what the checker said, printable.
std::string ReasonText(const std::string& output)
{
    std::string reason = output.substr(0, std::min(output.find('\n'), kMaxReason));
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return reason.empty() ? std::string("the check found it unsound") : reason;
}

// The reader wants the file's bytes once the check passes: the kernel reads
// them meanwhile, so a cold file's read overlaps the check's walk. Nothing
// of the file is parsed here. A file larger than a few bands is more than
// one view reads, and reading all of it would slow the read that matters.
void Prefetch(int descriptor, const struct stat& st)
{
    constexpr off_t kMaxPrefetch = off_t{512} << 20;
    if (st.st_size <= kMaxPrefetch) posix_fadvise(descriptor, 0, 0, POSIX_FADV_WILLNEED);
}

std::string ReadAvailable(int fd)
{
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > kMaxReason) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// A checker on its way: its output on a pipe, and its input, where its
// file goes.
struct RunningCheck {
    platform::Process child;
    int output = -1;
    int input = -1;

    RunningCheck() = default;
    RunningCheck(RunningCheck&& other) noexcept
        : child(std::move(other.child)), output(std::exchange(other.output, -1)), input(std::exchange(other.input, -1))
    {
    }
    RunningCheck& operator=(RunningCheck&&) = delete;
    ~RunningCheck()
    {
        if (output >= 0) close(output);
        if (input >= 0) close(input);
    }
};

// A checker is started ahead of its file: the file comes on its input,
// the descriptor this process holds with the path as its text, so the
// checker reads the very file this process holds and keys the verdict by.
bool StartChecker(const std::string& checker, const CheckLimits& limits, RunningCheck& check, std::string& reason)
{
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        for (const int fd : {output[0], output[1]})
            if (fd >= 0) close(fd);
        return false;
    }
    check.output = output[0];
    check.input = input[0];
    const bool started = check.child.Start({checker, "--memory", std::to_string(limits.memoryMiB), "--seconds",
                                            std::to_string(limits.seconds), "-"},
                                           {}, platform::ProcessGroup::kShared, output[1], -1, input[1]);
    close(output[1]);
    close(input[1]);
    if (!started) reason = "cannot start " + checker + ": " + platform::SystemErrorText(platform::LastErrorCode());
    return started;
}

// Hands a checker its file: the descriptor rides with the path's first
// byte. False when the checker is gone.
bool SendFile(RunningCheck& check, const std::string& path, int descriptor)
{
    const std::string text = path.empty() ? std::string("-") : path;
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec first{const_cast<char*>(text.data()), 1};
    msghdr message{};
    message.msg_iov = &first;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(int));
    ssize_t n = -1;
    do n = sendmsg(check.input, &message, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n != 1) return false;
    std::size_t sent = 1;
    while (sent < text.size()) {
        n = send(check.input, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    close(std::exchange(check.input, -1));
    return true;
}

CheckResult Verdict(const std::string& checker, RunningCheck& check, const CheckLimits& limits)
{
    CheckResult result;
    if (check.child.Wait(limits.seconds * 1000) != WAIT_OBJECT_0) {
        check.child.Terminate(0);
        result.kind = CheckResult::Kind::kDamaged;
        result.reason = "reading it took more than " + std::to_string(limits.seconds) + " s";
        return result;
    }
    // A child forked meanwhile by another thread may hold the write end:
    // take what is there, never wait for its end.
    fcntl(check.output, F_SETFL, O_NONBLOCK);
    const std::string said = ReadAvailable(check.output);
    result.final = true;
    if (const int signal = check.child.TermSignal(); signal != 0) {
        result.kind = CheckResult::Kind::kDamaged;
        result.reason = "reading it ended with signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
        return result;
    }
    switch (check.child.ExitCode()) {
    case kSound: result.kind = CheckResult::Kind::kSound; break;
    case kDamaged:
        result.kind = CheckResult::Kind::kDamaged;
        result.reason = ReasonText(said);
        break;
    case kNotHdf5: result.kind = CheckResult::Kind::kNotHdf5; break;
    default:
        result.reason = checker + " failed with code " + std::to_string(check.child.ExitCode());
        result.final = false;
        break;
    }
    return result;
}

// The checker a program keeps started ahead once it asked for one
// (PrepareProductCheck): loading a program of HDF5's size costs an open
// more than the walk itself. Each spare checks one file, and the next is
// started beside that check. An unused spare ends when this process does
// (its input closes).
class Spare {
public:
    ~Spare()
    {
        std::lock_guard lock(m_startMutex);
        if (m_starting.valid()) m_starting.wait();
    }
    void Want(const std::string& checker)
    {
        std::lock_guard lock(m_mutex);
        m_checker = checker;
        StartLocked();
    }
    // The spare, given the file; none when there is no spare or it is gone.
    std::optional<RunningCheck> Take(const std::string& path, int descriptor, std::string& checker)
    {
        std::optional<RunningCheck> taken;
        {
            std::lock_guard lock(m_mutex);
            if (!m_waiting) return taken;
            taken.emplace(std::move(*m_waiting));
            m_waiting.reset();
            checker = m_checker;
        }
        if (!SendFile(*taken, path, descriptor)) taken.reset();
        StartAside();
        return taken;
    }

private:
    void StartLocked()
    {
        if (m_waiting || m_checker.empty()) return;
        m_waiting.emplace();
        std::string reason;
        if (!StartChecker(m_checker, CheckLimits{}, *m_waiting, reason)) m_waiting.reset();
    }
    // Starting a program holds the caller until the program runs: the next
    // spare starts on a thread of its own while this check goes on.
    void StartAside()
    {
        const auto start = [this] {
            std::lock_guard lock(m_mutex);
            StartLocked();
        };
        std::lock_guard lock(m_startMutex);
        if (m_starting.valid()) m_starting.wait();
        try {
            m_starting = std::async(std::launch::async, start);
        } catch (const std::system_error&) {
            start();
        }
    }

    std::mutex m_mutex;
    std::string m_checker;
    std::optional<RunningCheck> m_waiting;
    std::mutex m_startMutex;
    std::future<void> m_starting;
};

Spare& TheSpare()
{
    static Spare spare;
    return spare;
}

}  // namespace

std::string ProductChecker()
{
    static const std::string checker = [] {
        const std::string beside = platform::ModuleDir() + "/" + kChecker;
        if (Executable(beside)) return beside;
        static const char inThisLibrary = 0;
        Dl_info library{};
        if (dladdr(&inThisLibrary, &library) != 0 && library.dli_fname != nullptr) {
            const std::string installed = FolderOf(FolderOf(library.dli_fname)) + "/bin/" + kChecker;
            if (Executable(installed)) return installed;
        }
        return std::string();
    }();
    return checker;
}

CheckResult RunProductCheck(const std::string& checker, const std::string& path, const CheckLimits& limits)
{
    const platform::InputFile file(path);
    if (!file.Open()) return {CheckResult::Kind::kUnchecked, file.Message(), false};
    return RunProductCheck(checker, path, file.Descriptor(), limits);
}

CheckResult RunProductCheck(const std::string& checker, const std::string& path, int descriptor,
                            const CheckLimits& limits)
{
    RunningCheck check;
    std::string reason;
    if (!StartChecker(checker, limits, check, reason)) return {CheckResult::Kind::kUnchecked, reason, false};
    if (!SendFile(check, path, descriptor)) {
        check.child.Terminate(0);
        return {CheckResult::Kind::kUnchecked, checker + " did not take the file", false};
    }
    return Verdict(checker, check, limits);
}

void PrepareProductCheck()
{
    const std::string checker = ProductChecker();
    if (!checker.empty()) TheSpare().Want(checker);
}

CheckResult CheckFile(const std::string& path)
{
    const platform::InputFile file(path);
    if (file.Open()) return CheckFile(path, file.Descriptor());
    if (file.NotRegular()) return {CheckResult::Kind::kNotRegular, file.Message(), true};
    return {CheckResult::Kind::kSound, {}, true};
}

CheckResult CheckFile(const platform::InputFile& file)
{
    return CheckFile(file.Path(), file.Descriptor());
}

CheckResult CheckFile(const std::string& path, int descriptor)
{
    CheckResult result{CheckResult::Kind::kSound, {}, true};
    // The key is the held file as it is now: a writer of this process may
    // have changed it since it was opened.
    struct stat st {};
    if (fstat(descriptor, &st) != 0) return {CheckResult::Kind::kUnchecked, std::strerror(errno), false};
    if (!S_ISREG(st.st_mode)) return {CheckResult::Kind::kNotRegular, NotRegularText(path, st), true};
    const FileKey key = KeyOf(st);
    if (Known().Find(key, result)) return result;
    if (RecordedSound(key)) {
        Known().Put(key, result);
        return result;
    }
    Prefetch(descriptor, st);
    std::string checker;
    if (std::optional<RunningCheck> ahead = TheSpare().Take(path, descriptor, checker)) {
        result = Verdict(checker, *ahead, CheckLimits{});
    } else {
        checker = ProductChecker();
        if (checker.empty()) return {CheckResult::Kind::kUnchecked, std::string("the program ") + kChecker + " is missing", false};
        result = RunProductCheck(checker, path, descriptor, CheckLimits{});
    }
    if (result.final) Known().Put(key, result);
    // The synced write of the record cost a first open as much as the walk.
    if (result.final && result.kind == CheckResult::Kind::kSound) RecordSoundLater(key);
    return result;
}

std::string RefusalText(const std::string& path, const CheckResult& result)
{
    switch (result.kind) {
    case CheckResult::Kind::kDamaged: return path + " is damaged: " + result.reason;
    case CheckResult::Kind::kUnchecked: return "Cannot check " + path + ": " + result.reason;
    case CheckResult::Kind::kNotRegular: return result.reason;
    default: return {};
    }
}

std::string NotRegularText(const std::string& path, const struct stat& st)
{
    return path + (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file");
}

std::string NotHdf5Text(const platform::InputFile& file)
{
    const std::string why = hdfeos::Hdf5Refusal(file.Descriptor(), static_cast<std::uint64_t>(file.Size()), "HDF5 file");
    return "Cannot open " + file.Path() + (why.empty() ? " as an HDF5 file" : ": " + why);
}

bool CheckOutsideFile(const platform::InputFile& file, std::string& error)
{
    const CheckResult result = CheckFile(file);
    switch (result.kind) {
    case CheckResult::Kind::kSound: return true;
    case CheckResult::Kind::kNotHdf5: error = NotHdf5Text(file); return false;
    default: break;
    }
    error = RefusalText(file.Path(), result);
    return false;
}

bool PassedCheck(int descriptor)
{
    struct stat st {};
    if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const FileKey key = KeyOf(st);
    CheckResult result;
    if (Known().Find(key, result)) return result.kind == CheckResult::Kind::kSound;
    return RecordedSound(key);
}

void TrustWrittenFile(int descriptor)
{
    struct stat st {};
    if (fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode))
        Known().Put(KeyOf(st), CheckResult{CheckResult::Kind::kSound, {}, true});
}

void CarryRenamed(const struct stat& before, const std::string& target)
{
    struct stat after {};
    if (stat(target.c_str(), &after) != 0) return;
    const FileKey was = KeyOf(before), is = KeyOf(after);
    if (was.device == is.device && was.inode == is.inode && was.size == is.size && was.seconds == is.seconds &&
        was.nanoseconds == is.nanoseconds)
        CarryKnown(before, after);
}

void CarryKnown(const struct stat& before, const struct stat& after)
{
    CheckResult result;
    if (Known().Find(KeyOf(before), result)) Known().Put(KeyOf(after), result);
}

}  // namespace dataset
