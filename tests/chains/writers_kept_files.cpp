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
#include <thread>

#include <sys/wait.h>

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

// The command line of a writer's run onto kept, for a shell.
std::string Line(const KeptFileWriter& k, const std::string& input, const std::string& second,
                 const std::string& point, const std::string& kept)
{
    if (k.kept == Kept::kObservation)
        return std::string("exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + k.driver +
               "' -convert_observation '-" + input + "' '-" + kept + "' -0 '-" + point + "' >/dev/null 2>&1";
    return std::string("TALV_TEST_AGREE=1 exec '") + k.driver + "' '" + k.writer + "' '" + input + "' '" + second +
           "' '" + kept + "' >/dev/null 2>&1";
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
            EXPECT_EQ(Run({TALV, "-convert_observation", "-" + input_, "-" + made, "-0", "-" + point}, &said), 0)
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
                                       out.status = Run({TALV, "-convert_observation", "-" + input_, "-" + o, "-0",
                                                         "-" + point},
                                                        &out.texts);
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

// Runs line in a shell and kills it (and what it started) at the first
// change of path, or of its folder too; true when it was killed before it
// ended.
bool KillAtFirstChange(const std::string& line, const std::string& path, bool watchFolder)
{
    const Look before = LookAt(path, watchFolder);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(child, child);
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return false;
        if (!(LookAt(path, watchFolder) == before)) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(-child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the writer neither changed anything nor ended: " << line;
    return false;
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
        const std::string line = Line(k, input_, second_, Point(product_), kept);
        int killed = 0;
        for (int i = 0; i < 2 * kKills; ++i) {
            const bool watchFolder = i < kKills;
            SCOPED_TRACE(std::string(watchFolder ? "killed at the folder's first change, run "
                                                 : "killed at the file's first change, run ") +
                         std::to_string(i));
            MakeOld(w, kept);
            killed += KillAtFirstChange(line, kept, watchFolder) ? 1 : 0;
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
