// Usage: rc_convert_bench L0FOLDER GAINFILE CONVFILE WORKFOLDER [--slots N]
// (an observation by MakeSyntheticSlots --rc, 16 slots by default; tables by
// tests/rc_l1a_check.py tables). Converts the first N slots (all by default)
// with the conversion job, the loading of its tables included, between two
// passes that read the same table and level-0 files and write as many
// level-1A bytes raw (RawSlotIo.h), after an untimed one that brings the files into the
// cache. Prints the ratio of the conversion's time to the raw passes' mean
// (goal under 2) and the peak memory of the process (goal under 1 GB).
#include "WvRC/WvL0Slot.h"
#include "WvRC/WvProcL0toL1A.h"
#include "WvRC/WvRC.h"

#include "RawSlotIo.h"

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The host's side of a job: waits for its end and keeps its result code.
class Host : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        if (wParam == WORK_STAT_EXIT) {
            std::lock_guard lock(m_mutex);
            m_code = reinterpret_cast<WvProcess*>(lParam)->GetErrorCode();
            m_done = true;
            m_changed.notify_all();
        }
        return 0;
    }
    int Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
        return m_code;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    int m_code = 0;
};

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

// The tables' files read whole once, then every slot's raw input and output.
bool Raw(const std::vector<std::string>& tables, const fs::path& in, const std::vector<std::string>& stems,
         const fs::path& out)
{
    for (const std::string& table : tables) {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        if (!rcbench::ReadRaw(table, bytes, size))
            return false;
    }
    for (const std::string& stem : stems) {
        if (!rcbench::RawSlotIo(in, stem, out))
            return false;
    }
    return true;
}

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
    const fs::path in = work / "l0", out = work / "l1a", raw = work / "raw";
    std::error_code error;
    for (const fs::path& folder : {in, out, raw}) {
        fs::remove_all(folder, error);
        fs::create_directories(folder);
    }
    const std::vector<std::string> tables = {args[1], args[2]};
    std::vector<std::string> stems;
    for (int n = 0; n < slots; ++n) {
        const std::string stem = std::string(names[n].GetString()).substr(0, names[n].GetLength() - 4);
        stems.push_back(stem);
        for (const char* ext : {".hdr", ".pxl", ".aux", ".ax2"})
            fs::create_symlink(fs::absolute(fs::path(args[0]) / (stem + ext)), in / (stem + ext));
    }

    // An untimed pass first, so that every timed pass finds the files cached.
    if (!Raw(tables, in, stems, raw))
        return 1;
    const auto t0 = std::chrono::steady_clock::now();
    if (!Raw(tables, in, stems, raw))
        return 1;
    const auto t1 = std::chrono::steady_clock::now();
    Host host;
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
    if (!Raw(tables, in, stems, raw))
        return 1;
    const auto t3 = std::chrono::steady_clock::now();
    WvRCInit(nullptr, 0);

    const double base = (Seconds(t1 - t0) + Seconds(t3 - t2)) / 2;
    const double convert = Seconds(t2 - t1);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("slots:                 %d\nread+write raw bytes:  %.3f s (mean of %.3f and %.3f)\n"
                "convert:               %.3f s\nratio:                 %.2f (goal under 2)\n"
                "peak memory:           %ld MB (goal under 1024)\n",
                slots, base, Seconds(t1 - t0), Seconds(t3 - t2), convert, convert / base, usage.ru_maxrss / 1024);
    fs::remove_all(work / "raw", error);
    fs::remove_all(work / "l1a", error);
    return 0;
}
