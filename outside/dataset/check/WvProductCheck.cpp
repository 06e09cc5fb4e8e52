// WvProductCheck: walks a product file in a process of its own before a
// program of the system reads it (ProductWalk.h), so that HDF5 crashing or
// stalling on a damaged file ends this process and not the reader.
//   WvProductCheck [--memory MIB] [--seconds N] FILE
// FILE "-": the path comes on standard input, whole up to its end, once
// HDF5 is loaded: a program starts such a checker ahead of the file it
// will check.
// Exit 0: sound. 1: damaged, the reason on standard output; a pipe, device
// or folder is refused so, before anything could wait on it. 2: HDF5 does
// not open it at all (no HDF5 file, one cut short, or nothing there). 64:
// wrong command line, or no path came. The caller kills it after its own time limit; the
// memory and processor limits it sets itself before the walk.
#include "ProductWalk.h"

#include "WvHdfEos/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kUsage = 64;

// The address space the process has now: the limit is counted on top, so
// a sanitizer's reserved shadow does not count against it.
std::uint64_t AddressSpace()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The path a program sends, whole up to the end of the input; "" when
// none came (the program ended first) or it is no path.
std::string PathFromInput()
{
    std::string path;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        path.append(buffer, static_cast<std::size_t>(n));
        if (path.size() > PATH_MAX) return {};
    }
    return path.find('\0') == std::string::npos ? path : std::string();
}

// Why path cannot be walked without waiting (opening a pipe for reading
// waits for its writer): "" for a regular file or one that cannot be opened.
std::string NotRegular(const std::string& path)
{
    struct stat st {};
    const hdfeos::Descriptor held(hdfeos::OpenRegularFile(path, st));
    return held.get() < 0 && st.st_mode != 0 ? hdfeos::NotRegularReason(st) : "";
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
    if (at + 1 != argc) {
        std::fputs("usage: WvProductCheck [--memory MIB] [--seconds N] FILE\n", stderr);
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
    if (path == "-") {
        productcheck::PrepareAhead();
        path = PathFromInput();
        if (path.empty()) return kUsage;
    }
    std::string reason = NotRegular(path);
    if (!reason.empty()) {
        std::printf("%s\n", reason.c_str());
        return 1;
    }
    int code = 1;
    switch (productcheck::WalkProductFile(path, reason)) {
    case productcheck::Verdict::kSound: code = 0; break;
    case productcheck::Verdict::kNotHdf5: code = 2; break;
    case productcheck::Verdict::kDamaged: std::printf("%s\n", reason.c_str()); break;
    }
    return code;
}
