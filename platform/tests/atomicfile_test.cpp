// Whole-file writes and path locks.
#include "platform/atomicfile.h"
#include "platform/commitset.h"
#include "platform/profile.h"
#include "platform/sync.h"

#include "TalvTest/KilledWrite.h"
#include "TalvTest/NotRegularFile.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::AtomicWriteOptions;
using platform::WriteFileAtomically;
using talvtest::Listing;
using talvtest::ReadText;
using talvtest::TempFolder;

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}


TEST(AtomicFile, WritesWholeFilesAndKeepsModes)
{
    const talvtest::ScopedUmask mask(022);
    TempFolder folder;
    const std::string file = folder / "data.txt";
    ASSERT_EQ(WriteFileAtomically(file, "one\n"), 0);
    EXPECT_EQ(ReadText(file), "one\n");
    EXPECT_EQ(ModeOf(file), 0644u);

    chmod(file.c_str(), 0640);
    ASSERT_EQ(WriteFileAtomically(file, "two\n"), 0);
    EXPECT_EQ(ReadText(file), "two\n");
    EXPECT_EQ(ModeOf(file), 0640u);

    AtomicWriteOptions secret;
    secret.newFileMode = 0600;
    ASSERT_EQ(WriteFileAtomically(folder / "secret.txt", "s", secret), 0);
    EXPECT_EQ(ModeOf(folder / "secret.txt"), 0600u);

    ASSERT_EQ(WriteFileAtomically(file, ""), 0);
    EXPECT_EQ(ReadText(file), "");
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string> {"data.txt", "secret.txt"}));  // no leftovers
}

TEST(AtomicFile, RefusalsLeaveEverythingAsItWas)
{
    TempFolder folder;
    const std::string file = folder / "keep.txt";
    talvtest::WriteText(file, "old");

    AtomicWriteOptions noReplace;
    noReplace.replace = false;
    EXPECT_EQ(WriteFileAtomically(file, "new", noReplace), EEXIST);
    EXPECT_EQ(WriteFileAtomically(folder / "fresh.txt", "new", noReplace), 0);
    EXPECT_EQ(ReadText(folder / "fresh.txt"), "new");

    EXPECT_EQ(WriteFileAtomically(folder / "no/such/folder.txt", "x"), ENOENT);
    std::filesystem::create_directory(folder / "sub");
    EXPECT_EQ(WriteFileAtomically(folder / "sub", "x"), EISDIR);
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string> {"fresh.txt", "keep.txt", "sub"}));
}

TEST(AtomicFile, WritesThroughASymbolicLink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    talvtest::WriteText(folder / "real/target.ini", "old");
    std::filesystem::create_symlink("real/target.ini", folder / "link.ini");
    ASSERT_EQ(WriteFileAtomically(folder / "link.ini", "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadText(folder / "real/target.ini"), "new");
}

// A new file gets the mode any new file gets under the umask, also when the
// writer fills it by name; an existing file keeps its own.
TEST(StagedFile, NewFilesTakeTheUmaskModeExistingOnesKeepTheirs)
{
    struct Case {
        mode_t umask;
        mode_t asked;
        mode_t expected;
    };
    const Case cases[] = {{022, 0666, 0644}, {077, 0666, 0600}, {002, 0666, 0664}, {022, 0600, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        const talvtest::ScopedUmask mask(c.umask);
        TempFolder folder;
        const std::string file = folder / "new.dat";
        platform::StagedFile staged(file, {.newFileMode = c.asked});
        ASSERT_EQ(staged.Error(), 0);
        EXPECT_EQ(ModeOf(staged.TempPath()), c.expected);
        talvtest::WriteText(staged.TempPath(), "by name");
        ASSERT_EQ(staged.Commit(), 0);
        EXPECT_EQ(ModeOf(file), c.expected);
        EXPECT_EQ(ReadText(file), "by name");

        chmod(file.c_str(), 0640);
        ASSERT_EQ(WriteFileAtomically(file, "again"), 0);
        EXPECT_EQ(ModeOf(file), 0640u);
    }
}

TEST(StagedFile, CommitReplacesTheWholeFileAbandonLeavesItAsItWas)
{
    TempFolder folder;
    const std::string file = folder / "product.dat";
    talvtest::WriteText(file, "old content, longer than the new");
    std::ifstream reader(file, std::ios::binary);  // opened before the commit
    {
        platform::StagedFile staged(file);
        ASSERT_EQ(staged.Error(), 0);
        ASSERT_EQ(write(staged.Descriptor(), "new", 3), 3);
        EXPECT_EQ(ReadText(file), "old content, longer than the new");
        ASSERT_EQ(staged.Commit(), 0);
    }
    EXPECT_EQ(ReadText(file), "new");
    std::string seen;
    std::getline(reader, seen);
    EXPECT_EQ(seen, "old content, longer than the new");

    {
        platform::StagedFile abandoned(file);
        ASSERT_EQ(abandoned.Error(), 0);
        talvtest::WriteText(abandoned.TempPath(), "half");
    }
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string> {"product.dat"}));
}

// A write killed before its commit leaves its temporary; the next write to
// the same target removes it, old or just made, and leaves alone those of
// live writes and those of other targets.
TEST(StagedFile, TemporariesOfKilledWritesAreRemovedByTheNextWrite)
{
    TempFolder folder;
    const std::string file = folder / "product.dat";
    talvtest::WriteText(file, "old");
    auto killedWrite = [&](const std::string& target) {
        const std::vector<std::string> before = Listing(folder.Path());
        EXPECT_TRUE(talvtest::KillWriteMidway(target, "half"));
        std::vector<std::string> after = Listing(folder.Path());
        std::vector<std::string> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        EXPECT_EQ(added.size(), 1u);
        return added.empty() ? std::string() : folder / added.front();
    };
    auto age = [](const std::string& path) {
        const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    };
    const std::string stale = killedWrite(file);
    age(stale);
    const std::string young = killedWrite(file);
    const std::string otherTarget = killedWrite(folder / "other.dat");
    age(otherTarget);
    platform::StagedFile live(file);
    ASSERT_EQ(live.Error(), 0);
    age(live.TempPath());

    ASSERT_EQ(WriteFileAtomically(file, "new"), 0);
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(young));
    EXPECT_TRUE(std::filesystem::exists(otherTarget));
    EXPECT_TRUE(std::filesystem::exists(live.TempPath()));
    ASSERT_EQ(write(live.Descriptor(), "live", 4), 4);
    ASSERT_EQ(live.Commit(), 0);
    EXPECT_EQ(ReadText(file), "live");
}

// A write through a link leaves its temporaries beside the file the link
// leads to: a write that changes nothing, through the link, clears them
// there, and so does the cleaning of a write's temporaries by its path.
TEST(StagedFile, TemporariesOfAWriteThroughALinkAreClearedBesideItsFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    const std::string file = folder / "real/settings.ini", link = folder / "settings.ini";
    talvtest::WriteText(file, "[A]\nkey=1\n");
    std::filesystem::create_symlink("real/settings.ini", link);
    const std::vector<std::string> kept = Listing(folder / "real");
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "a batch that changes nothing" : "by the path");
        EXPECT_TRUE(talvtest::KillWriteMidway(link, "half"));
        ASSERT_EQ(Listing(folder / "real").size(), kept.size() + 1);
        if (batch) {
            platform::ProfileBatch unchanged(link);
            EXPECT_EQ(unchanged.Commit(), 0);
        } else {
            platform::RemoveStaleTemporariesOf(link);
        }
        EXPECT_EQ(Listing(folder / "real"), kept);
    }
    EXPECT_EQ(ReadText(file), "[A]\nkey=1\n");
}

mode_t TypeOf(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A device, FIFO or socket at the target, or at the end of a link there, is
// refused when the write starts, and when it is put there while the write
// runs, at the commit: it stays as it was, nothing is left beside it.
TEST(StagedFile, OnlyARegularFileIsReplaced)
{
    for (const std::string kind : {"device", "fifo", "socket"}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(kind + (linked ? " behind a link" : ""));
            TempFolder folder;
            const std::string special = folder / "special", target = folder / (linked ? "link" : "special");
            if (!talvtest::MakeNotRegularFile(kind, special)) {
                std::printf("[ SKIPPED  ] a %s cannot be made here: %s\n", kind.c_str(), std::strerror(errno));
                continue;
            }
            const mode_t type = TypeOf(special);
            if (linked)
                std::filesystem::create_symlink("special", target);
            const std::vector<std::string> listing = Listing(folder.Path());
            platform::StagedFile refused(target);
            EXPECT_EQ(refused.Error(), EINVAL);
            EXPECT_EQ(refused.Commit(), EINVAL);
            EXPECT_EQ(WriteFileAtomically(target, "data"), EINVAL);
            EXPECT_EQ(platform::WriteFailureText(target, EINVAL), target + " is not a regular file");
            EXPECT_EQ(platform::WriteFailureReason(target, EINVAL), "not a regular file");
            EXPECT_EQ(Listing(folder.Path()), listing);

            // Put there while a write of a regular file runs.
            std::filesystem::remove(special);
            talvtest::WriteText(special, "old");
            platform::StagedFile staged(target);
            ASSERT_EQ(staged.Error(), 0);
            ASSERT_EQ(write(staged.Descriptor(), "new", 3), 3);
            std::filesystem::remove(special);
            ASSERT_TRUE(talvtest::MakeNotRegularFile(kind, special));
            EXPECT_EQ(staged.Commit(), EINVAL);
            EXPECT_EQ(TypeOf(special), type);
            EXPECT_EQ(Listing(folder.Path()), listing);
        }
    }
}

// What stands at a target that cannot be looked at is refused with its own
// reason, at the start and at the commit, alone or in a set: only a file
// that is there and no regular file is "not a regular file".
TEST(StagedFile, ATargetThatCannotBeLookedAtIsRefusedWithItsReason)
{
    TempFolder folder;
    talvtest::WriteText(folder / "file", "old");
    std::filesystem::create_symlink("loop", folder / "loop");
    std::filesystem::create_symlink("gone", folder / "dangling");
    ASSERT_TRUE(talvtest::MakeNotRegularFile("fifo", folder / "fifo"));
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"new", 0}, {"file", 0}, {"fifo", EINVAL}, {"loop", ELOOP}, {"dangling", ENOENT}, {"file/inside", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ReplaceError(folder / c.name), c.error);
    }
    for (const bool inSet : {false, true}) {
        SCOPED_TRACE(inSet ? "in a set" : "alone");
        const std::string target = folder / "late";
        platform::StagedFile staged(target);
        ASSERT_EQ(staged.Error(), 0);
        // A link that leads nowhere but to itself, put there meanwhile.
        std::filesystem::create_symlink("late", target);
        platform::CommitSet set;
        set.Add(staged);
        EXPECT_EQ(inSet ? set.Commit() : staged.Commit(), ELOOP);
        std::filesystem::remove(target);
    }
}

// Writers of one target killed at random moments, over and over: each
// next write removes what they left, and never the temporary of a write
// that is alive, however young.
TEST(StagedFile, KilledWritesAtRandomMomentsAreClearedByTheNext)
{
    TempFolder folder;
    const std::string file = folder / "product.dat";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t writer = talvtest::ForkChild([&] {
            for (;;) {
                platform::StagedFile staged(file);
                if (staged.Error() != 0 || write(staged.Descriptor(), "killed", 6) != 6 || staged.Commit() != 0)
                    return false;
            }
        });
        usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
        kill(writer, SIGKILL);
        EXPECT_EQ(talvtest::WaitChild(writer), -1);
        platform::StagedFile live(file);
        ASSERT_EQ(live.Error(), 0);
        ASSERT_EQ(WriteFileAtomically(file, "whole"), 0);
        EXPECT_EQ(ReadText(file), "whole");
        const std::vector<std::string> left = Listing(folder.Path());
        EXPECT_EQ(left, (std::vector<std::string> {std::filesystem::path(live.TempPath()).filename().string(),
                                                  "product.dat"}));
    }
}

// Writers of one target at once, each filling its temporary by name over a
// while, as HDF5 does through a staged copy of its own put at the
// temporary's name: none loses its temporary to another's clean-up, each
// commits, and the file is one of theirs whole.
TEST(StagedFile, WritersOfOneTargetAtOnceEachCommit)
{
    TempFolder folder;
    const std::string file = folder / "product.dat";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<pid_t> writers;
        for (int w = 0; w < 4; ++w)
            writers.push_back(talvtest::ForkChild([&, w] {
                platform::StagedFile staged(file);
                if (staged.Error() != 0)
                    return false;
                const std::string text(4096, static_cast<char>('a' + w));
                for (int part = 0; part < 20; ++part) {
                    const std::string copy = staged.TempPath() + ".copy";
                    std::ofstream(copy) << ReadText(staged.TempPath()) << text;
                    if (rename(copy.c_str(), staged.TempPath().c_str()) != 0)
                        return false;
                    usleep(200);
                }
                return staged.Commit() == 0;
            }));
        for (const pid_t w : writers)
            EXPECT_EQ(talvtest::WaitChild(w), 0);
        const std::string result = ReadText(file);
        EXPECT_EQ(result.size(), 20u * 4096u);
        EXPECT_EQ(result.find_first_not_of(result.front()), std::string::npos);
        EXPECT_EQ(Listing(folder.Path()), std::vector<std::string> {"product.dat"});
    }
}

TEST(StagedFile, FailuresAreReportedAndLeaveNothingBehind)
{
    TempFolder folder;
    const std::string file = folder / "kept.dat";
    talvtest::WriteText(file, "old");

    // A write the file system refuses: the size limit gives EFBIG.
    const pid_t child = talvtest::ForkChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4, 4};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0 && WriteFileAtomically(file, "longer than four") == EFBIG;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);

    // A target that appears while a no-replace write is staged.
    const std::string fresh = folder / "fresh.dat";
    {
        platform::StagedFile staged(fresh, {.replace = false});
        ASSERT_EQ(staged.Error(), 0);
        talvtest::WriteText(fresh, "first");
        EXPECT_EQ(staged.Commit(), EEXIST);
        EXPECT_EQ(staged.Commit(), EEXIST);
    }
    EXPECT_EQ(ReadText(fresh), "first");
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string> {"fresh.dat", "kept.dat"}));
}

// A write that replaces nothing, whose name another process takes while it
// writes: the reason says that another writer put the file there and what
// that file tells of its writer, never names the hidden temporary, and
// the other's file stays. Run 20 times: the other writer is a process of
// its own, started at a moment of the write.
TEST(StagedFile, ANameTakenWhileAWriteRunsIsSaidOfTheOtherWriter)
{
    TempFolder folder;
    const std::string fresh = folder / "fresh.he5";
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        platform::StagedFile staged(fresh, {.replace = false});
        ASSERT_EQ(staged.Error(), 0);
        ASSERT_EQ(write(staged.Descriptor(), "mine", 4), 4);
        const pid_t other = talvtest::ForkChild([&] {
            return WriteFileAtomically(fresh, "theirs", {.replace = false}) == 0;
        });
        ASSERT_EQ(talvtest::WaitChild(other), 0);
        const int error = staged.Commit();
        ASSERT_EQ(error, EEXIST);
        const std::string text = platform::WriteFailureText(fresh, error);
        EXPECT_EQ(text.rfind(fresh + ": another writer put a file there while this one wrote (a file of user " +
                                 user->pw_name + ", written at ",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("; that file is kept"), std::string::npos) << text;
        EXPECT_EQ(text.find("/.fresh.he5."), std::string::npos) << text;
        EXPECT_EQ(ReadText(fresh), "theirs");
        EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"fresh.he5"});
        std::filesystem::remove(fresh);
    }
}

// What a library says of the temporary it filled is said of the target,
// as the writer was given it (a link stays the link's name).
TEST(StagedFile, ALibrarysWordsOfTheTemporaryNameTheTarget)
{
    TempFolder folder;
    talvtest::WriteText(folder / "real.he5", "old");
    std::filesystem::create_symlink("real.he5", folder / "link.he5");
    const std::string target = folder / "link.he5";
    platform::StagedFile staged(target);
    ASSERT_EQ(staged.Error(), 0);
    const std::string temp = staged.TempPath();
    EXPECT_EQ(staged.AsTarget("Cannot open " + temp + ": gone; " + temp), "Cannot open " + target + ": gone; " + target);
    EXPECT_EQ(staged.AsTarget("nothing of it"), "nothing of it");
}

// A pair of files changed in place through copies: both are prepared
// before either is committed, and the originals stay whole until then.
TEST(StagedFile, ChangesACopyOfTheTargetAndPreparesBeforeCommit)
{
    const talvtest::ScopedUmask mask(022);
    TempFolder folder;
    const std::string first = folder / "pair.shp";
    const std::string second = folder / "pair.shx";
    talvtest::WriteText(first, "0123456789");
    talvtest::WriteText(second, "abc");
    chmod(first.c_str(), 0640);
    {
        platform::StagedFile a(first, {.startFromTarget = true});
        platform::StagedFile b(second, {.startFromTarget = true});
        ASSERT_EQ(a.Error(), 0);
        ASSERT_EQ(b.Error(), 0);
        char read[4] = {};
        ASSERT_EQ(::read(a.Descriptor(), read, 3), 3);  // from the start of the copy
        EXPECT_STREQ(read, "012");
        ASSERT_EQ(pwrite(a.Descriptor(), "XY", 2, 4), 2);
        ASSERT_EQ(pwrite(b.Descriptor(), "def", 3, 3), 3);
        ASSERT_EQ(a.Prepare(), 0);
        ASSERT_EQ(b.Prepare(), 0);
        EXPECT_EQ(ReadText(first), "0123456789");
        EXPECT_EQ(ReadText(a.TempPath()), "0123XY6789");
        ASSERT_EQ(a.Commit(), 0);
        ASSERT_EQ(b.Commit(), 0);
        EXPECT_EQ(a.Descriptor(), -1);
    }
    EXPECT_EQ(ReadText(first), "0123XY6789");
    EXPECT_EQ(ModeOf(first), 0640u);
    EXPECT_EQ(ReadText(second), "abcdef");
    EXPECT_EQ(ModeOf(second), 0644u);

    {
        platform::StagedFile prepared(first, {.startFromTarget = true});
        ASSERT_EQ(pwrite(prepared.Descriptor(), "lost", 4, 0), 4);
        ASSERT_EQ(prepared.Prepare(), 0);
    }  // prepared but never committed
    EXPECT_EQ(ReadText(first), "0123XY6789");

    // A copy needs something to copy; the refusals make nothing.
    platform::StagedFile missing(folder / "missing.shp", {.startFromTarget = true});
    EXPECT_EQ(missing.Error(), ENOENT);
    EXPECT_EQ(missing.Commit(), ENOENT);
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(platform::StagedFile(folder / "pipe", {.startFromTarget = true}).Error(), EINVAL);
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string> {"pair.shp", "pair.shx", "pipe"}));
}

// A file written in parts over a while starts the disk on each part; the
// start neither shows the file nor changes it, and ends with the commit.
TEST(StagedFile, WriteBackOfAPartLeavesTheFileStaged)
{
    TempFolder folder;
    const std::string target = folder / "rows.bin";
    platform::StagedFile staged(target);
    ASSERT_EQ(staged.Error(), 0);
    ASSERT_EQ(pwrite(staged.Descriptor(), "first ", 6, 0), 6);
    EXPECT_EQ(staged.StartWriteBack(), 0);
    ASSERT_EQ(pwrite(staged.Descriptor(), "second", 6, 6), 6);
    EXPECT_EQ(staged.StartWriteBack(), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(ReadText(staged.TempPath()), "first second");
    ASSERT_EQ(staged.Commit(), 0);
    EXPECT_EQ(ReadText(target), "first second");
    EXPECT_EQ(staged.StartWriteBack(), EINVAL);
}

TEST(AtomicFile, MakeDirectoriesCreatesParents)
{
    TempFolder folder;
    EXPECT_EQ(platform::MakeDirectories(folder / "a/b/c", 0700), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    EXPECT_EQ(platform::MakeDirectories(folder / "a/b/c"), 0);
    talvtest::WriteText(folder / "plain", "x");
    EXPECT_EQ(platform::MakeDirectories(folder / "plain"), ENOTDIR);
}

TEST(FileLock, ExcludesOtherProcesses)
{
    TempFolder folder;
    const std::string file = folder / "locked.txt";
    const std::string log = folder / "log.txt";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = talvtest::ForkChild([&] {
        platform::FileLock lock(file);
        talvtest::WriteText(log, "child-start\n");
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            return false;
        usleep(200'000);
        std::ofstream(log, std::ios::app) << "child-end\n";
        return lock.Locked();
    });
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    {
        platform::FileLock lock(file);
        ASSERT_TRUE(lock.Locked());
        std::ofstream(log, std::ios::app) << "parent\n";
    }
    EXPECT_EQ(talvtest::WaitChild(child), 0);
    EXPECT_EQ(ReadText(log), "child-start\nchild-end\nparent\n");
    close(ready[0]);
    close(ready[1]);
}

TEST(FileLock, ExcludesThreadsWhateverThePathSpelling)
{
    TempFolder folder;
    const std::string spellings[] = {folder / "f.txt", folder / "./f.txt", folder / "../" +
                                         std::filesystem::path(folder.Path()).filename().string() + "/f.txt"};
    int inside = 0;
    int overlaps = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                platform::FileLock lock(spellings[t % 3]);
                if (++inside != 1)
                    ++overlaps;
                std::this_thread::yield();
                --inside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps, 0);
}

// The lock file's own identity, the byte of it that stands for the path,
// and the folder it lies in.
struct LockIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t byte = -1;
    std::string folder;
    bool operator==(const LockIdentity& o) const { return dev == o.dev && ino == o.ino && byte == o.byte; }
};

LockIdentity IdentityOfLock(const std::string& path)
{
    LockIdentity id;
    const int fd = platform::OpenLockFile(path, &id.byte);
    if (fd < 0)
        return id;
    struct stat st {};
    fstat(fd, &st);
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.folder = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).parent_path().string();
    close(fd);
    return id;
}

TEST(FileLock, LeavesNothingInTheUsersFolderAndMeetsEverySpellingInThePrivateOne)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory_symlink(folder / "real", folder / "alias");
    talvtest::WriteText(folder / "real/f.ini", "x");
    std::filesystem::create_symlink(folder / "real/f.ini", folder / "link.ini");
    {
        platform::FileLock lock(folder / "real/f.ini");
        ASSERT_TRUE(lock.Locked());
        EXPECT_EQ(Listing(folder / "real"), std::vector<std::string>{"f.ini"});
    }
    EXPECT_EQ(Listing(folder / "real"), std::vector<std::string>{"f.ini"});

    const LockIdentity one = IdentityOfLock(folder / "real/f.ini");
    ASSERT_NE(one.ino, 0u);
    EXPECT_EQ(one.folder, platform::RuntimeDir());
    struct stat private_ {};
    ASSERT_EQ(lstat(one.folder.c_str(), &private_), 0);
    EXPECT_EQ(private_.st_mode & 07777, 0700u);
    EXPECT_EQ(private_.st_uid, getuid());
    struct Case {
        std::string path;
        bool same;
    } const cases[] = {
        {folder / "alias/f.ini", true},
        {folder / "real/./f.ini", true},
        {folder / "link.ini", true},
        {folder / "real/g.ini", false},
        {folder / "f.ini", false},
    };
    for (const Case& c : cases) {
        const LockIdentity other = IdentityOfLock(c.path);
        ASSERT_NE(other.ino, 0u) << c.path;
        EXPECT_EQ(other == one, c.same) << c.path;
    }
}

// However many files are locked, the lock folder holds a bounded number of
// lock files; files whose locks share one never wait for each other.
TEST(FileLock, ManyFilesLeaveABoundedNumberOfLockFiles)
{
    TempFolder folder;
    const std::string locks = platform::RuntimeDir();
    ASSERT_FALSE(locks.empty()) << platform::RuntimeDirRefusal();
    const platform::FileLock held(folder / "held.dat");
    ASSERT_TRUE(held.Locked());
    for (int i = 0; i < 1000; ++i) {
        const std::string file = folder / ("file" + std::to_string(i) + ".dat");
        const int fd = platform::TakeLockFile(file, 0);
        ASSERT_GE(fd, 0) << file << ": " << std::strerror(errno);
        close(fd);
    }
    // The folder is shared with every other lock of this user: only the
    // stripes are ours to count.
    size_t stripes = 0;
    for (const std::string& name : Listing(locks))
        stripes += name.starts_with("stripe-") && name.ends_with(".lock");
    EXPECT_GT(stripes, 0u);
    EXPECT_LE(stripes, 256u);
    // The held file's own lock is still refused to another.
    EXPECT_EQ(platform::TakeLockFile(folder / "held.dat", 0), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
}

TEST(FileLock, ReportsAFolderThatDoesNotExist)
{
    TempFolder folder;
    platform::FileLock lock(folder / "missing/f.txt");
    EXPECT_FALSE(lock.Locked());
    EXPECT_EQ(lock.Error(), ENOENT);
}

}  // namespace
