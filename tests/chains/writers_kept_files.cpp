// The writers that change a file the user keeps rather than write one anew:
// the product file editor's own Save of a field, the workbench's Option >
// Color Scale 3-Band over a composite file opened from disk, and TALV's
// unattended observation append onto an observation-point file. Each is
// met with a full disk and a read-only folder by the table, and here
// killed at the first change of the file's folder (its copy being written)
// and of the file itself: the file is always the old one or the new one,
// whole.
#include "OutputPathCases.h"

#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace outputpath {

namespace {

// What a writer changes: any product, a composite file, or an
// observation-point file.
enum class Kept { kProduct, kComposite, kObservation };

// A writer's driver and the name of its run there; the observation append
// is TALV's own command line.
struct KeptFileWriter {
    const char* name;
    const char* driver;
    const char* writer;
    Kept kept;
};

const KeptFileWriter kKeptFileWriters[] = {
    {"editor's own Save", WV_DATA_GEN_WRITERS, "save", Kept::kProduct},
    {"Color Scale 3-Band", TALVWRITERS, "color-scale-3band", Kept::kComposite},
    {"TALV -convert_observation appending", TALV, nullptr, Kept::kObservation},
};

// The longitude and latitude of pixel (5, 4) of the scene, as its truth
// file holds them, for the observation append.
std::string Point(const std::string& truth)
{
    std::string point;
    for (const char* field : {"Longitude", "Latitude"})
        point += (point.empty() ? "" : ",") +
                 talvtest::Shell("h5dump -d '/HDFEOS/GRIDS/Image Data/Data Fields/" + std::string(field) +
                                 " Image Pixel Values' -s 4,5 -c 1,1 '" + truth +
                                 "' | sed -n 's/^ *([0-9]*,[0-9]*): //p'");
    return point;
}

// TALV's observation append onto kept, as the table runs it.
std::vector<std::string> ObservationAppend(const std::string& input, const std::string& point, const std::string& kept)
{
    return {TALV, "-convert_observation", "-" + input, "-" + kept, "-0", "-" + point};
}

}  // namespace

std::vector<Writer> OutputPathTest::KeptFileWriters()
{
    // A composite of the scene's first three bands, made once and copied.
    const std::function<void(const std::string&)> composite = [this](const std::string& path) {
        const std::string made = Path("composite.he5");
        if (!std::filesystem::exists(made))
            Drive(TALVWRITERS, "make-composite", input_, made);
        std::filesystem::copy_file(made, path);
    };
    const std::string point = Point(product_);
    // An observation-point file of the scene's first band, made once and
    // copied: the append adds a block of the same band.
    const std::function<void(const std::string&)> observation = [this, point](const std::string& path) {
        const std::string made = Path("observation.txt");
        if (!std::filesystem::exists(made)) {
            std::string said;
            EXPECT_EQ(Run(ObservationAppend(input_, point, made), &said), 0)
                << said;
        }
        std::filesystem::copy_file(made, path);
    };
    std::vector<Writer> writers;
    for (const KeptFileWriter& k : kKeptFileWriters) {
        if (k.kept == Kept::kObservation) {
            writers.push_back({.name = k.name,
                               .unattended = true,
                               .run =
                                   [this, point](const std::string& o) {
                                       Outcome out;
                                       out.status = Run(ObservationAppend(input_, point, o), &out.texts);
                                       return out;
                                   },
                               .changesKept = true,
                               .makeKept = observation});
            continue;
        }
        writers.push_back({.name = k.name,
                           .unattended = false,
                           .run = [this, k](const std::string& o) { return Drive(k.driver, k.writer, input_, o); },
                           .changesKept = true,
                           .makeKept = k.kept == Kept::kComposite ? composite : nullptr});
    }
    return writers;
}

namespace {

// What a file and its folder are at a moment: a change of either is seen.
struct Look {
    struct stat file {};
    struct stat folder {};
    bool operator==(const Look& o) const
    {
        const auto same = [](const struct stat& a, const struct stat& b) {
            return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
                   a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
        };
        return same(file, o.file) && same(folder, o.folder);
    }
};

Look LookAt(const std::string& path, bool withFolder)
{
    Look look;
    ::stat(path.c_str(), &look.file);
    if (withFolder)
        ::stat(std::filesystem::path(path).parent_path().c_str(), &look.folder);
    return look;
}

// A run started to be killed: its process group, a descriptor readable
// once it has ended, and the wait for that end.
struct Started {
    pid_t group = -1;
    int ended = -1;
    std::function<void()> finish;
};

// A run through the driver's server, which replies at the run's end.
Started StartServed(DriverServer& server, const std::vector<std::string>& request)
{
    Started run;
    run.group = server.Start(request);
    run.ended = server.Socket();
    run.finish = [&server] { server.Finish(); };
    return run;
}

// A program of its own (TALV's append), in a process group of its own,
// with no display, its end told by its pidfd.
Started StartProgram(const std::vector<std::string>& argv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("QT_QPA_PLATFORM="))
            env.emplace_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    Started run;
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, &attr, args.data(), envp.data()) == 0) {
        run.group = pid;
        run.ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        run.finish = [pid, fd = run.ended] {
            ::waitpid(pid, nullptr, 0);
            if (fd >= 0)
                ::close(fd);
        };
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return run;
}

// Kills a started run (and what it started) at the first change of path,
// or of its folder too; true when it was killed before it ended. It sleeps
// until the folder tells of a change to its entries or their files
// (inotify) or the run ends, and looks then.
bool KillAtFirstChange(const std::function<Started()>& start, const std::string& path, bool watchFolder)
{
    const Look before = LookAt(path, watchFolder);
    const int changes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (changes < 0 || ::inotify_add_watch(changes, folder.c_str(),
                                           IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                               IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        ADD_FAILURE() << "no inotify watch on " << folder << ": " << std::strerror(errno);
        return false;
    }
    const Started started = start();
    const pid_t run = started.group;
    if (run <= 0 || started.ended < 0) {
        if (run > 0) {
            ::kill(-run, SIGKILL);
            started.finish();
        }
        ::close(changes);
        ADD_FAILURE() << "the run did not start";
        return false;
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false, ended = false;
    while (!ended && std::chrono::steady_clock::now() < limit) {
        pollfd wait[2] = {{changes, POLLIN, 0}, {started.ended, POLLIN, 0}};
        const auto left = limit - std::chrono::steady_clock::now();
        ::poll(wait, 2, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
        char events[4096];
        while (::read(changes, events, sizeof events) > 0) {
        }
        if (wait[1].revents != 0) {
            ended = true;
        } else if (!(LookAt(path, watchFolder) == before)) {
            ::kill(-run, SIGKILL);
            killed = ended = true;
        }
    }
    if (!ended) {
        ::kill(-run, SIGKILL);
        ADD_FAILURE() << "the writer neither changed anything nor ended";
    }
    started.finish();
    ::close(changes);
    return killed;
}

class KeptFileTest : public OutputPathTest {};

// Ten kills at the first change of the folder (the writer's copy appears
// and grows) and ten at the first change of the file itself, per writer.
TEST_F(KeptFileTest, AKilledWriteLeavesTheKeptFileOldOrNew)
{
    constexpr int kKills = 10;
    const std::string folder = Path("kept");
    std::filesystem::create_directory(folder);
    const std::string kept = folder + "/kept.he5";
    const std::vector<Writer> writers = KeptFileWriters();
    for (size_t row = 0; row < writers.size(); ++row) {
        const Writer& w = writers[row];
        const KeptFileWriter& k = kKeptFileWriters[row];
        SCOPED_TRACE(w.name);
        // The old file and the new one, by a run left alone.
        MakeOld(w, kept);
        const std::string old = Sum(kept);
        Declined::Agree() = true;
        const Outcome o = w.run(kept);
        Declined::Agree() = false;
        const std::string whole = Sum(kept);
        ASSERT_NE(whole, old) << o.texts;
        std::filesystem::remove(kept);
        std::function<Started()> start;
        if (k.kept == Kept::kObservation) {
            start = [argv = ObservationAppend(input_, Point(product_), kept)] { return StartProgram(argv); };
        } else {
            Declined::Agree() = true;
            const std::vector<std::string> request = Request(k.writer, input_, kept, "/dev/null", "/dev/null");
            Declined::Agree() = false;
            DriverServer& server = DriverServer::Of(k.driver);
            start = [&server, request] { return StartServed(server, request); };
        }
        int killed = 0;
        for (int i = 0; i < 2 * kKills; ++i) {
            const bool watchFolder = i < kKills;
            SCOPED_TRACE(std::string(watchFolder ? "killed at the folder's first change, run "
                                                 : "killed at the file's first change, run ") +
                         std::to_string(i));
            MakeOld(w, kept);
            killed += KillAtFirstChange(start, kept, watchFolder) ? 1 : 0;
            const std::string now = Sum(kept);
            EXPECT_TRUE(now == old || now == whole) << "neither the old file nor the new one";
            // The killed writer's copy may stay hidden beside it; nothing else.
            for (const std::string& name : talvtest::Listing(folder))
                EXPECT_TRUE(name == "kept.he5" || name.front() == '.') << name;
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
        }
        EXPECT_GT(killed, kKills) << "the writers ended before anything changed";
    }
}

}  // namespace
}  // namespace outputpath
