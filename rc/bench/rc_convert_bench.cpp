// Usage: rc_convert_bench L0FOLDER GAINFILE CONVFILE WORKFOLDER [--slots N]
// (an observation by MakeSyntheticSlots --rc, 16 slots by default; tables by
// tests/rc_l1a_check.py tables). Converts the first N slots (all by default)
// with the conversion job, the loading of its tables included, its inputs
// dropped from the page cache first; then reads the same table and level-0
// files cold and writes as many bytes as the level-1A files hold, fsync'd
// (RawIoBaseline.h). Prints the ratio of the conversion's time to that raw
// I/O (goal under 2) and the peak memory of the process (goal under 1 GB).
#include "WvRC/WvL0Slot.h"
#include "WvRC/WvProcL0toL1A.h"
#include "WvRC/WvRC.h"

#include "ExitWaiter.h"
#include "RawIoBaseline.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The log lines are not what is measured: dropped as a host's window would
// take them.
class NoLog : public WvRCLogWindow {
public:
    bool IsWindow() const override { return true; }
    bool PostMessage(UINT, WPARAM wParam, LPARAM) override
    {
        delete[] reinterpret_cast<char*>(wParam);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    int slots = 16;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--slots" && i + 1 < argc)
            slots = std::atoi(argv[++i]);
        else
            args.emplace_back(argv[i]);
    }
    if (args.size() != 4 || slots < 1 || slots > 16) {
        std::fprintf(stderr, "usage: rc_convert_bench L0FOLDER GAINFILE CONVFILE WORKFOLDER [--slots N]\n");
        return 2;
    }
    NoLog log;
    WvRCInit(&log, 0);

    // The first N slots, linked into a folder of their own.
    CStringArray names;
    if (!WvL0Slot::FindL0HeaderFile(args[0].c_str(), names) || names.GetSize() < slots) {
        std::fprintf(stderr, "fewer than %d slots in %s\n", slots, args[0].c_str());
        return 1;
    }
    const fs::path work = args[3];
    const fs::path in = work / "l0", out = work / "l1a";
    std::error_code error;
    for (const fs::path& folder : {in, out}) {
        fs::remove_all(folder, error);
        fs::create_directories(folder);
    }
    std::vector<fs::path> inputs = {args[1], args[2]};
    for (int n = 0; n < slots; ++n) {
        const std::string stem = std::string(names[n].GetString()).substr(0, names[n].GetLength() - 4);
        for (const char* ext : {".hdr", ".pxl", ".aux", ".ax2"}) {
            fs::create_symlink(fs::absolute(fs::path(args[0]) / (stem + ext)), in / (stem + ext));
            inputs.push_back(in / (stem + ext));
        }
    }

    for (const fs::path& input : inputs)
        rawio::DropFromCache(input);
    const auto t1 = std::chrono::steady_clock::now();
    ExitWaiter host;
    {
        WvProcL0toL1A job(&host);
        if (!job.Create(in.c_str(), args[1].c_str(), args[2].c_str(), out.c_str(), 0))
            return 1;
        job.Start();
        if (host.Wait() != 1) {
            std::fprintf(stderr, "the conversion failed\n");
            return 1;
        }
    }
    const auto t2 = std::chrono::steady_clock::now();
    // The conversion's peak, before the raw pass's buffers.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const rawio::Baseline raw = rawio::Measure(inputs, rawio::TotalBytes(rawio::FilesBelow(out)), work / "raw_io.bin");
    WvRCInit(nullptr, 0);

    const double convert = Seconds(t2 - t1);
    std::printf("slots: %d\nconvert: %.3f s\n", slots, convert);
    rawio::Print("convert", convert, raw, "2");
    std::printf("peak memory: %ld MB (goal under 1024)\n", usage.ru_maxrss / 1024);
    fs::remove_all(work / "l1a", error);
    return 0;
}
