// Usage: l2run_bench FOLDER [2048] [full]
//
// What a user runs: `WvL2Generator -L2BAT` as a process of its own, with
// the demonstration's 13-step schedule (works 0-11 and the merge), on a
// 2048 x 2048 window in the middle of the grid and on the full grid (both
// when neither is named). FOLDER keeps the tables, the settings (a
// registry store of the bench's own) and the synthetic observations
// between runs; the first run makes them. Before each run the level-1B is
// dropped from the page cache. For each size the bench prints the time of
// each step as the program announces it, the run's wall time, the
// processors it kept busy (its user and system time over the wall time)
// and its peak memory, then reads the level-1B cold and writes as many
// bytes as the run left, fsync'd (RawIoBaseline.h), and prints the run's
// time as a ratio to that raw I/O, with the load average.
#include "RawIoBaseline.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kTime = "20071018030000";
constexpr int kGridColumns = 5567;
constexpr int kGridRows = 5685;
constexpr int kWindow = 2048;
// How the program announces each step it starts.
constexpr const char* kRunning = "[L2 Data processing is running.] ";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// A finished child: its exit status and resources.
struct Child {
    int status = -1;
    rusage usage{};
};

// Runs the program with the arguments; every line it prints goes to
// `line` as it comes (its standard output and error), or to /dev/null.
Child Run(const std::vector<std::string>& args, const std::function<void(const std::string&)>& line = {})
{
    Child child;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return child;
    }
    std::string pending;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        pending.append(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0)));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (line)
                line(pending.substr(0, end));
    }
    ::close(pipeFds[0]);
    while (::wait4(pid, &child.status, 0, &child.usage) < 0 && errno == EINTR) {
    }
    return child;
}

bool Succeeded(const Child& c) { return WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0; }

// The tables, the settings and the schedule, once for every size.
bool Prepare(const fs::path& bin, const fs::path& folder)
{
    const fs::path schedule = folder / "config/workschedule_demo.ini";
    if (fs::exists(schedule))
        return true;
    fs::create_directories(folder / "registry");
    fs::permissions(folder / "registry", fs::perms::owner_all);  // a store others may write is not read
    const Child setup = Run({(bin / "MakeGeneratorSetup").string(), "--aux", (folder / "aux").string(), "--config",
                             (folder / "config").string(), "--log", (folder / "log").string(), "--schedule",
                             schedule.string(), "--works", "0,1,2,3,4,5,6,7,8,9,10,11,14"});
    return Succeeded(setup);
}

// The observation of the size (made once) and its level-1B file.
fs::path Observation(const fs::path& bin, const fs::path& folder, const std::string& size)
{
    const fs::path scene = folder / size;
    const fs::path l1b = scene / (std::string("ARDE_VEXA_L1B_GA_") + kTime + ".he5");
    if (fs::exists(l1b))
        return l1b;
    std::vector<std::string> args = {(bin / "MakeSyntheticL1B").string(), "--out", scene.string(), "--aux",
                                     (folder / "aux").string(), "--time", kTime};
    if (size == "full")
        args.push_back("--full");
    else
        args.insert(args.end(), {"--start", std::to_string((kGridColumns - kWindow) / 2),
                                 std::to_string((kGridRows - kWindow) / 2), "--size", std::to_string(kWindow),
                                 std::to_string(kWindow)});
    std::printf("making the %s observation ...\n", size.c_str());
    std::fflush(stdout);
    return Succeeded(Run(args)) ? l1b : fs::path();
}

// One run of the user's command; false when it failed.
bool Measure(const fs::path& bin, const fs::path& folder, const std::string& size)
{
    const fs::path l1b = Observation(bin, folder, size);
    if (l1b.empty()) {
        std::fprintf(stderr, "cannot make the %s observation\n", size.c_str());
        return false;
    }
    const fs::path out = folder / size / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    rawio::DropFromCache(l1b);

    struct Mark {
        std::string step;
        Clock::time_point at;
    };
    std::vector<Mark> marks;
    std::vector<std::string> failures;
    const auto start = Clock::now();
    const Child run = Run({(bin / "WvL2Generator").string(), "-L2BAT", "-" + l1b.string(), "-" + out.string(),
                           "-" + (folder / "config/workschedule_demo.ini").string()},
                          [&](const std::string& line) {
                              const size_t at = line.find(kRunning);
                              if (at != std::string::npos)
                                  marks.push_back({line.substr(at + std::strlen(kRunning)), Clock::now()});
                              if (line.find("Fail") != std::string::npos)
                                  failures.push_back(line);
                          });
    const auto end = Clock::now();
    // The time of a run that failed measures nothing.
    if (!Succeeded(run)) {
        for (const std::string& f : failures)
            std::fprintf(stderr, "  ! %s\n", f.c_str());
        std::fprintf(stderr, "-L2BAT run FAILED: no figures are given\n");
        return false;
    }
    const double wall = Seconds(end - start);
    const double user = Seconds(run.usage.ru_utime), system = Seconds(run.usage.ru_stime);

    std::printf("\n-L2BAT, 13 steps, %s (%s):\n", size == "full" ? "full grid" : "2048 x 2048", l1b.c_str());
    if (!marks.empty())
        std::printf("  %-36s %7.2f s\n", "start-up and files", Seconds(marks.front().at - start));
    for (size_t i = 0; i < marks.size(); ++i)
        std::printf("  %-36s %7.2f s\n", marks[i].step.c_str(),
                    Seconds((i + 1 < marks.size() ? marks[i + 1].at : end) - marks[i].at));
    for (const std::string& f : failures)
        std::printf("  ! %s\n", f.c_str());
    const std::vector<fs::path> left = rawio::FilesBelow(out);
    const uintmax_t bytes = rawio::TotalBytes(left);
    std::printf("wall %.2f s, user %.1f s, system %.1f s: %.1f processors busy; peak memory %.0f MB; "
                "%zu files, %.0f MB left; load average %.1f\n",
                wall, user, system, (user + system) / wall, run.usage.ru_maxrss / 1024.0, left.size(),
                bytes / 1048576.0, rawio::LoadAverage());
    const rawio::Baseline raw = rawio::Measure({l1b}, bytes, folder / size / "raw_io.bin");
    rawio::Print("-L2BAT", wall, raw, size == "full" ? "2" : "2.5");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: l2run_bench FOLDER [2048] [full]\n");
        return 2;
    }
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path folder = fs::absolute(argv[1]);
    std::vector<std::string> sizes;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "2048") != 0 && std::strcmp(argv[i], "full") != 0) {
            std::fprintf(stderr, "sizes are 2048 and full, not %s\n", argv[i]);
            return 2;
        }
        sizes.push_back(argv[i]);
    }
    if (sizes.empty())
        sizes = {"2048", "full"};
    fs::create_directories(folder);
    // The program's settings come from the bench's own store.
    setenv("TALV_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    if (!Prepare(bin, folder)) {
        std::fprintf(stderr, "cannot prepare the tables and settings in %s\n", folder.c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string& size : sizes)
        ok = Measure(bin, folder, size) && ok;
    return ok ? 0 : 1;
}
