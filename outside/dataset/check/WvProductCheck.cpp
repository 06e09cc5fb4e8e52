// WvProductCheck: walks a product file in a process of its own before a
// program of the system reads it (ProductWalk.h), so that HDF5 crashing or
// stalling on a damaged file ends this process and not the reader.
//   WvProductCheck [--memory MIB] [--seconds N] FILE
// FILE "-": the file comes on standard input (a socket) once HDF5 is
// loaded, as the descriptor the program holds with the path as text, whole
// up to its end: the walk reads that very file, whatever the path names by
// then. Every program starts its checkers so, most of them ahead of the
// file they will check.
// Exit 0: sound. 1: damaged, the reason on standard output; a pipe,
// device, socket or folder is refused so ("<path> is not a regular file"),
// before anything could wait on it. 2: HDF5 does
// not open it at all (no HDF5 file, one cut short, or nothing there). 64:
// wrong command line, or no path came. The caller kills it after its own time limit; the
// memory and processor limits it sets itself before the walk. A FILE named
// on the command line that is refused is also said in one line on standard
// error, for whoever runs it by hand; a program says it in its own words.
#include "ProductWalk.h"

#include "WvHdfEos/He5Signature.h"

#include <platform/inputfile.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kUsage = 64;

// The address space the process has now: the limit is counted on top, so
// a sanitizer's reserved shadow does not count against it.
std::uint64_t AddressSpace()
{
    std::string statm;
    const unsigned long long pages =
        platform::ReadWholeFile("/proc/self/statm", &statm, platform::limits::kSystemBytes) == 0
            ? std::strtoull(statm.c_str(), nullptr, 10)
            : 0;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The file a program sends: the descriptor it holds, with the path as
// text whole up to the end of the input. Not open, with no path, when none
// came (the program ended first) or it is no path.
platform::InputFile FileFromInput(std::string& path)
{
    path.clear();
    int received = -1;
    char buffer[4096];
    for (;;) {
        char control[CMSG_SPACE(sizeof(int))] = {};
        iovec into{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &into;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && received < 0)
                std::memcpy(&received, CMSG_DATA(c), sizeof received);
        path.append(buffer, static_cast<std::size_t>(n));
        if (path.size() > PATH_MAX) break;
    }
    if (received < 0 || path.size() > PATH_MAX || path.find('\0') != std::string::npos) path.clear();
    // Opened anew through this process's name of it: the same file, held
    // as every reader holds one.
    platform::InputFile file(path.empty() ? std::string() : "/proc/self/fd/" + std::to_string(received));
    if (received >= 0) close(received);
    return file;
}

constexpr const char* kUse =
    "usage: WvProductCheck [--memory MIB] [--seconds N] FILE\n"
    "Walks the product file FILE as a program of the system reads it, in this\n"
    "process alone, under MIB MiB more address space (1024) and N s of\n"
    "processor time (30). FILE - takes the file a program sends on standard input.\n"
    "Exit 0: sound. 1: damaged, the reason on standard output. 2: not an HDF5\n"
    "file, or one cut short. 64: wrong command line.\n";

// The one line a refusal of the file named on the command line is said in.
std::string Refusal(const platform::InputFile& file, const std::string& path, productcheck::Verdict verdict,
                    const std::string& reason)
{
    if (file.NotRegular()) return file.Message();
    if (!file.Open()) return "Cannot open " + path + ": " + file.Reason();
    if (verdict == productcheck::Verdict::kDamaged) return path + " is damaged: " + reason;
    const std::string why =
        hdfeos::Hdf5Refusal(file.Descriptor(), static_cast<std::uint64_t>(file.Size()), "HDF5 file");
    return "Cannot open " + path + ": " + (why.empty() ? "it is not an HDF5 file" : why);
}

bool Number(const char* text, unsigned long& value)
{
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return *text != '\0' && *end == '\0' && value > 0;
}

}  // namespace

// In a sanitizer build: HDF5 keeps blocks on its error paths, and they end
// with this short process; a leak report would only change its exit code.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    unsigned long memoryMiB = 1024, seconds = 30;
    int at = 1;
    for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
        unsigned long* value = std::strcmp(argv[at], "--memory") == 0    ? &memoryMiB
                               : std::strcmp(argv[at], "--seconds") == 0 ? &seconds
                                                                          : nullptr;
        if (value == nullptr || !Number(argv[at + 1], *value)) break;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUse, stdout);
        return 0;
    }
    if (at + 1 != argc) {
        std::fputs(kUse, stderr);
        return kUsage;
    }
    const rlimit memory{AddressSpace() + (std::uint64_t{memoryMiB} << 20), AddressSpace() + (std::uint64_t{memoryMiB} << 20)};
    const rlimit cpu{seconds, seconds};
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CPU, &cpu);
    // A core dump of a damaged file's crash is of no use to anyone.
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);

    std::string path = argv[at];
    platform::InputFile file;
    if (path == "-") {
        productcheck::PrepareAhead();
        file = FileFromInput(path);
        if (path.empty()) return kUsage;
    } else {
        file = platform::InputFile(path);
    }
    const bool named = std::strcmp(argv[at], "-") != 0;
    std::string reason;
    auto verdict = productcheck::Verdict::kDamaged;
    if (file.NotRegular())
        reason = file.Message();
    else
        verdict = productcheck::WalkProductFile(file, path, reason);
    if (verdict == productcheck::Verdict::kSound) return 0;
    if (named) std::fprintf(stderr, "%s\n", Refusal(file, path, verdict, reason).c_str());
    if (verdict == productcheck::Verdict::kNotHdf5) return 2;
    std::printf("%s\n", reason.c_str());
    return 1;
}
