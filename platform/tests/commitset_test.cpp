// Sets of files put in place together: a writer killed between two of its
// moves (strace stops it at the named move) leaves a set that the next
// writer in the folder completes or takes back, never a mixed one.
#include "platform/atomicfile.h"
#include "platform/commitset.h"
#include "platform/outputpath.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvtest::TempFolder;

std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? talvtest::ReadText(entry.path().string()) : "<folder>";
    return files;
}

// The child's argument vector; with a move number, under strace, which
// kills it at that move (or holds it there for a minute): the child's
// renames and links are its moves, in the order of its files.
std::vector<std::string> ChildArgs(const std::vector<std::string>& args, int killAt = 0,
                                   const char* stop = "signal=SIGKILL")
{
    std::vector<std::string> argv;
    if (killAt > 0) {
        const std::string calls = "rename,renameat,renameat2,link,linkat";
        argv = {"strace", "-f", "-o", "/dev/null", "-e", "trace=" + calls,
                "-e", "inject=" + calls + ":" + stop + ":when=" + std::to_string(killAt)};
    }
    argv.push_back(PLATFORM_COMMIT_CHILD);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The child's wait status.
int RunChild(const std::vector<std::string>& args, int killAt = 0)
{
    int status = 0;
    waitpid(talvtest::StartProgram(ChildArgs(args, killAt)), &status, 0);
    return status;
}

bool HaveStrace()
{
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

TEST(CommitSet, PlacesEveryFileAndLeavesNothingElse)
{
    TempFolder dir("talv-commitset-");
    talvtest::WriteText(dir.Path() + "/a.hdr", "old header");
    fs::create_directory(dir.Path() + "/work");
    const int status = RunChild({"replace", dir.Path(), "a.img=new data", "a.hdr=new header", "-leftover",
                                 dir.Path() + "/work"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Contents(dir.Path()),
              (std::map<std::string, std::string>{{"a.hdr", "new header"}, {"a.img", "new data"}}));
}

// A new file that finds its name taken fails the set: the files placed
// before it go again, the file in the way stays, nothing is left over.
TEST(CommitSet, ANewFileWhoseNameIsTakenTakesTheSetBack)
{
    TempFolder dir("talv-commitset-");
    talvtest::WriteText(dir.Path() + "/b.he5", "someone else's");
    const int status = RunChild({"new", dir.Path(), "a.he5=A", "b.he5=B", "c.he5=C"});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Contents(dir.Path()), (std::map<std::string, std::string>{{"b.he5", "someone else's"}}));
}

// A set that stops at one of its files names that file and why: a FIFO
// put at the second target since it was staged, a name taken at the third.
TEST(CommitSet, AFailedSetNamesTheFileItStoppedAt)
{
    for (const std::string stop : {"b.he5", "c.he5"}) {
        SCOPED_TRACE(stop);
        TempFolder dir("talv-commitset-");
        std::vector<std::unique_ptr<platform::StagedFile>> staged;
        platform::CommitSet set;
        for (const char* name : {"a.he5", "b.he5", "c.he5"}) {
            staged.push_back(std::make_unique<platform::StagedFile>(
                dir / name, platform::AtomicWriteOptions{.replace = std::string(name) != "c.he5"}));
            ASSERT_EQ(staged.back()->Error(), 0);
            set.Add(*staged.back());
        }
        if (stop == "b.he5")
            ASSERT_EQ(mkfifo((dir / stop).c_str(), 0600), 0);
        else
            talvtest::WriteText(dir / stop, "someone else's");
        const int rc = set.Commit();
        EXPECT_EQ(rc, stop == "b.he5" ? EINVAL : EEXIST);
        EXPECT_EQ(set.FailedTarget(), dir / stop);
        EXPECT_FALSE(fs::exists(dir / "a.he5"));
    }
}

// The set says which new file found its name taken, and why in words.
TEST(CommitSet, TheFileWhoseNameIsTakenIsNamed)
{
    TempFolder dir("talv-commitset-");
    {
        platform::StagedFile a(dir.Path() + "/a.he5", {.replace = false});
        platform::StagedFile b(dir.Path() + "/b.he5", {.replace = false});
        ASSERT_EQ(a.Error(), 0);
        ASSERT_EQ(b.Error(), 0);
        talvtest::WriteText(dir.Path() + "/b.he5", "someone else's");
        platform::CommitSet set;
        set.Add(a);
        set.Add(b);
        const int error = set.Commit();
        EXPECT_EQ(error, EEXIST);
        EXPECT_EQ(set.FailedTarget(), dir.Path() + "/b.he5");
        const std::string text = platform::WriteFailureText(set.FailedTarget(), error);
        EXPECT_NE(text.find("another writer put a file there while this one wrote"), std::string::npos) << text;
    }
    EXPECT_EQ(Contents(dir.Path()), (std::map<std::string, std::string>{{"b.he5", "someone else's"}}));
}

// Killed at a move: the next writer in the folder (a recovery, or any
// whole-file write there) settles the set before it does its own work. The
// journal was written once every source was whole: the set is completed,
// however far it had come; only a set that can no longer be completed (a
// new file's name taken meanwhile) goes back.
TEST(CommitSet, AWriterKilledBetweenItsMovesLeavesAWholeSet)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace cannot trace here";
    using Files = std::map<std::string, std::string>;
    using platform::SettledSet;
    const Files oldPair = {{"a.hdr", "old header"}, {"a.img", "old data"}};
    const Files newPair = {{"a.hdr", "new header"}, {"a.img", "new data"}};
    const struct Case {
        const char* name;
        const char* mode;
        Files before;
        int killAt;  // the move: 1 the data, 2 the header
        bool byWrite;  // settled by a whole-file write in the folder
        const char* intruder;  // a file another writer puts at the header's name meanwhile
        Files after;
        SettledSet::Outcome outcome;
    } cases[] = {
        {"replace, killed at the second", "replace", oldPair, 2, false, nullptr, newPair, SettledSet::kCompleted},
        {"replace, killed at the first", "replace", oldPair, 1, false, nullptr, newPair, SettledSet::kCompleted},
        {"first export, killed at the second", "replace", {}, 2, true, nullptr, newPair, SettledSet::kCompleted},
        {"new files, killed at the second", "new", {}, 2, false, nullptr, newPair, SettledSet::kCompleted},
        {"new files, killed at the first", "new", {}, 1, true, nullptr, newPair, SettledSet::kCompleted},
        {"new files, a name taken meanwhile", "new", {}, 2, false, "someone else's", {{"a.hdr", "someone else's"}},
         SettledSet::kTakenBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir("talv-commitset-");
        for (const auto& [name, text] : c.before)
            talvtest::WriteText(dir.Path() + "/" + name, text);
        fs::create_directory(dir.Path() + "/work");
        const int status = RunChild({c.mode, dir.Path(), "a.img=new data", "a.hdr=new header", "-leftover",
                                     dir.Path() + "/work"},
                                    c.killAt);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        if (c.intruder)
            talvtest::WriteText(dir.Path() + "/a.hdr", c.intruder);
        Files after = c.after;
        if (c.byWrite) {
            ASSERT_EQ(platform::WriteFileAtomically(dir.Path() + "/other", "x"), 0);
            after["other"] = "x";
        } else {
            std::vector<SettledSet> settled;
            EXPECT_EQ(platform::RecoverCommitSets(dir.Path(), &settled), 1);
            ASSERT_EQ(settled.size(), 1u);
            EXPECT_EQ(settled[0].outcome, c.outcome);
            EXPECT_EQ(settled[0].targets,
                      (std::vector<std::string>{dir.Path() + "/a.img", dir.Path() + "/a.hdr"}));
            EXPECT_EQ(settled[0].reason.empty(), c.outcome == SettledSet::kCompleted) << settled[0].reason;
        }
        EXPECT_EQ(Contents(dir.Path()), after);
        EXPECT_EQ(platform::RecoverCommitSets(dir.Path()), 0);
    }
}

// A writer that checks its names before it stages meets the set a killed
// writer left as it will stand: settled first, so the check names every
// file of it, and the user is told what was done.
TEST(CommitSet, AnOutputCheckSettlesTheFolderFirst)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace cannot trace here";
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "settled with lines for the user" : "settled by the output check");
        TempFolder dir("talv-commitset-");
        const int status = RunChild({"new", dir.Path(), "a.img=new data", "a.hdr=new header"}, 2);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_FALSE(fs::exists(dir.Path() + "/a.hdr"));
        const std::string completed =
            "Completed the files a stopped run was putting in place in " + dir.Path() + ": a.img, a.hdr";
        if (lines) {
            EXPECT_EQ(platform::SettleCommitSets(dir.Path(), "files"), std::vector<std::string>{completed});
        } else {
            platform::OutputSet set;
            set.output = dir.Path() + "/a.img";
            set.derived = {dir.Path() + "/a.hdr"};
            const platform::OutputPathCheck check = platform::CheckOutputs(set);
            EXPECT_EQ(check.kind, platform::OutputPathCheck::kExists);
            EXPECT_EQ(check.existing, (std::vector<std::string>{set.output, set.derived[0]}));
            // The user is told, as a command-line writer tells, before the question.
            EXPECT_EQ(check.text, completed + "\nThese files already exist:\n" + set.output + "\n" + set.derived[0] +
                                      "\nDo you want to replace them?");
            // Under another name the set stands as it is, and no line is repeated.
            set.output = dir.Path() + "/b.img";
            set.derived.clear();
            EXPECT_EQ(platform::CheckOutputs(set).text, "");
        }
        EXPECT_EQ(Contents(dir.Path()),
                  (std::map<std::string, std::string>{{"a.hdr", "new header"}, {"a.img", "new data"}}));
    }
}

// A journal of another user names files that user may change: this one
// leaves it, whatever it says, so that a journal planted in a shared folder
// cannot have anyone's files removed.
TEST(CommitSet, AnotherUsersJournalIsLeftAlone)
{
    if (!HaveStrace() || geteuid() != 0)
        GTEST_SKIP() << "needs strace and the right to give a file away";
    TempFolder dir("talv-commitset-");
    const int status = RunChild({"new", dir.Path(), "a.img=new data", "a.hdr=new header"}, 2);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    std::string journal;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind(".talv-commit.", 0) == 0)
            journal = entry.path().string();
    ASSERT_FALSE(journal.empty());
    ASSERT_EQ(chown(journal.c_str(), 65534, 65534), 0);
    const auto before = Contents(dir.Path());
    EXPECT_EQ(platform::RecoverCommitSets(dir.Path()), 0);
    EXPECT_EQ(Contents(dir.Path()), before);
    ASSERT_EQ(chown(journal.c_str(), 0, 0), 0);
    EXPECT_EQ(platform::RecoverCommitSets(dir.Path()), 1);
    EXPECT_EQ(Contents(dir.Path()),
              (std::map<std::string, std::string>{{"a.hdr", "new header"}, {"a.img", "new data"}}));
}

// A writer that is alive, however long it takes, keeps its set.
TEST(CommitSet, ALiveWritersSetIsLeftAlone)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace cannot trace here";
    TempFolder dir("talv-commitset-");
    talvtest::WriteText(dir.Path() + "/a.hdr", "old header");
    talvtest::WriteText(dir.Path() + "/a.img", "old data");
    const pid_t pid = talvtest::StartProgram(
        ChildArgs({"replace", dir.Path(), "a.img=new data", "a.hdr=new header"}, 2, "delay_enter=60000000"));
    // Held once the data is in place and the header is not.
    for (int i = 0; i < 200 && talvtest::ReadText(dir.Path() + "/a.img") != "new data"; ++i)
        usleep(50000);
    ASSERT_EQ(talvtest::ReadText(dir.Path() + "/a.img"), "new data");
    usleep(200000);
    EXPECT_EQ(platform::RecoverCommitSets(dir.Path()), 0);
    EXPECT_EQ(talvtest::ReadText(dir.Path() + "/a.hdr"), "old header");
    // The writer is strace's child; it goes first, then strace.
    const std::string children = talvtest::ReadText("/proc/" + std::to_string(pid) + "/task/" +
                                                    std::to_string(pid) + "/children");
    ASSERT_FALSE(children.empty());
    kill(static_cast<pid_t>(std::stol(children)), SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int i = 0; i < 100 && platform::RecoverCommitSets(dir.Path()) == 0; ++i)
        usleep(50000);
    EXPECT_EQ(talvtest::ReadText(dir.Path() + "/a.hdr"), "new header");
    EXPECT_EQ(talvtest::ReadText(dir.Path() + "/a.img"), "new data");
}

}  // namespace
