// Product files this process did not write are walked by WvProductCheck
// in a process of its own first: sound files pass, damaged ones are
// refused with their name and the reason (the flipped bit that crashed
// HDF5 inside the reader among them), a check that hangs is ended by the
// time limit, a crash of the checker is a refusal, and a file is checked
// once while the files the process wrote are not checked at all, also
// after it reserved room in them for more values. A file that passed is
// kept in the user's record, which the next process trusts only as long as
// the file is unchanged and the record private; and a file put in place of
// the checked one is never read.
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "../src/CheckRecord.h"
#include "../src/He5File.h"
#include "../src/ProductCheck.h"
#include "../src/QueuedProducts.h"

#include "DamagedProducts.h"
#include "platform/process.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dataset::CheckResult;

class ProductCheck : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new talvtest::TempFolder("talv-check-");
        s_damaged = damaged::Make(s_folder->Path(), MAKE_SYNTHETIC_L1B);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string Scene(const char* name) { return s_folder->File(std::string("scene/") + name); }

    // A script standing in for the checker.
    std::string Checker(const std::string& body)
    {
        const std::string path = Path("checker.sh");
        talvtest::WriteText(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    static talvtest::TempFolder* s_folder;
    static std::vector<damaged::Product> s_damaged;
};

talvtest::TempFolder* ProductCheck::s_folder = nullptr;
std::vector<damaged::Product> ProductCheck::s_damaged;

TEST_F(ProductCheck, SoundFilesPassAndOpen)
{
    ASSERT_FALSE(dataset::ProductChecker().empty());
    for (const char* name : {"ARDE_VEXA_L1B_GA_20071018030000.he5", "TRUTH_L2A_GA_20071018030000.he5",
                             "TRUTH_L2P_GA_20071018030000.he5", "ARDE_VEXA_L2AUX_GA_20000101000000.he5"}) {
        const std::string path = Scene(name);
        const CheckResult result = dataset::RunProductCheck(dataset::ProductChecker(), path, {});
        EXPECT_EQ(result.kind, CheckResult::Kind::kSound) << name << ": " << result.reason;
        EXPECT_TRUE(WvDataSetUtil::CheckProductFile(path.c_str()).IsEmpty()) << name;
        EXPECT_NE(WvDataSetUtil::ReadDataSetType(path.c_str()), 0) << name;
    }
    WvDataSetL2 l2a(WvDataSet::kModeRead, "");
    EXPECT_TRUE(l2a.OpenDataSet(Scene("TRUTH_L2A_GA_20071018030000.he5").c_str(), 0)) << l2a.GetLastError().GetString();
    // A file that is no HDF5 file is no damaged product: its open says so.
    const std::string text = Scene("TRUTH_GA_20071018030000.ini");
    EXPECT_EQ(dataset::RunProductCheck(dataset::ProductChecker(), text, {}).kind, CheckResult::Kind::kNotHdf5);
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(text.c_str()).IsEmpty());
}

TEST_F(ProductCheck, DamagedFilesAreRefusedWithTheirNameAndReason)
{
    ASSERT_EQ(s_damaged.size(), 3u) << "the scene's layout moved: find the damaged structures again";
    for (const damaged::Product& file : s_damaged) {
        SCOPED_TRACE(file.what);
        const CheckResult result = dataset::RunProductCheck(dataset::ProductChecker(), file.path, {});
        EXPECT_EQ(result.kind, CheckResult::Kind::kDamaged);
        EXPECT_TRUE(result.final);
        EXPECT_FALSE(result.reason.empty());
        // Through the library, as every program opens it: refused, never a crash.
        WvDataSetL2 set(WvDataSet::kModeRead, "");
        EXPECT_FALSE(set.OpenDataSet(file.path.c_str(), 0));
        const std::string error = set.GetLastError().GetString();
        EXPECT_EQ(error, file.path + " is damaged: " + result.reason);
        WvDataSetL2 update(WvDataSet::kModeUpdate, "");
        EXPECT_FALSE(update.OpenDataSet(file.path.c_str(), 0));
        EXPECT_EQ(WvDataSetUtil::ReadDataSetType(file.path.c_str()), 0);
        EXPECT_EQ(std::string(WvDataSetUtil::CheckProductFile(file.path.c_str()).GetString()), error);
    }
}

TEST_F(ProductCheck, AHangIsEndedByTheTimeLimit)
{
    const auto start = std::chrono::steady_clock::now();
    dataset::CheckLimits limits;
    limits.seconds = 1;
    const CheckResult result = dataset::RunProductCheck(Checker("exec sleep 60"), Scene("TRUTH_L2A_GA_20071018030000.he5"), limits);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(result.kind, CheckResult::Kind::kDamaged);
    EXPECT_EQ(result.reason, "reading it took more than 1 s");
    EXPECT_FALSE(result.final);  // a busy machine may be the cause: asked again next time
}

TEST_F(ProductCheck, ACrashOfTheCheckIsARefusalAndAFailedCheckNoVerdict)
{
    const std::string path = Scene("TRUTH_L2A_GA_20071018030000.he5");
    // Each checker takes the file before it ends, as a real one does: one
    // that ends first "did not take the file", whatever its end.
    const CheckResult crashed = dataset::RunProductCheck(Checker("cat >/dev/null; kill -SEGV $$"), path, {});
    EXPECT_EQ(crashed.kind, CheckResult::Kind::kDamaged);
    EXPECT_NE(crashed.reason.find("signal 11"), std::string::npos) << crashed.reason;
    // What the checker tells is one printable line.
    const CheckResult told =
        dataset::RunProductCheck(Checker("cat >/dev/null; printf 'bad\\tname\\nsecond line\\n'; exit 1"), path, {});
    EXPECT_EQ(told.kind, CheckResult::Kind::kDamaged);
    EXPECT_EQ(told.reason, "bad?name");
    const CheckResult odd = dataset::RunProductCheck(Checker("cat >/dev/null; exit 64"), path, {});
    EXPECT_EQ(odd.kind, CheckResult::Kind::kUnchecked);
    EXPECT_FALSE(odd.final);
    EXPECT_EQ(dataset::RunProductCheck(Path("none"), path, {}).kind, CheckResult::Kind::kUnchecked);
}

// The checkers of this process waiting for the path of their file.
std::vector<pid_t> SparesOf(pid_t parent)
{
    std::vector<pid_t> spares;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = talvtest::ReadText(entry.path() / "stat");
        const std::string cmdline = talvtest::ReadText(entry.path() / "cmdline");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || cmdline.find("WvProductCheck") == std::string::npos)
            continue;
        // "pid (name) state ppid ...": a spare's last argument is "-".
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && cmdline.size() >= 3 && cmdline.compare(cmdline.size() - 3, 3, std::string("\0-\0", 3)) == 0)
            spares.push_back(std::stoi(name));
    }
    return spares;
}

// A program that asked for it keeps a checker started ahead of the next
// file: it judges as one started for the file does, whatever the path
// holds, and the next one is waiting after each check.
TEST_F(ProductCheck, ACheckerStartedAheadJudgesAsAFreshOne)
{
    dataset::PrepareProductCheck();
    std::vector<std::string> files;
    for (const char* name : {"TRUTH_L2A_GA_20071018030000.he5", "TRUTH_GA_20071018030000.ini"})
        files.push_back(Scene(name));
    for (const damaged::Product& file : s_damaged)
        files.push_back(file.path);
    // Copies: a file checked before would not reach a checker.
    std::vector<pid_t> before = SparesOf(getpid());
    int n = 0;
    for (const std::string& file : files) {
        const std::string copy = Path("copy " + std::to_string(n++) + "\nof " + fs::path(file).filename().string());
        fs::copy_file(file, copy);
        SCOPED_TRACE(copy);
        ASSERT_EQ(before.size(), 1u);
        const CheckResult fresh = dataset::RunProductCheck(dataset::ProductChecker(), copy, {});
        const CheckResult ahead = dataset::CheckFile(copy);
        EXPECT_EQ(ahead.kind, fresh.kind);
        EXPECT_EQ(ahead.reason, fresh.reason);
        EXPECT_TRUE(ahead.final);
        // The next spare may still be on its way.
        std::vector<pid_t> after;
        for (int wait = 0; wait < 200 && (after = SparesOf(getpid())).size() != 1; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(after.size(), 1u);
        EXPECT_NE(after[0], before[0]) << "the spare was not the one that checked";
        before = after;
    }
}

// What is no regular file is refused by the checker, before anything could
// wait on it, with its name and what it is; a socket, which cannot even be
// opened, among them.
TEST_F(ProductCheck, TheCheckerNamesWhatIsNoRegularFile)
{
    const std::string socketPath = Path("socket.he5"), pipe = Path("pipe.he5"), folder = Path("folder.he5");
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    for (const auto& [path, said] : {std::pair{socketPath, socketPath + " is not a regular file"},
                                     std::pair{pipe, pipe + " is not a regular file"},
                                     std::pair{folder, folder + " is a folder"}}) {
        SCOPED_TRACE(path);
        int code = -2;
        EXPECT_EQ(talvtest::RunProgram({"timeout", "-s", "KILL", "20", dataset::ProductChecker(), path}, &code),
                  said + "\n");
        EXPECT_EQ(code, 1);
        const CheckResult result = dataset::CheckFile(path);
        EXPECT_EQ(result.kind, CheckResult::Kind::kNotRegular);
        EXPECT_EQ(result.reason, said);
    }
    close(listener);
}

// Run by hand on a file it refuses, the checker says why in one line on its
// error output; a sound file gets no word; --help prints its use.
TEST_F(ProductCheck, RunByHandItSaysWhyInOneLine)
{
    const std::string sound = Scene("TRUTH_L2A_GA_20071018030000.he5");
    const std::vector<char> bytes = damaged::ReadBytes(sound);
    const std::string cut = Path("cut.he5"), text = Path("text.he5"), empty = Path("empty.he5"),
                      missing = Path("missing.he5"), pipe = Path("pipe.he5"), folder = Path("folder.he5");
    ASSERT_TRUE(damaged::WriteBytes(cut, bytes, bytes.size() / 2));
    talvtest::WriteText(text, "not a product\n");
    talvtest::WriteText(empty, "");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    const std::string damagedFile = s_damaged.at(0).path;
    // A field never written has no place in the file and reads as its fill value.
    const std::string unwritten = Path("unwritten.h5");
    int made = -1;
    talvtest::RunProgram({"/usr/bin/python3", "-c",
                          "import sys, h5py\n"
                          "with h5py.File(sys.argv[1], 'w') as f: f.create_dataset('g/field', (4, 4), 'f4')\n",
                          unwritten},
                         &made);
    ASSERT_EQ(made, 0);
    const struct {
        std::vector<std::string> args;
        int code;
        std::string said;  // on the error output; the start of it for the damaged file
    } cases[] = {
        {{sound}, 0, ""},
        {{unwritten}, 0, ""},
        {{cut}, 2,
         "Cannot open " + cut + ": the HDF5 file is cut short: " + std::to_string(bytes.size() / 2) + " of its " +
             std::to_string(bytes.size()) + " bytes\n"},
        {{text}, 2, "Cannot open " + text + ": it is not an HDF5 file\n"},
        {{empty}, 2, "Cannot open " + empty + ": it is not an HDF5 file\n"},
        {{missing}, 2, "Cannot open " + missing + ": No such file or directory\n"},
        {{pipe}, 1, pipe + " is not a regular file\n"},
        {{folder}, 1, folder + " is a folder\n"},
        {{damagedFile}, 1, damagedFile + " is damaged: "},
        {{"--memory", "0", sound}, 64, "usage: WvProductCheck [--memory MIB] [--seconds N] FILE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args{"timeout", "-s", "KILL", "20", "sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null",
                                      dataset::ProductChecker()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        int code = -2;
        const std::string error = talvtest::RunProgram(args, &code);
        EXPECT_EQ(code, c.code);
        if (c.code == 1 && c.said.back() != '\n') {
            EXPECT_EQ(error.rfind(c.said, 0), 0u) << error;
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        } else if (c.code == 64) {
            EXPECT_EQ(error.rfind(c.said, 0), 0u) << error;
        } else {
            EXPECT_EQ(error, c.said);
        }
    }
    int code = -2;
    const std::string use = talvtest::RunProgram({dataset::ProductChecker(), "--help"}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(use.rfind("usage: WvProductCheck [--memory MIB] [--seconds N] FILE\n", 0), 0u) << use;
}

// A file whose fields read from a pipe, taken unchecked (as a file this
// process wrote is): the library's own open refuses it with the place, at
// once, for reading and for update.
TEST_F(ProductCheck, AFileNamingAnotherIsRefusedAlsoUnchecked)
{
    const std::string pipe = Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const char* kind : {"external", "link"}) {
        SCOPED_TRACE(kind);
        const std::string copy = Path(std::string(kind) + ".he5");
        int status = -1;
        const std::string made = talvtest::RunProgram(
            {"/usr/bin/python3", NAME_OTHER_FILE, Scene("TRUTH_L2A_GA_20071018030000.he5"), copy, kind, pipe}, &status);
        ASSERT_EQ(status, 0) << made;
        const platform::InputFile held(copy);
        dataset::TrustWrittenFile(held.Descriptor());
        for (const int mode : {WvDataSet::kModeRead, WvDataSet::kModeUpdate}) {
            WvDataSetL2 set(mode, "");
            EXPECT_FALSE(set.OpenDataSet(copy.c_str(), 0));
            const std::string error = set.GetLastError().GetString();
            EXPECT_EQ(error.rfind(copy + " is damaged: /HDFEOS/GRIDS/Image Data/Data Fields/", 0), 0u) << error;
            EXPECT_NE(error.find(" reads its data from another file"), std::string::npos) << error;
        }
        // Opened to add a field, as a writer of a new product does.
        std::string error;
        EXPECT_EQ(dataset::He5File::Open(copy, dataset::He5File::Access::Define, error), nullptr);
        EXPECT_EQ(error.rfind(copy + " is damaged: /HDFEOS/GRIDS/Image Data/Data Fields/", 0), 0u) << error;
        EXPECT_NE(error.find(" reads its data from another file"), std::string::npos) << error;
    }
}

// A spare whose program ends without a file ends too, and says nothing.
TEST(ProductCheckAhead, ASpareEndsWhenItsInputCloses)
{
    int input[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input), 0);
    platform::Process spare;
    ASSERT_TRUE(spare.Start({dataset::ProductChecker(), "-"}, {}, platform::ProcessGroup::kShared, -1, -1, input[1]));
    close(input[1]);
    close(input[0]);
    ASSERT_EQ(spare.Wait(10000), WAIT_OBJECT_0);
    EXPECT_EQ(spare.ExitCode(), 64u);
}

// The bytes as path's whole content under the given times, as `cp
// --preserve=timestamps` leaves a file; its change time moved on (that
// clock ticks coarser than the nanoseconds it shows).
void RewriteUnderTimes(const std::string& path, const std::vector<char>& bytes, const timespec& time)
{
    struct stat before {}, after {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const auto same = [&] {
        return after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
    };
    ASSERT_TRUE(damaged::WriteBytes(path, bytes, bytes.size()));
    const timespec times[2] = {time, time};
    for (;;) {
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        if (!same()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The process's own files are not checked; another file is checked once as
// it is. The same bytes under other times, or other bytes under the same
// times (copied over it as `cp --preserve=timestamps` does), are another
// file: the change time every write moves tells them apart.
TEST_F(ProductCheck, AFileIsCheckedOnceAndTheProcessOwnFilesNotAtAll)
{
    const std::string own = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, "");
        set.SetFileName(own.c_str());
        const int ids[] = {18, 26};
        ASSERT_TRUE(set.CreateDataSet(4, 2, ids, 0, 0, 64, 48, nullptr, nullptr, nullptr));
        ASSERT_TRUE(set.CloseFile());
    }
    // Known as passed before anything checked it.
    const auto known = [&] {
        const int fd = open(own.c_str(), O_RDONLY | O_CLOEXEC);
        const bool passed = fd >= 0 && dataset::PassedCheck(fd);
        if (fd >= 0) close(fd);
        return passed;
    };
    EXPECT_TRUE(known());
    struct stat written {};
    ASSERT_EQ(stat(own.c_str(), &written), 0);
    const std::vector<char> good = damaged::ReadBytes(own);
    std::vector<char> bad = good;
    const auto header = std::string(bad.data(), bad.size()).find("OHDR");
    ASSERT_NE(header, std::string::npos);
    bad[header + 3] = 'X';
    const auto rewrite = [&](const std::vector<char>& bytes, const timespec& time) { RewriteUnderTimes(own, bytes, time); };
    // Changed behind the process's back under the times it was written
    // with: checked, and refused.
    rewrite(bad, written.st_mtim);
    EXPECT_EQ(dataset::RunProductCheck(dataset::ProductChecker(), own, {}).kind, CheckResult::Kind::kDamaged);
    EXPECT_FALSE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    // Mended under the same times: checked again, and passed.
    rewrite(good, written.st_mtim);
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    // A new time: checked, and refused; mended, passed.
    timespec later = written.st_mtim;
    later.tv_sec += 10;
    rewrite(bad, later);
    EXPECT_FALSE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    rewrite(good, later);
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    // Room reserved for more rows moves the times, not the bytes: still
    // known, not walked again at the next opening.
    std::string error;
    ASSERT_TRUE(dataset::ReserveFileSpace(own, 1 << 20, error)) << error;
    struct stat reserved {};
    ASSERT_EQ(stat(own.c_str(), &reserved), 0);
    EXPECT_EQ(reserved.st_size, static_cast<off_t>(good.size()));
    if (reserved.st_mtim.tv_sec == later.tv_sec && reserved.st_mtim.tv_nsec == later.tv_nsec)
        GTEST_SKIP() << "this file system reserves no room";
    EXPECT_TRUE(known());
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
}

// A preloaded library renames another file over the path just as HDF5 is
// asked to open it, after the check passed the file that was there: HDF5
// reads the file that was checked, never the newcomer. The open runs in a
// process of its own, so that a crash ends only it.
TEST_F(ProductCheck, AFilePutInPlaceAfterTheCheckIsNeverRead)
{
    const std::string sound = Scene("TRUTH_L2A_GA_20071018030000.he5");
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    for (const std::string& replacement : {s_damaged.at(0).path, sound}) {
        SCOPED_TRACE(replacement);
        const std::string incoming = Path("incoming.he5");
        fs::copy_file(sound, path, fs::copy_options::overwrite_existing);
        fs::copy_file(replacement, incoming, fs::copy_options::overwrite_existing);
        int code = -2;
        const std::string said = talvtest::RunProgram({"env", std::string("LD_PRELOAD=") + SWAP_ON_OPEN, "TALV_SWAP_FROM=" + incoming,
                                                       "TALV_SWAP_TO=" + path, PRODUCT_OPEN_CHILD, path},
                                                      &code);
        EXPECT_FALSE(fs::exists(incoming)) << "the swap did not happen";
        EXPECT_EQ(code, 1) << said;  // -1: ended by a signal
        EXPECT_EQ(said, "opened\n");
    }
}

// What one process found sound the next one trusts, keyed to the file as
// it was and only from a record no other user can have written. A damaged
// copy stands in for a file once sound: trusted means not walked.
TEST_F(ProductCheck, TheRecordOfPassedFilesIsTrustedOnlyAsItWasWritten)
{
    const talvtest::ScopedEnv store("TALV_REGISTRY_DIR", Path("settings/registry"));
    const std::string record = dataset::CheckRecordPath();
    const std::string folder = fs::path(record).parent_path();
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> change;  // after the file was recorded
        bool trusted;
    };
    const Case cases[] = {
        {"as recorded", [](const std::string&) {}, true},
        {"modified since", [](const std::string& file) {
             struct stat st {};
             ASSERT_EQ(stat(file.c_str(), &st), 0);
             timespec times[2] = {st.st_mtim, st.st_mtim};
             times[0].tv_nsec = times[1].tv_nsec = (st.st_mtim.tv_nsec + 1) % 1000000000;
             ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         }, false},
        {"rewritten under its times", [](const std::string& file) {
             struct stat st {};
             ASSERT_EQ(stat(file.c_str(), &st), 0);
             RewriteUnderTimes(file, damaged::ReadBytes(file), st.st_mtim);
         }, false},
        {"a record others may read", [&](const std::string&) { fs::permissions(record, fs::perms::group_read, fs::perm_options::add); }, false},
        {"a folder others may enter", [&](const std::string&) { fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add); }, false},
        {"a record in another's words", [&](const std::string&) { talvtest::WriteText(record, "not a record\n"); fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("ARDE_VEXA_L2P_GA_2007101803000" + std::to_string(n++) + ".he5");
        fs::copy_file(s_damaged.at(1).path, file);
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        ASSERT_TRUE(dataset::RecordSound(dataset::KeyOf(st)));
        EXPECT_EQ(talvtest::FileMode(record), 0600u);
        EXPECT_EQ(talvtest::FileMode(folder), 0700u);
        c.change(file);
        std::string error;
        EXPECT_EQ(dataset::CheckOutsideFile(platform::InputFile(file), error), c.trusted) << error;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        fs::remove(record);
    }
}

// The record keeps the latest files up to its bound, and a new process
// adds the files it checked and found sound, never a damaged one.
TEST_F(ProductCheck, TheRecordIsBoundedAndFilledByEveryProcess)
{
    const talvtest::ScopedEnv store("TALV_REGISTRY_DIR", Path("settings/registry"));
    const std::string record = dataset::CheckRecordPath();
    // A full record, as its writer keeps it: a header, then a file a line.
    std::string full = "TALV checked products 2\n";
    for (int i = 0; i < 4096; ++i)
        full += "1 2 3 4 5 6 " + std::to_string(i) + "\n";
    ASSERT_TRUE(dataset::RecordSound({1, 2, 3, 4, 5, 6, 0}));  // makes the folder and file
    talvtest::WriteText(record, full);
    ASSERT_TRUE(dataset::RecordedSound({1, 2, 3, 4, 5, 6, 0}));
    ASSERT_TRUE(dataset::RecordSound({9, 9, 9, 9, 9, 9, 9}));
    EXPECT_FALSE(dataset::RecordedSound({1, 2, 3, 4, 5, 6, 0}));
    EXPECT_TRUE(dataset::RecordedSound({1, 2, 3, 4, 5, 6, 1}));
    EXPECT_TRUE(dataset::RecordedSound({9, 9, 9, 9, 9, 9, 9}));
    fs::remove(record);
    for (const std::string& file : {Scene("TRUTH_L2P_GA_20071018030000.he5"), s_damaged.at(1).path}) {
        int code = -2;
        talvtest::RunProgram({PRODUCT_OPEN_CHILD, file}, &code);
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(dataset::RecordedSound(dataset::KeyOf(st)), code == 1) << file;
    }
}

}  // namespace
