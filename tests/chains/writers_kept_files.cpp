// The writers that change a file the user keeps rather than write one anew:
// the product file editor's own Save of a field, and the workbench's
// Option > Color Scale 3-Band over a composite file opened from disk. Each
// is met with a full disk and a read-only folder by the table, and here
// killed at the first change of the file's folder (its copy being written)
// and of the file itself: the file is always the old one or the new one,
// whole.
#include "OutputPathCases.h"

#include <chrono>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace outputpath {

namespace {

// A writer's driver and the name of its run there; the composite's writer
// changes a composite file, the editor any product.
struct KeptFileWriter {
    const char* name;
    const char* driver;
    const char* writer;
    bool composite;
};

const KeptFileWriter kKeptFileWriters[] = {
    {"editor's own Save", WV_DATA_GEN_WRITERS, "save", false},
    {"Color Scale 3-Band", TALVWRITERS, "color-scale-3band", true},
};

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
    std::vector<Writer> writers;
    for (const KeptFileWriter& k : kKeptFileWriters)
        writers.push_back({.name = k.name,
                           .unattended = false,
                           .run = [this, k](const std::string& o) { return Drive(k.driver, k.writer, input_, o); },
                           .changesKept = true,
                           .makeKept = k.composite ? composite : nullptr});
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

// Starts a run of the driver's server and kills it (and what it started)
// at the first change of path, or of its folder too; true when it was
// killed before it ended. It sleeps until the folder tells of a change to
// its entries or their files (inotify) or the run ends (the server's
// reply), and looks then.
bool KillAtFirstChange(DriverServer& server, const std::vector<std::string>& request, const std::string& path,
                       bool watchFolder)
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
    const pid_t run = server.Start(request);
    if (run <= 0) {
        ::close(changes);
        ADD_FAILURE() << "the driver's server did not start the run";
        return false;
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false, ended = false;
    while (!ended && std::chrono::steady_clock::now() < limit) {
        pollfd wait[2] = {{changes, POLLIN, 0}, {server.Socket(), POLLIN, 0}};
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
        ADD_FAILURE() << "the writer neither changed anything nor ended: " << request.front();
    }
    server.Finish();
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
        Declined::Agree() = true;
        const std::vector<std::string> request = Request(k.writer, input_, kept, "/dev/null", "/dev/null");
        Declined::Agree() = false;
        DriverServer& server = DriverServer::Of(k.driver);
        int killed = 0;
        for (int i = 0; i < 2 * kKills; ++i) {
            const bool watchFolder = i < kKills;
            SCOPED_TRACE(std::string(watchFolder ? "killed at the folder's first change, run "
                                                 : "killed at the file's first change, run ") +
                         std::to_string(i));
            MakeOld(w, kept);
            killed += KillAtFirstChange(server, request, kept, watchFolder) ? 1 : 0;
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
