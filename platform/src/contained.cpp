#include "platform/contained.h"
#include "platform/inputfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Present in sanitizer builds only (null otherwise).
extern "C" {
void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));
void __sanitizer_set_report_path(const char* path) __attribute__((weak));
}

namespace platform {

SharedMemory::SharedMemory(std::size_t bytes)
{
    void* data = mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (data != MAP_FAILED) {
        data_ = data;
        size_ = bytes;
    }
}

SharedMemory::~SharedMemory()
{
    if (data_ != nullptr)
        munmap(data_, size_ == 0 ? 1 : size_);
}

namespace {

using Clock = std::chrono::steady_clock;

// Exit codes of the child besides 0 (work returned true).
constexpr int kWorkFailed = 1;
constexpr int kOutOfMemory = 3;
constexpr int kThrew = 4;
constexpr int kSanitizerFault = 5;

[[noreturn]] void EndAsSanitizerFault()
{
    _exit(kSanitizerFault);
}

// The limits a child gets. A fuzz build ends a library that loops on an
// input after a few seconds: a fuzzer meets many such inputs, and the
// minutes a reader allows would stall it on each.
ContainLimits Effective(const ContainLimits& asked)
{
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    return {asked.memoryBytes, std::min(asked.seconds, 3u)};
#else
    return asked;
#endif
}

// Where a child's sanitizer reports go in a sanitizer build (the sanitizer
// adds ".<pid>"); empty in other builds.
std::string SanitizerReportPrefix()
{
    if (__sanitizer_set_report_path == nullptr)
        return {};
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/talv-contained";
}

bool WriteAllBytes(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The address space the process has now, from /proc.
std::uint64_t AddressSpace()
{
    std::string statm;
    unsigned long long pages = 0;
    if (platform::ReadWholeFile("/proc/self/statm", &statm, platform::limits::kSystemBytes) != 0 ||
        std::sscanf(statm.c_str(), "%llu", &pages) != 1)
        pages = 0;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void RunChild(int out, const std::function<bool(const std::function<void(const std::string&)>&)>& work,
                           const ContainLimits& limits, const std::string& reportPrefix)
{
    // A crash ends the child plainly: no handler of the parent's (a
    // sanitizer's, a fuzzer's) reports it as its own.
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGALRM})
        std::signal(sig, SIG_DFL);
    // Nor does a fault a sanitizer finds: its report goes to the child's own
    // log, and a fuzzer's death callback, which would keep the input as a
    // crash of the fuzzer, is replaced by a plain end.
    if (!reportPrefix.empty()) {
        __sanitizer_set_report_path(reportPrefix.c_str());
        if (__sanitizer_set_death_callback != nullptr)
            __sanitizer_set_death_callback(EndAsSanitizerFault);
    }
    const rlimit memory {AddressSpace() + limits.memoryBytes, AddressSpace() + limits.memoryBytes};
    setrlimit(RLIMIT_AS, &memory);
    // A backstop should the parent be gone: the parent's clock ends it first.
    const rlimit cpu {limits.seconds + 5, limits.seconds + 5};
    setrlimit(RLIMIT_CPU, &cpu);
    int code = kWorkFailed;
    try {
        const auto tell = [out](const std::string& text) {
            const std::uint32_t size = static_cast<std::uint32_t>(text.size());
            if (!WriteAllBytes(out, &size, sizeof size) || !WriteAllBytes(out, text.data(), size))
                _exit(kWorkFailed);
        };
        code = work(tell) ? 0 : kWorkFailed;
    } catch (const std::bad_alloc&) {
        code = kOutOfMemory;
    } catch (...) {
        code = kThrew;
    }
    _exit(code);
}

// Takes every whole text out of pending.
void TakeTexts(std::string& pending, std::vector<std::string>& texts)
{
    std::size_t at = 0;
    for (;;) {
        std::uint32_t size = 0;
        if (pending.size() - at < sizeof size)
            break;
        std::memcpy(&size, pending.data() + at, sizeof size);
        if (pending.size() - at - sizeof size < size)
            break;
        texts.emplace_back(pending, at + sizeof size, size);
        at += sizeof size + size;
    }
    pending.erase(0, at);
}

// Whether the sanitizer's report is of an allocation it refused or could not
// make, which a build without it meets as std::bad_alloc.
bool IsAllocationFailure(const std::string& report)
{
    const platform::InputFile file(report);
    char head[4096];
    const ssize_t n = file.Open() ? pread(file.Descriptor(), head, sizeof head, 0) : -1;
    if (n <= 0)
        return false;
    // The report's error line names its kind.
    std::string_view text(head, static_cast<std::size_t>(n));
    const std::size_t error = text.find("ERROR: AddressSanitizer");
    if (error == std::string_view::npos)
        return false;
    text = text.substr(error, text.find('\n', error) - error);
    for (const char* kind : {"out of memory", "requested allocation size", "calloc parameters overflow",
                             "failed to allocate"})
        if (text.find(kind) != std::string_view::npos)
            return true;
    return false;
}

std::string Describe(int status, const std::string& report)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return sig == SIGXCPU ? "used too much processor time" : "ended by signal " + std::to_string(sig);
    }
    switch (WEXITSTATUS(status)) {
    case kOutOfMemory:
        return "ran out of its memory limit";
    case kThrew:
        return "failed with an exception";
    case kSanitizerFault:
        if (IsAllocationFailure(report)) {
            std::remove(report.c_str());  // the text says all
            return "ran out of its memory limit";
        }
        return "failed a sanitizer check (report in " + report + ")";
    default:
        return "ended with code " + std::to_string(WEXITSTATUS(status));
    }
}

}  // namespace

ContainedRun RunContained(const std::function<bool(const std::function<void(const std::string&)>& tell)>& work,
                          const ContainLimits& asked, const std::function<bool()>& stop,
                          const std::function<void(const ContainedWait&)>& meanwhile)
{
    const ContainLimits limits = Effective(asked);
    ContainedRun run;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
        return run;
    }
    const std::string reportPrefix = SanitizerReportPrefix();
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    if (child < 0) {
        run.failure = std::string("cannot start a process: ") + std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        RunChild(pipeEnds[1], work, limits, reportPrefix);
    }
    close(pipeEnds[1]);

    const auto deadline = Clock::now() + std::chrono::seconds(limits.seconds);
    std::string pending;
    bool ended = false;
    // Takes in the child's texts for up to `wait` ms; false once the child
    // has closed its end or is to be ended.
    const auto follow = [&](int wait) {
        if (ended || !run.failure.empty())
            return false;
        if (stop && stop()) {
            run.failure = "stopped";
            return false;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            run.failure = "took more than " + std::to_string(limits.seconds) + " s";
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd fd {pipeEnds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(std::min<long long>(left, std::max(wait, 0))));
        if (ready < 0 && errno != EINTR) {
            run.failure = std::string("cannot wait for the process: ") + std::strerror(errno);
            return false;
        }
        if (ready <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            TakeTexts(pending, run.texts);
        } else if (n == 0 || errno != EINTR) {
            ended = true;  // the child has closed its end: it is leaving
        }
        return !ended;
    };
    if (meanwhile)
        meanwhile(follow);
    while (follow(100)) {
    }
    close(pipeEnds[0]);
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended && waited != child) {
        run.failure = std::string("cannot learn how the process ended: ") + std::strerror(errno);
    } else if (ended) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            run.done = true;
        else if (!(WIFEXITED(status) && WEXITSTATUS(status) == kWorkFailed))
            run.failure = Describe(status, reportPrefix + "." + std::to_string(child));
    }
    return run;
}

}  // namespace platform
