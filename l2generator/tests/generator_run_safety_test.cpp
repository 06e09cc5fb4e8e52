// The generator program as a user meets it on a bad day: runs killed by
// SIGTERM, SIGINT and SIGKILL at several points, two runs of one
// observation at once, a failing step, a full disk, a mistyped schedule, a
// land mask of another window, paths written without the leading "-" and
// unknown switches without a display. Each is a subprocess on a small
// synthetic observation; what it leaves is read from the folder and with
// h5dump.
#include "GeneratorScene.h"

#include "TalvTest/TestSupport.h"
#include "TalvTest/UnreadablePaths.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/TALVEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTime = "20071018030000";
enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };

std::string Name(const char* level) { return std::string("ARDE_VEXA_") + level + "_GA_" + kTime + ".he5"; }
using generator_scene::Hour;
std::string L3Name(const char* level) { return std::string("ARDE_VEXA_") + level + "_GA_20071018000000.he5"; }

std::set<std::string> Files(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

// The scratch folders of runs in a temporary folder.
int Scratch(const std::string& folder)
{
    int count = 0;
    for (const std::string& name : Files(folder))
        count += name.rfind("WvL2Generator-", 0) == 0;
    return count;
}

std::set<std::string> Visible(const std::string& folder)
{
    std::set<std::string> names;
    for (const std::string& name : Files(folder))
        if (name[0] != '.')
            names.insert(name);
    return names;
}

// The generator as a child whose standard output and error the test reads
// while it runs.
class Child {
public:
    // With a tracer, the generator runs under it (tracer's own arguments
    // first, found on PATH).
    Child(const std::vector<std::string>& args, const std::string& tmpdir, const std::vector<std::string>& tracer = {})
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TMPDIR=", 0) != 0)
                env.emplace_back(*e);
        env.push_back("TMPDIR=" + tmpdir);
        std::vector<char*> argv, envp;
        for (const std::string& a : tracer)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(const_cast<char*>(WV_L2GENERATOR));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_out = fds[0];
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_out >= 0)
            close(m_out);
    }
    // Reads until the output holds text; false at its end or after a while.
    bool WaitFor(const std::string& text)
    {
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (m_text.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until || !ReadSome(100))
                return false;
        }
        return true;
    }
    void Signal(int sig) { kill(m_pid, sig); }
    // The wait status; the output read to its end.
    int Wait()
    {
        while (ReadSome(100)) {
        }
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid)
            m_pid = -1;
        return status;
    }
    const std::string& Text() const { return m_text; }

private:
    bool ReadSome(int timeoutMs)
    {
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) == 0)
            return true;
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_text.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
};

class GeneratorSafety : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-gensafe-");
        const std::string& root = s_dir->Path();
        generator_scene::Make(root, MAKE_SYNTHETIC_L1B, kTime);
        if (HasFatalFailure())
            return;
        WriteSchedule(Schedule(), {BF, MASK, AC, BD, IOP, RI, MERGE});
        WriteSchedule(root + "/dust.ini", {BF, MASK, AC, DUST, MERGE});
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static void WriteSchedule(const std::string& path, std::initializer_list<int> works)
    {
        WvDataScheduleL2N schedule(path.c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            schedule.SetActivate(w, std::find(works.begin(), works.end(), w) != works.end());
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static std::string L1B() { return s_dir->Path() + "/l1b/" + Name("L1B"); }
    static std::string Schedule() { return s_dir->Path() + "/schedule.ini"; }
    static std::vector<std::string> L2Args(const std::string& out, const std::string& schedule = Schedule())
    {
        return {"-L2BAT", "-" + L1B(), "-" + out, "-" + schedule};
    }
    // A run to its end: exit status and output.
    std::string Generate(const std::vector<std::string>& args, int* status)
    {
        Child child(args, m_tmp.Path());
        const int wait = child.Wait();
        *status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        std::string text = child.Text();
        // Whatever the path, a run that ends closes every HDF5 id it opened.
        EXPECT_EQ(text.find("HDF5 ids left open"), std::string::npos) << text;
        return text;
    }
    // The three level-2 files of a good run, whole, its browse images and
    // nothing else.
    static void ExpectCompleteProducts(const std::string& out, const std::string& text)
    {
        std::set<std::string> products;
        for (const std::string& name : Files(out))
            if (name.rfind("ARDE_VEXA_BI_", 0) != 0)
                products.insert(name);
        EXPECT_EQ(products, (std::set<std::string>{Name("L2A"), Name("L2C"), Name("L2P")})) << text;
        for (const char* level : {"L2A", "L2C", "L2P"}) {
            int status = -1;
            const std::string dump = talvtest::RunProgram(
                {"h5dump", "-a", "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/ProcessingMode", out + "/" + Name(level)},
                &status);
            EXPECT_EQ(status, 0) << level;
            EXPECT_NE(dump.find("\"interactive\""), std::string::npos) << dump;
        }
    }

    // The daily log's lines of runs stopped by a signal.
    static size_t StopLines()
    {
        const std::string log = talvtest::FolderText(s_dir->Path() + "/log");
        size_t count = 0;
        for (size_t at = log.find("Run stopped: ended by signal"); at != std::string::npos;
             at = log.find("Run stopped: ended by signal", at + 1))
            ++count;
        return count;
    }

    static talvtest::TempFolder* s_dir;
    talvtest::TempFolder m_tmp{"talv-gensafe-tmp-"};  // the runs' per-user temporary folder
};

talvtest::TempFolder* GeneratorSafety::s_dir = nullptr;

// SIGTERM and SIGINT at the start, in the correction and at the merge
// leave nothing at all; SIGKILL leaves hidden temporaries only. The next
// run succeeds, removes them and leaves the three files alone.
TEST_F(GeneratorSafety, KilledLevelTwoRunLeavesNoProductAndTheNextRunSucceeds)
{
    const struct {
        int sig;
        const char* point;
    } cases[] = {
        {SIGTERM, "[L2 BF], 1/7"},    {SIGINT, "[L2 ABR], 3/7"}, {SIGKILL, "[L2 MASK], 2/7"},
        {SIGTERM, "[L2 MERGE], 7/7"}, {SIGKILL, "[L2 IOP], 5/7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + " at " + c.point);
        talvtest::TempFolder out("talv-gensafe-out-");
        const size_t stopsBefore = StopLines();
        {
            Child child(L2Args(out.Path()), m_tmp.Path());
            ASSERT_TRUE(child.WaitFor(c.point)) << child.Text();
            child.Signal(c.sig);
            const int status = child.Wait();
            ASSERT_TRUE(WIFSIGNALED(status)) << child.Text();
            EXPECT_EQ(WTERMSIG(status), c.sig);
            // The terminal has the daily log's stop line (SIGKILL leaves no word).
            const std::string stop = "Run stopped: ended by signal " + std::to_string(c.sig) + " (" +
                                     strsignal(c.sig) + "); no product of the run was kept\n";
            EXPECT_EQ(child.Text().find(stop) != std::string::npos, c.sig != SIGKILL) << child.Text();
        }
        EXPECT_TRUE(Visible(out.Path()).empty()) << *Files(out.Path()).begin();
        if (c.sig != SIGKILL) {
            EXPECT_TRUE(Files(out.Path()).empty());
            EXPECT_EQ(Scratch(m_tmp.Path()), 0);
            // The daily log says why the run's steps stopped.
            EXPECT_EQ(StopLines(), stopsBefore + 1);
        }
        int status = -1;
        const std::string text = Generate(L2Args(out.Path()), &status);
        EXPECT_EQ(status, 0) << text;
        ExpectCompleteProducts(out.Path(), text);
        EXPECT_EQ(Scratch(m_tmp.Path()), 0);
    }
}

// A kill between the links that put the products in place (strace stops
// the run at the L2P link) leaves L2A and L2C under their final names and
// L2P finished in the work folder. The next run in the folder, of another
// observation, completes that set, says so in its output and the daily
// log, removes the dead run's work folder, and makes its own.
TEST_F(GeneratorSafety, AKilledRunsSetIsCompletedByTheNextRunAndSaidSo)
{
    if (talvtest::Shell("strace -o /dev/null true >/dev/null 2>&1; echo $?") != "0")
        GTEST_SKIP() << "strace cannot trace here";
    talvtest::TempFolder out("talv-gensafe-out-");
    {
        Child child(L2Args(out.Path()), m_tmp.Path(),
                    {"strace", "-f", "-o", "/dev/null", "-P", out.Path() + "/" + Name("L2P"), "-e",
                     "trace=link,linkat", "-e", "inject=link,linkat:signal=SIGKILL"});
        const int status = child.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL))
            << child.Text();
    }
    ASSERT_EQ(Visible(out.Path()), (std::set<std::string>{Name("L2A"), Name("L2C")}));
    // The run's lock is kept apart from the user's folder, even by a kill.
    ASSERT_FALSE(Files(out.Path()).count("." + Name("L2A") + ".lock"));
    // The next hour of the day into the same folder.
    const std::string next = "20071018040000";
    int status = -1;
    const std::string made = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", s_dir->Path() + "/next", "--aux",
                                                   s_dir->Path() + "/aux", "--time", next, "--start", "2300", "2900",
                                                   "--size", "96", "300"},
                                                  &status);
    ASSERT_EQ(status, 0) << made;
    const std::string text =
        Generate({"-L2BAT", s_dir->Path() + "/next/ARDE_VEXA_L1B_GA_" + next + ".he5", out.Path(), Schedule()},
                 &status);
    EXPECT_EQ(status, 0) << text;
    const std::string line = "Completed the products a stopped run was putting in place in " + out.Path() + ": " +
                             Name("L2A") + ", " + Name("L2C") + ", " + Name("L2P");
    EXPECT_NE(text.find(line), std::string::npos) << text;
    std::string log;
    for (const auto& entry : fs::directory_iterator(s_dir->Path() + "/log"))
        if (entry.is_regular_file())
            log += talvtest::ReadText(entry.path().string());
    EXPECT_NE(log.find(line), std::string::npos);
    // The killed run's set is whole, and nothing hidden is left.
    for (const char* level : {"L2A", "L2C", "L2P"}) {
        EXPECT_EQ(talvtest::RunProgram({"h5ls", out.Path() + "/" + Name(level)}, &status).empty(), false);
        EXPECT_EQ(status, 0) << level;
        EXPECT_TRUE(Files(out.Path()).count("ARDE_VEXA_" + std::string(level) + "_GA_" + next + ".he5")) << level;
    }
    for (const std::string& name : Files(out.Path()))
        EXPECT_NE(name[0], '.') << name;
    EXPECT_EQ(Scratch(m_tmp.Path()), 0);
}

// An update of kept products (the file check off in its environment file,
// the geometry and mask steps and the merge enabled), killed by SIGKILL or
// SIGTERM once its merge has started, leaves each of them byte for byte
// and nothing visible beside them; the next update replaces them.
TEST_F(GeneratorSafety, AnUpdateKilledAtItsMergeKeepsEveryProduct)
{
    talvtest::TempFolder out("talv-gensafe-out-");
    int status = -1;
    std::string text = Generate(L2Args(out.Path()), &status);
    ASSERT_EQ(status, 0) << text;
    // The work file an update opens too, kept beside the products.
    {
        WvDataSetL2 l2b(WvDataSet::kModeCreate, "");
        l2b.SetFileName((out.Path() + "/" + Name("L2B")).c_str());
        const int mask = WvProductId::MaskOf(SUBTYPE_L2B);
        ASSERT_TRUE(l2b.CreateDataSet(SUBTYPE_L2B, 1, &mask, 2300, 2900, 96, 300, nullptr, nullptr, nullptr))
            << l2b.GetLastError().GetString();
        ASSERT_TRUE(l2b.CloseFile());
    }
    const std::string env = m_tmp.Path() + "/update.ini";
    {
        TALVEnv flags;
        for (int i = 0; i < TALVEnv::kAlgCount; ++i)
            flags.SetAlgEnable(i, i == 1 || i == 2 || i == 13);
        ASSERT_TRUE(flags.WriteAlgorismSection(env.c_str()));
    }
    const std::set<std::string> kept = Visible(out.Path());
    const auto sums = [&] {
        std::string all;
        for (const std::string& name : kept)
            all += name + " " + talvtest::Shell("sha256sum < '" + out.Path() + "/" + name + "'") + "\n";
        return all;
    };
    const std::string before = sums();
    const std::vector<std::string> update = {"-L2", "-" + L1B(), "-" + out.Path(), "-" + env};
    for (const int sig : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        Child child(update, m_tmp.Path());
        ASSERT_TRUE(child.WaitFor("[L2 MERGE]")) << child.Text();
        child.Signal(sig);
        ASSERT_TRUE(WIFSIGNALED(child.Wait())) << child.Text();
        EXPECT_EQ(Visible(out.Path()), kept);
        EXPECT_EQ(sums(), before);
    }
    text = Generate(update, &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(Visible(out.Path()), kept);
    EXPECT_NE(sums(), before);
    for (const std::string& name : Files(out.Path()))
        EXPECT_NE(name[0], '.') << name;
}

// Two runs of one observation into one folder: one makes the products, the
// other is refused before it writes anything.
TEST_F(GeneratorSafety, TwoRunsOfOneObservationGiveOneSetAndOneRefusal)
{
    talvtest::TempFolder out("talv-gensafe-out-");
    Child first(L2Args(out.Path()), m_tmp.Path());
    ASSERT_TRUE(first.WaitFor("[L2 BF], 1/7")) << first.Text();
    // Held still, so that a loaded machine cannot let it finish first.
    first.Signal(SIGSTOP);
    Child second(L2Args(out.Path()), m_tmp.Path());
    const int refused = second.Wait();
    first.Signal(SIGCONT);
    const int made = first.Wait();
    ASSERT_TRUE(WIFEXITED(refused) && WIFEXITED(made));
    EXPECT_EQ(WEXITSTATUS(refused), 1) << second.Text();
    EXPECT_NE(second.Text().find("Another run is making " + Name("L2A")), std::string::npos) << second.Text();
    EXPECT_EQ(second.Text().find("New File Created"), std::string::npos) << second.Text();
    EXPECT_EQ(WEXITSTATUS(made), 0) << first.Text();
    ExpectCompleteProducts(out.Path(), first.Text());

    // Once it is done, a third run is told the products are there.
    int status = -1;
    const std::string text = Generate(L2Args(out.Path()), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find(Name("L2A") + " file is exist"), std::string::npos) << text;
    ExpectCompleteProducts(out.Path(), text);
}

// A step that fails (the dust step without its tables) fails the run: exit
// 1, one summary line naming it, a merge that does not claim success, and
// no product under a final name.
TEST_F(GeneratorSafety, FailingStepLeavesNoProductAndSaysWhichStepFailed)
{
    talvtest::TempFolder out("talv-gensafe-out-");
    int status = -1;
    const std::string text = Generate(L2Args(out.Path(), s_dir->Path() + "/dust.ini"), &status);
    EXPECT_EQ(status, 1) << text;
    // The step, and the first reason given.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(R"(Run failed: \[L2 DUST\] failed, the first with: \[L2 DUST\]: [^;\n]+; no product of the run was kept)")))
        << text;
    EXPECT_EQ(text.find("[L2 MERGE]: Success"), std::string::npos) << text;
    EXPECT_NE(text.find("[L2 MERGE]: Failed"), std::string::npos) << text;
    EXPECT_TRUE(Files(out.Path()).empty()) << *Files(out.Path()).begin();
    EXPECT_EQ(Scratch(m_tmp.Path()), 0);
}

// The command line as typed: absolute paths without the leading "-" run;
// a mistyped schedule is refused and not created; an unknown switch, or
// no switch at all, without a display prints the usage and exits 2.
TEST_F(GeneratorSafety, CommandLineTakesPlainPathsAndRefusesWhatItCannotRun)
{
    talvtest::TempFolder out("talv-gensafe-out-");
    int status = -1;
    std::string text = Generate({"-L2BAT", L1B(), out.Path(), Schedule()}, &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("Run succeeded: the products are in " + out.Path()), std::string::npos) << text;
    ExpectCompleteProducts(out.Path(), text);

    talvtest::TempFolder other("talv-gensafe-out-");
    const std::string typo = s_dir->Path() + "/schedlue.ini";
    text = Generate({"-L2BAT", L1B(), other.Path(), typo}, &status);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("Can't open the schedule file " + typo), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(typo));
    EXPECT_TRUE(Files(other.Path()).empty());

    for (const std::vector<std::string>& args : {std::vector<std::string>{"-bogus", "-" + L1B()},
                                                 std::vector<std::string>{}}) {
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                         "sh", "-c", "exec \"$0\" \"$@\" 2>&1", WV_L2GENERATOR};
        argv.insert(argv.end(), args.begin(), args.end());
        text = talvtest::RunProgram(argv, &status);
        EXPECT_EQ(status, 2) << text;
        EXPECT_NE(text.find("usage: WvL2Generator"), std::string::npos) << text;
    }
}

// An observation no file can be read at is refused before anything is
// made, with the system's reason.
TEST_F(GeneratorSafety, AnObservationThatCannotBeReadIsRefusedWithItsReason)
{
    talvtest::TempFolder bad("talv-gensafe-bad-");
    for (const talvtest::UnreadablePath& p : talvtest::UnreadablePaths(bad.Path(), L1B())) {
        SCOPED_TRACE(p.what);
        talvtest::TempFolder out("talv-gensafe-out-");
        Child child({"-L2BAT", p.path, out.Path(), Schedule()}, m_tmp.Path(), p.runAs);
        const int status = child.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << child.Text();
        EXPECT_NE(child.Text().find("Can't open the L1B file " + p.path + ": "), std::string::npos) << child.Text();
        EXPECT_NE(child.Text().find(p.reason), std::string::npos) << child.Text();
        EXPECT_TRUE(Files(out.Path()).empty());
    }
}

// A settings store other users may write is refused, as they could point
// the folders anywhere; the run cannot know its log folder then, so its
// first daily-log line says on standard error which file is refused, why,
// and where the log goes instead (the working folder). A private store
// says nothing of the kind.
TEST_F(GeneratorSafety, ASettingsStoreOthersMayWriteIsNamedOnStandardError)
{
    const std::string hive = "HKEY_LOCAL_MACHINE.hive";
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t hiveMode;
        std::string refused;  // what the line names, relative to the store
    } cases[] = {
        {"private", 0700, 0644, ""},
        {"everyone may write the folder", 0777, 0644, " is writable by other users (mode 0777)"},
        {"everyone may write the file", 0700, 0666, "/" + hive + " is writable by other users (mode 0666)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvtest::TempFolder store("talv-gensafe-store-"), here("talv-gensafe-cwd-"), out("talv-gensafe-out-");
        fs::copy_file(std::string(getenv("TALV_REGISTRY_DIR")) + "/" + hive, store.Path() + "/" + hive);
        ASSERT_EQ(chmod((store.Path() + "/" + hive).c_str(), c.hiveMode), 0);
        ASSERT_EQ(chmod(store.Path().c_str(), c.folderMode), 0);
        // A missing observation: refused after the first line of the log.
        const std::string missing = s_dir->Path() + "/l1b/ARDE_VEXA_L1B_GA_20071018050000.he5";
        int status = -1;
        const std::string errors = talvtest::RunProgram(
            {"sh", "-c", "cd \"$0\" && exec \"$@\" 2>&1 >/dev/null", here.Path(), "env",
             "TALV_REGISTRY_DIR=" + store.Path(), WV_L2GENERATOR, "-L2BAT", missing, out.Path()},
            &status);
        EXPECT_EQ(status, 1) << errors;
        EXPECT_TRUE(Files(out.Path()).empty());
        if (c.refused.empty()) {
            EXPECT_EQ(errors.find("settings store"), std::string::npos) << errors;
            EXPECT_TRUE(Files(here.Path()).empty()) << *Files(here.Path()).begin();
            continue;
        }
        const std::string line = "WvL2Generator: the settings store is refused: " + store.Path() + c.refused +
                                 "; the daily log goes to " + here.Path() + "\n";
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
        EXPECT_EQ(errors.find("settings store"), errors.rfind("settings store")) << "said once\n" << errors;
        bool logged = false;
        for (const std::string& name : Files(here.Path()))
            logged |= name.rfind("TALV_", 0) == 0 && talvtest::ReadText(here.Path() + "/" + name).find(missing) !=
                                                          std::string::npos;
        EXPECT_TRUE(logged) << "the refusal of the observation is in the daily log of the working folder";
        chmod(store.Path().c_str(), 0700);
    }
}

// A land mask of another window: one message before any step that says
// which window it covers, and nothing else fails.
TEST_F(GeneratorSafety, LandMaskOfAnotherWindowIsNamedOnceBeforeAnyStep)
{
    talvtest::TempFolder aux("talv-gensafe-aux-");
    int status = -1;
    const std::string made = talvtest::RunProgram(
        {MAKE_SYNTHETIC_L1B, "--out", aux.Path(), "--start", "100", "200", "--size", "16", "8"}, &status);
    ASSERT_EQ(status, 0) << made;
    talvtest::SetTALVValue("PATH_AUX", aux.Path().c_str());
    talvtest::TempFolder out("talv-gensafe-out-");
    const std::string text = Generate(L2Args(out.Path()), &status);
    talvtest::SetTALVValue("PATH_AUX", (s_dir->Path() + "/aux").c_str());
    EXPECT_EQ(status, 1) << text;
    const std::string message = "covers columns 100-115 and rows 200-207 of the grid, not the window of the "
                                "observation (columns 2300-2395, rows 2900-3199)";
    EXPECT_NE(text.find(message), std::string::npos) << text;
    EXPECT_EQ(text.find(message), text.rfind(message)) << text;
    EXPECT_EQ(text.find("Landmask"), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed to Load Image"), std::string::npos) << text;
    EXPECT_EQ(text.find(", 1/7 step"), std::string::npos) << text;
    EXPECT_TRUE(Files(out.Path()).empty());
}

// A full disk: the output folder a small tmpfs in a mount namespace of the
// run's own, of every size from 8 KiB to 1 MiB in steps of 8 KiB, so that
// each write of a run is the first to fail at one of them. A run either
// succeeds whole, or exits 1 naming the system's reason, leaves nothing in
// the folder and ends without a word from HDF5 (no id it left open, no
// shutdown loop). Four runs at a time; each result holds what the run
// printed, "exit=<code>" and the names left in its folder.
class FullDisk {
public:
    static constexpr int kFirstKiB = 8;
    static constexpr int kLastKiB = 1024;

    // The mount namespace as root, else as a user mapped to root; empty
    // when this machine gives neither.
    static std::vector<std::string> Unshare()
    {
        for (std::vector<std::string> unshare : {std::vector<std::string>{"unshare", "-m"},
                                                 std::vector<std::string>{"unshare", "-rm"}}) {
            int status = -1;
            std::vector<std::string> probe = unshare;
            probe.insert(probe.end(), {"sh", "-c", "mount -t tmpfs -o size=8k tmpfs \"$0\"", "/tmp"});
            talvtest::RunProgram(probe, &status);
            if (status == 0)
                return unshare;
        }
        return {};
    }

    // The generator with args (the output folder among them) on every size.
    static std::map<int, std::string> RunAll(const std::vector<std::string>& unshare,
                                             const std::function<std::vector<std::string>(const std::string&)>& args)
    {
        std::map<int, std::string> results;
        std::vector<std::pair<int, std::future<std::string>>> running;
        for (int kib = kFirstKiB; kib <= kLastKiB || !running.empty();) {
            if (kib <= kLastKiB && running.size() < 4) {
                running.emplace_back(kib, std::async(std::launch::async, [&unshare, &args, kib] {
                                         return Run(unshare, kib, args);
                                     }));
                kib += 8;
                continue;
            }
            results[running.front().first] = running.front().second.get();
            running.erase(running.begin());
        }
        return results;
    }

    // The checks every failed run must pass; false when it succeeded.
    static bool ExpectTidyFailure(const std::string& text, const std::string& succeeded)
    {
        const size_t end = text.find("exit=");
        EXPECT_NE(end, std::string::npos) << text;
        // HDF5's own words: its error stack, its shutdown, its ids left open.
        EXPECT_FALSE(std::regex_search(text, std::regex("HDF5(-DIAG|: | ids left open)"))) << text;
        if (end == std::string::npos || text.substr(end) == succeeded)
            return false;
        EXPECT_EQ(text.substr(end), "exit=1\n") << text;
        EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
        return true;
    }

private:
    static std::string Run(const std::vector<std::string>& unshare, int kib,
                           const std::function<std::vector<std::string>(const std::string&)>& args)
    {
        talvtest::TempFolder out("talv-gensafe-out-"), tmp("talv-gensafe-tmp-");
        // $0 of the script is the temporary folder, $1 the output folder, then the command.
        const std::string script = "dir=\"$1\"; mount -t tmpfs -o size=" + std::to_string(kib) +
                                   "k tmpfs \"$dir\" || exit 99; shift; "
                                   "TMPDIR=\"$0\" \"$@\" 2>&1; echo \"exit=$?\"; ls -A \"$dir\"";
        std::vector<std::string> argv = unshare;
        argv.insert(argv.end(), {"--propagation", "private", "sh", "-c", script, tmp.Path(), out.Path(),
                                 WV_L2GENERATOR});
        for (const std::string& arg : args(out.Path()))
            argv.push_back(arg);
        int status = -1;
        std::string text = talvtest::RunProgram(argv, &status);
        return status == 99 ? "no tmpfs of " + std::to_string(kib) + " KiB: " + text : text;
    }
};

// The steps say why they cannot write, the merge does not claim success,
// the run exits 1 and leaves no product, and HDF5 ends without complaint.
TEST_F(GeneratorSafety, FullDiskFailsWithItsReasonAndLeavesNoProduct)
{
    const std::vector<std::string> unshare = FullDisk::Unshare();
    if (unshare.empty())
        GTEST_SKIP() << "no mount namespace here";
    const std::string succeeded = "exit=0\n" + Name("L2A") + "\n" + Name("L2C") + "\n" + Name("L2P") + "\n";
    int failed = 0;
    for (const auto& [kib, text] : FullDisk::RunAll(unshare, [](const std::string& out) {
             return std::vector<std::string>{"-L2BAT", L1B(), out, Schedule()};
         })) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        if (!FullDisk::ExpectTidyFailure(text, succeeded))
            continue;
        ++failed;
        EXPECT_EQ(text.find("[L2 MERGE]: Success"), std::string::npos) << text;
        // The run's last line names the first reason.
        const size_t last = text.rfind("Run failed: ");
        ASSERT_NE(last, std::string::npos) << text;
        const std::string line = text.substr(last, text.find('\n', last) - last);
        EXPECT_NE(line.find("No space left on device"), std::string::npos) << line;
        // Where the products themselves no longer fit, the first the disk
        // cannot take is named with its reason.
        if (kib == 600) {
            EXPECT_TRUE(std::regex_search(text, std::regex("L2P_[A-Z]+: Cannot write .*No space left on device")))
                << text;
            EXPECT_NE(text.find("[L2 MERGE]: Failed"), std::string::npos) << text;
        }
    }
    EXPECT_GT(failed, 0);
}

// One synthetic day for the level-3 run.
class GeneratorSafetyDay : public GeneratorSafety {
protected:
    static void SetUpTestSuite()
    {
        GeneratorSafety::SetUpTestSuite();
        const std::string& root = s_dir->Path();
        generator_scene::MakeDay(root, MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, "2348", "2940");
        WvDataScheduleL3 schedule((root + "/daily.ini").c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        for (int w = 0; w < WvDataScheduleL3::kWorkCount; ++w)
            schedule.SetActivate(w, w <= 5);
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static std::vector<std::string> L3Args(const std::string& out)
    {
        const std::string& root = s_dir->Path();
        std::vector<std::string> args = {"-L3BAT", root + "/SST_20071018.he5", root + "/PAR_20071018.he5", out,
                                         root + "/daily.ini"};
        for (int h = 0; h < 8; ++h)
            args.push_back(root + "/day/" + std::to_string(h) + "/TRUTH_L2A_GA_" + Hour(h) + ".he5");
        return args;
    }
};

// A full disk under the level-3 chain: a failed run also runs no step
// after the failed one.
TEST_F(GeneratorSafetyDay, FullDiskEndsTheLevelThreeRunWithItsReason)
{
    const std::vector<std::string> unshare = FullDisk::Unshare();
    if (unshare.empty())
        GTEST_SKIP() << "no mount namespace here";
    const std::string succeeded = "exit=0\n" + L3Name("L3P") + "\n" + L3Name("L3") + "\n";
    int failed = 0;
    for (const auto& [kib, text] : FullDisk::RunAll(unshare, L3Args)) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        if (!FullDisk::ExpectTidyFailure(text, succeeded))
            continue;
        ++failed;
        const size_t failedStep = text.find(": Failed, None Products Generated");
        if (failedStep != std::string::npos) {
            EXPECT_EQ(text.find("Process Started", failedStep), std::string::npos) << text;
        }
    }
    EXPECT_GT(failed, 0);
}

// An eighth hour of another window and day: the daily composite that
// refuses it fails, saying why, and the run fails with it.
TEST_F(GeneratorSafetyDay, AnHourOfAnotherWindowFailsTheDailyCompositeThatRefusesIt)
{
    talvtest::TempFolder other("talv-gensafe-other-");
    int status = -1;
    const std::string made =
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", other.Path(), "--start", "2301", "2900", "--size", "48",
                              "40", "--time", "20071019070000", "--seed", "8", "--level2"},
                             &status);
    ASSERT_EQ(status, 0) << made;
    talvtest::TempFolder out("talv-gensafe-out-");
    std::vector<std::string> args = L3Args(out.Path());
    args.back() = other.Path() + "/TRUTH_L2A_GA_20071019070000.he5";
    const std::string text = Generate(args, &status);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("[L3 DC]: Hourly L2A DataSet 8/8 covers 48x40 at (2301, 2900), not the L3 window 48x40 at "
                        "(2300, 2900) -> " + args.back()),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("[L3 DC]: Success"), std::string::npos) << text;
    EXPECT_NE(text.find("[L3 DC]: Failed, None Products Generated"), std::string::npos) << text;
    EXPECT_NE(text.find("Run failed: [L3 DC] failed"), std::string::npos) << text;
    EXPECT_TRUE(Files(out.Path()).empty());
}

TEST_F(GeneratorSafetyDay, KilledLevelThreeRunLeavesNoProductAndTheNextRunSucceeds)
{
    const struct {
        int sig;
        const char* point;
    } cases[] = {{SIGTERM, "[L3 PRE], 1/6"}, {SIGINT, "3/6 step"}, {SIGKILL, "[L3 PRE], 1/6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + " at " + c.point);
        talvtest::TempFolder out("talv-gensafe-out-");
        {
            Child child(L3Args(out.Path()), m_tmp.Path());
            ASSERT_TRUE(child.WaitFor(c.point)) << child.Text();
            child.Signal(c.sig);
            const int status = child.Wait();
            ASSERT_TRUE(WIFSIGNALED(status)) << child.Text();
        }
        EXPECT_TRUE(Visible(out.Path()).empty()) << *Files(out.Path()).begin();
        if (c.sig != SIGKILL) {
            EXPECT_TRUE(Files(out.Path()).empty());
        }
        int status = -1;
        const std::string text = Generate(L3Args(out.Path()), &status);
        EXPECT_EQ(status, 0) << text;
        EXPECT_EQ(Files(out.Path()), (std::set<std::string>{L3Name("L3"), L3Name("L3P")})) << text;
    }
}

}  // namespace
