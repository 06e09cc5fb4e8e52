// The outputs that lose data, given to every writer that takes a user's
// output path: one of its inputs (typed, through "./" and "../", a
// symbolic and a hard link, and as a name it derives from the output), a
// file open in the program, an existing unrelated file, a file in a folder
// that is not there, a derived name that is the output itself through a
// link, a device node, a FIFO and a socket at the output name, and, for a
// real product the user agreed to replace, a full disk at
// several sizes of free room up to its last page, a read-only folder and a
// folder of root's met by another user. Writers that change a file the
// user keeps are met with the full disk and the folders too. A window refuses the
// inputs, the open file, the missing folder and the two names of one file
// and asks before the unrelated file (declined); an unattended run refuses
// them with a non-zero status and its reason on standard error, and
// replaces a file its caller named only whole. No refused or declined run
// changes a byte of an existing file (its SHA-256) or the folder's listing;
// a full disk or a folder it may not write leaves the old file byte for
// byte, no half file beside it, and the run says why ("No space left on
// device", "Read-only file system", "Permission denied").
#pragma once

#include "DriverServer.h"
#include "TalvTest/GuiTest.h"
#include "TalvTest/NotRegularFile.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/WriterDriver.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace outputpath {

inline const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";
inline const char* const kProduct = "TRUTH_L2P_GA_20071018030000.he5";

// Every box shown; a question is declined (No, or Cancel where it is
// offered), or agreed to (Yes) while Agree() is set; any other box answered
// OK.
class Declined {
public:
    Declined()
    {
        m_previous = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT type) {
            m_texts.push_back(text);
            return talvtest::TableAnswer(type, Agree());
        });
    }
    ~Declined() { platform::SetMessageBoxHook(m_previous); }
    static bool& Agree()
    {
        static bool agree = false;
        return agree;
    }
    Declined(const Declined&) = delete;
    Declined& operator=(const Declined&) = delete;
    std::string All() const
    {
        std::string all;
        for (const std::string& t : m_texts)
            all += t + "\n--\n";
        return all;
    }

private:
    platform::MessageBoxHandler m_previous;
    std::vector<std::string> m_texts;
};

// While it lives, folder (on the small disk, in the test program's own
// mount namespace) is a read-only file system: a bind mount of itself made
// read-only, which even root cannot write through.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder)
    {
        m_mounted = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (m_mounted)
            m_readOnly = ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool ReadOnly() const { return m_readOnly; }

private:
    std::string m_folder;
    bool m_mounted = false;
    bool m_readOnly = false;
};

// A file's SHA-256, empty for no file. Hashed here, not by a shell and
// sha256sum: the cases take hundreds of sums. A FIFO is never read: that
// would wait for a writer.
inline std::string Sum(const std::string& path)
{
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return "";
    if (!std::filesystem::is_regular_file(path, ignored))
        return "no regular file";
    const std::string bytes = talvtest::ReadText(path);
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// What a writer did with an output: the texts it gave (boxes or standard
// error) and, unattended, its exit status.
struct Outcome {
    std::string texts;
    int status = 0;
};

struct Writer {
    const char* name;
    bool unattended;
    std::function<Outcome(const std::string& output)> run;
    // The run holds second.he5 open in its program.
    bool holdsSecondOpen = false;
    // A name the writer derives from its output (a header, a file per
    // band); null when it writes the output alone.
    std::function<std::string(const std::string& output)> derived = nullptr;
    // A second file the run writes that the user names too (a second
    // area's), for the run of several outputs; null where there is none
    // but the derived name.
    std::function<std::string(const std::string& output)> alsoWrites = nullptr;
    // The first name it writes where that is not the output (an image per
    // band); null for the output.
    std::function<std::string(const std::string& output)> first = nullptr;
    // Unattended: what it says instead of replacing an unrelated file; null
    // when it replaces the file whole.
    const char* keepsUnrelated = nullptr;
    // False where the run asks about an existing file in a dialog of the
    // system's own (the print dialog) rather than this one, or never writes
    // the name typed (an image per band).
    bool asksHere = true;
    // False where the run only names the file and a later job writes it.
    bool writes = true;
    // What it says when the output is its input, where that is not the
    // shared check's sentence (a window that holds its input open).
    const char* inputText = "The output file is one of the input files";
    // The input it reads, made in the test's folder, where that is not the
    // scene (input_); null for the scene.
    std::function<std::string()> input = nullptr;
    // What it says when the output is a file open in the program, where
    // that is not the shared check's sentence.
    const char* openText = "is open; close it first.";
    // The extension of the file it replaces on a full disk, where the
    // extension names its format (a picture).
    const char* extension = ".out";
    // What it says of a device, FIFO or socket at its output, where that is
    // not the write door's "<name> is not a regular file".
    const char* specialText = nullptr;
    // A writer that changes a file the user keeps, named as its output,
    // rather than write one anew: it takes no name of its own to check.
    bool changesKept = false;
    // Makes the file it changes at a path; null for a copy of the real
    // product.
    std::function<void(const std::string& path)> makeKept = nullptr;
};

// The run said why it wrote nothing and, unattended, exited non-zero.
inline void ExpectRefusedSaying(const Writer& w, const Outcome& o, const std::string& text)
{
    EXPECT_NE(o.texts.find(text), std::string::npos) << o.texts;
    if (w.unattended) {
        EXPECT_NE(o.status, 0) << o.texts;
    }
}

inline mode_t TypeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Two copies of a small synthetic level-1B scene (the inputs), someone's
// own file, and a link to the first input.
class OutputPathTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        // The programs' own settings (a colour table and its lock) go to a
        // folder apart, so the test's folder holds only what a case makes.
        std::filesystem::create_directory(Path("settings"));
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", Path("settings").c_str());
        talvtest::SetTALVValue("PATH_AUX", Dir().c_str());
        int rc = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--size", "40", "30"}, &rc);
        ASSERT_EQ(rc, 0);
        input_ = Path(kL1B);
        second_ = Path("second.he5");
        other_ = Path("other.he5");
        std::filesystem::copy_file(input_, second_);
        std::filesystem::create_directory(Path("sub"));
        product_ = Path(kProduct);
        ASSERT_TRUE(std::filesystem::exists(product_));
    }

    // A program run without a display; its status, standard error in *messages.
    int Run(const std::vector<std::string>& args, std::string* messages)
    {
        std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60";
        for (const std::string& a : args)
            line += " '" + a + "'";
        const std::string out = talvtest::Shell(line + " 2>'" + Path("stderr.txt") + "' >/dev/null; echo $?");
        *messages = talvtest::ReadText(Path("stderr.txt"));
        std::filesystem::remove(Path("stderr.txt"));
        return std::stoi(out.substr(out.find_last_of('\n') + 1));
    }

    // A run of a driver's writer as its server takes it: its standard
    // output and error to files, the test's environment, and its questions
    // agreed to while Declined::Agree() is set.
    std::vector<std::string> Request(const char* writer, const std::string& input, const std::string& output,
                                     const std::string& said, const std::string& errors) const
    {
        std::vector<std::string> request = {writer, input, second_, output, said, errors};
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "TALV_TEST_AGREE=", 16) != 0)
                request.emplace_back(*e);
        if (Declined::Agree())
            request.emplace_back("TALV_TEST_AGREE=1");
        return request;
    }

    // One of the program's writers run by its driver (see
    // TalvTest/WriterDriver.h) over the scene and second.he5, or over the
    // writer's own input, in a process of its own forked by the driver's
    // server with the test's environment.
    Outcome Drive(const char* driver, const char* writer, const std::string& input, const std::string& output)
    {
        const std::string said = Path("driver-stdout.txt"), errorsFile = Path("driver-stderr.txt");
        const int status = DriverServer::Of(driver).Run(Request(writer, input, output, said, errorsFile));
        Outcome o;
        o.texts = talvtest::ReadText(said) + "status " + std::to_string(status);
        const std::string errors = talvtest::ReadText(errorsFile);
        std::filesystem::remove(said);
        std::filesystem::remove(errorsFile);
        EXPECT_NE(o.texts.find("status 0"), std::string::npos) << o.texts << errors;
        EXPECT_EQ(o.texts.find("driver: "), std::string::npos) << o.texts << errors;
        return o;
    }

    void ExpectNothingLost(const std::vector<Writer>& writers)
    {
        struct Case {
            const char* what;
            std::string output;
            const char* text;  // a piece of what the writer says
        };
        for (const Writer& w : writers) {
            if (w.changesKept)
                continue;
            const std::string input = w.input ? w.input() : input_;
            const std::string name = std::filesystem::path(input).filename().string();
            const std::string extension = std::filesystem::path(input).extension().string();
            std::filesystem::remove(Path("link" + extension));
            std::filesystem::remove(Path("hard" + extension));
            std::filesystem::create_symlink(input, Path("link" + extension));
            std::filesystem::create_hard_link(input, Path("hard" + extension));
            const char* const isInput = w.inputText;
            std::vector<Case> cases = {
                {"output = the input, typed", input, isInput},
                {"output = the input through ./", Path("./" + name), isInput},
                {"output = the input through ../", Path("sub/../" + name), isInput},
                {"output = the input through a symbolic link", Path("link" + extension), isInput},
                {"output = the input through a hard link", Path("hard" + extension), isInput},
                {"output in a missing folder", Path("missing/out.he5"), "No such file or directory"},
            };
            // The derived name is made a link to the input.
            const std::string derivedOutput = Path("derived.out");
            if (w.derived)
                cases.push_back({"a derived name = the input", derivedOutput, isInput});
            if (w.holdsSecondOpen)
                cases.push_back({"output = a file open in the program", second_, w.openText});
            if (w.asksHere)
                cases.push_back({"output = an existing unrelated file", other_,
                                 w.unattended ? w.keepsUnrelated : "already exist"});
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(w.name) + ": " + c.what);
                talvtest::WriteText(other_, "someone's own file");
                const std::string inputSum = Sum(input), secondSum = Sum(second_), otherSum = Sum(other_);
                const bool replaces = w.unattended && c.output == other_ && c.text == nullptr;
                const bool derived = w.derived && c.output == derivedOutput;
                if (derived)
                    std::filesystem::create_symlink(input, w.derived(derivedOutput));
                const std::vector<std::string> listing = talvtest::Listing(Dir());
                const Outcome o = w.run(c.output);
                // Refused or declined: nothing made beside the files,
                // nothing taken away.
                if (!replaces) {
                    EXPECT_EQ(talvtest::Listing(Dir()), listing) << o.texts;
                }
                if (derived)
                    std::filesystem::remove(w.derived(derivedOutput));
                EXPECT_NE(o.texts.find(replaces ? "" : c.text), std::string::npos) << o.texts;
                if (w.unattended) {
                    EXPECT_EQ(o.status == 0, replaces) << o.texts;
                }
                EXPECT_EQ(Sum(input), inputSum);
                EXPECT_EQ(Sum(second_), secondSum);
                // A file the caller named is replaced whole, or not at all.
                if (replaces)
                    EXPECT_NE(Sum(other_), otherSum);
                else
                    EXPECT_EQ(Sum(other_), otherSum);
                EXPECT_FALSE(std::filesystem::exists(Path("missing")));
            }
            if (w.derived)
                ExpectTwoNamesOfOneFileRefused(w);
            ExpectSpecialFilesKept(w);
        }
    }

    // A device node, a FIFO and a socket at the first name the writer
    // writes: refused with the reason before any question (a question would
    // be declined and said);
    // the special file stays what it was and nothing is made beside it.
    void ExpectSpecialFilesKept(const Writer& w)
    {
        const std::string typed = Path(std::string("special") + w.extension);
        const std::string special = w.first ? w.first(typed) : typed;
        const std::string text = w.specialText != nullptr
                                     ? std::string(w.specialText)
                                     : std::filesystem::path(special).filename().string() + " is not a regular file";
        for (const char* kind : {"device", "fifo", "socket"}) {
            SCOPED_TRACE(std::string(w.name) + ": a " + kind + " at the output");
            if (!talvtest::MakeNotRegularFile(kind, special)) {
                std::printf("[ SKIPPED  ] %s: a %s cannot be made here: %s\n", w.name, kind, std::strerror(errno));
                continue;
            }
            const mode_t type = TypeOf(special);
            const std::vector<std::string> listing = talvtest::Listing(Dir());
            const Outcome o = w.run(typed);
            ExpectRefusedSaying(w, o, text);
            EXPECT_EQ(o.texts.find("already exist"), std::string::npos) << o.texts;
            EXPECT_EQ(TypeOf(special), type);
            EXPECT_EQ(talvtest::Listing(Dir()), listing) << o.texts;
            std::filesystem::remove(special);
        }
    }

    // A name the writer derives from its output made a link to the first
    // name it writes, a real product: the two files it would write are one.
    // Even agreed to, the run is refused with its reason and nothing is
    // made or lost.
    void ExpectTwoNamesOfOneFileRefused(const Writer& w)
    {
        SCOPED_TRACE(std::string(w.name) + ": a derived name is the first name it writes through a link");
        const std::string output = Path("pair.out"), written = w.first ? w.first(output) : output,
                          link = w.derived(output);
        std::filesystem::copy_file(product_, written);
        std::filesystem::create_symlink(written, link);
        const std::string before = Sum(written);
        const std::vector<std::string> listing = talvtest::Listing(Dir());
        Declined::Agree() = true;
        const Outcome o = w.run(output);
        Declined::Agree() = false;
        ExpectRefusedSaying(w, o, "Two outputs of this run are one file");
        EXPECT_EQ(Sum(written), before);
        EXPECT_EQ(talvtest::Listing(Dir()), listing) << o.texts;
        std::filesystem::remove(link);
        std::filesystem::remove(written);
    }

    // On a small tmpfs of the test's own holding a real product the user
    // agrees to replace: with room, each writer replaces it; with no room,
    // with room for half of what it wrote and for all but its last two
    // pages or its last page (so it fails at its first write, part-way and
    // at its last write or close), it fails with the system's reason, the product keeps every
    // byte and nothing is left beside it. A writer larger than the disk is
    // met with no room only.
    void ExpectAFullDiskLosesNothing(const std::vector<Writer>& writers)
    {
        const std::string disk = talvtest::SmallDisk();
        if (disk.empty())
            GTEST_SKIP() << "run on a small disk of its own";
        Declined::Agree() = true;
        for (const Writer& w : writers) {
            if (!w.writes)
                continue;
            SCOPED_TRACE(w.name);
            const std::string name = std::string("old") + w.extension, old = disk + "/" + name;
            MakeOld(w, old);
            const std::string before = Sum(old);
            const uintmax_t needed = TakenByARun(disk, old, [&] { return w.run(old); }, w.unattended);
            for (const uintmax_t free : FreeSizes(needed)) {
                SCOPED_TRACE(std::to_string(free) + " bytes free of the " + std::to_string(needed) + " it writes");
                MakeOld(w, old);
                ASSERT_EQ(Sum(old), before) << "the kept file is not made the same each time";
                LeaveFree(disk, free);
                const Outcome o = w.run(old);
                ExpectRefusedSaying(w, o, "No space left on device");
                // A file that cannot be written is no lack of memory.
                EXPECT_EQ(o.texts.find("memory allocate"), std::string::npos) << o.texts;
                EXPECT_EQ(Sum(old), before);
                EXPECT_EQ(talvtest::Listing(disk), (std::vector<std::string>{"filler", name}));
                std::filesystem::remove(disk + "/filler");
                std::filesystem::remove(old);
            }
        }
        Declined::Agree() = false;
    }

    // A run of several outputs, on a small tmpfs of the test's own holding
    // a real product at each of its names, which the user agrees to
    // replace: with room for the larger of two files and half of the
    // smaller, whichever it writes first is written whole and the second
    // meets the full disk. A writer whose first file is larger than the disk
    // writes that file through a link into the test's own folder, and has
    // room for half of the second. The run fails with the system's reason
    // and every kept file keeps every byte: the outputs of a run are put in
    // place together or not at all.
    void ExpectAFailedRunOfSeveralKeepsEveryFile(const std::vector<Writer>& writers)
    {
        const std::string disk = talvtest::SmallDisk();
        if (disk.empty())
            GTEST_SKIP() << "run on a small disk of its own";
        Declined::Agree() = true;
        const auto empty = [&disk] {
            for (const auto& entry : std::filesystem::directory_iterator(disk))
                std::filesystem::remove_all(entry.path());
        };
        for (const Writer& w : writers) {
            const auto& second = w.derived ? w.derived : w.alsoWrites;
            if (!w.writes || !second)
                continue;
            SCOPED_TRACE(w.name);
            const std::string output = disk + "/old" + w.extension, away = Path("first-of-the-set");
            const std::vector<std::string> names = {w.first ? w.first(output) : output, second(output)};
            const auto place = [&](bool linked) {
                std::filesystem::remove(away);
                if (linked) {
                    std::filesystem::copy_file(product_, away);
                    std::filesystem::create_symlink(away, names[0]);
                }
            };
            // What each file takes, from a run with room.
            bool linked = false;
            place(linked);
            Outcome made = w.run(output);
            if (made.texts.find("No space left on device") != std::string::npos) {
                empty();
                place(linked = true);
                made = w.run(output);
            }
            std::vector<uintmax_t> taken;
            for (const std::string& name : names) {
                struct stat st {};
                ASSERT_EQ(::stat(name.c_str(), &st), 0) << name << "\n" << made.texts;
                taken.push_back(static_cast<uintmax_t>(st.st_blocks) * 512);
            }
            empty();
            place(linked);
            std::vector<std::string> sums, listing = {"filler"};
            for (const std::string& name : names) {
                if (!std::filesystem::exists(name))
                    std::filesystem::copy_file(product_, name);
                sums.push_back(Sum(name));
                listing.push_back(std::filesystem::path(name).filename().string());
            }
            std::sort(listing.begin(), listing.end());
            const uintmax_t page = static_cast<uintmax_t>(sysconf(_SC_PAGESIZE));
            const uintmax_t larger = std::max(taken[0], taken[1]), smaller = std::min(taken[0], taken[1]);
            LeaveFree(disk, linked ? taken[1] / 2 / page * page : larger + smaller / 2 / page * page);
            const Outcome o = w.run(output);
            ExpectRefusedSaying(w, o, "No space left on device");
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(Sum(names[i]), sums[i]) << names[i] << "\n" << o.texts;
            EXPECT_EQ(talvtest::Listing(disk), listing) << o.texts;
            if (linked) {
                EXPECT_TRUE(std::filesystem::is_symlink(names[0]));
                // No temporary left beside the linked file.
                for (const std::string& name : talvtest::Listing(Dir()))
                    EXPECT_NE(name.rfind(".first-of-the-set", 0), 0u) << name;
            }
            empty();
            std::filesystem::remove(away);
        }
        Declined::Agree() = false;
    }

    // In a read-only folder of the small disk holding a real product the
    // user agrees to replace: each writer fails with the system's reason and
    // makes nothing; the product keeps every byte.
    void ExpectAReadOnlyFolderLosesNothing(const std::vector<Writer>& writers)
    {
        const std::string disk = talvtest::SmallDisk();
        if (disk.empty())
            GTEST_SKIP() << "run on a small disk of its own";
        const std::string folder = disk + "/read-only";
        Declined::Agree() = true;
        for (const Writer& w : writers) {
            if (!w.writes)
                continue;
            SCOPED_TRACE(w.name);
            const std::string name = std::string("old") + w.extension, old = folder + "/" + name;
            std::filesystem::create_directory(folder);
            MakeOld(w, old);
            const std::string before = Sum(old);
            {
                const ReadOnlyFolder readOnly(folder);
                ASSERT_TRUE(readOnly.ReadOnly()) << std::strerror(errno);
                const Outcome o = w.run(old);
                ExpectRefusedSaying(w, o, "Read-only file system");
                EXPECT_EQ(Sum(old), before);
                EXPECT_EQ(talvtest::Listing(folder), std::vector<std::string>{name});
            }
            std::filesystem::remove_all(folder);
        }
        Declined::Agree() = false;
    }

    // The file a writer replaces or changes, made at old.
    void MakeOld(const Writer& w, const std::string& old)
    {
        if (w.makeKept)
            w.makeKept(old);
        else
            std::filesystem::copy_file(product_, old);
    }

    // In a folder of root's that others may read, holding a real product:
    // each writer run by another user (a child process that became nobody)
    // fails with the system's reason, makes nothing, and the product keeps
    // every byte. Root itself writes anywhere; a user namespace of root
    // alone (the small disk's) has no other user to become.
    void ExpectAFolderOfAnotherUserLosesNothing(const std::vector<Writer>& writers)
    {
        const struct passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || nobody == nullptr || !talvtest::SmallDisk().empty())
            GTEST_SKIP() << "run as root, on no small disk";
        namespace fs = std::filesystem;
        // The test's folder, where the runs leave what they say, and the
        // settings are everyone's; the folder of the output is root's.
        fs::permissions(Dir(), fs::perms::all);
        fs::permissions(Path("settings"), fs::perms::all);
        fs::permissions(Path("sub"), fs::perms::all);
        // The user's own copy of the settings store (the programs refuse a
        // store they cannot examine): its paths are the test's.
        const char* store = std::getenv("TALV_REGISTRY_DIR");
        const std::string ownStore = Path("registry-" + std::string(nobody->pw_name));
        if (store != nullptr && fs::exists(store)) {
            fs::copy(store, ownStore, fs::copy_options::recursive);
            talvtest::Shell("chown -R " + std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid) +
                            " '" + ownStore + "'");
        }
        // The user's own cache folder, where its private locks are made.
        const std::string ownCache = Path("cache-" + std::string(nobody->pw_name));
        fs::create_directory(ownCache);
        ASSERT_EQ(::chown(ownCache.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << std::strerror(errno);
        const std::string folder = Path("root-only");
        Declined::Agree() = true;
        for (const Writer& w : writers) {
            if (!w.writes)
                continue;
            SCOPED_TRACE(w.name);
            const std::string name = std::string("old") + w.extension, old = folder + "/" + name;
            fs::create_directory(folder);
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
            MakeOld(w, old);
            const std::string before = Sum(old);
            const Outcome o = AsUser(*nobody, [&] {
                if (fs::exists(ownStore))
                    ::setenv("TALV_REGISTRY_DIR", ownStore.c_str(), 1);
                ::unsetenv("XDG_RUNTIME_DIR");
                ::setenv("XDG_CACHE_HOME", ownCache.c_str(), 1);
                return w.run(old);
            });
            ExpectRefusedSaying(w, o, "Permission denied");
            EXPECT_EQ(Sum(old), before);
            EXPECT_EQ(talvtest::Listing(folder), std::vector<std::string>{name});
            fs::remove_all(folder);
        }
        Declined::Agree() = false;
    }

    // run in a child process of user's ids; what it gave back.
    static Outcome AsUser(const struct passwd& user, const std::function<Outcome()>& run)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return {"no pipe", -1};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            Outcome o{"cannot become " + std::string(user.pw_name), -1};
            if (::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0)
                o = run();
            const std::string said = std::to_string(o.status) + "\n" + o.texts;
            for (size_t at = 0; at < said.size();) {
                const ssize_t n = ::write(pipe[1], said.data() + at, said.size() - at);
                if (n <= 0)
                    break;
                at += static_cast<size_t>(n);
            }
            ::_exit(0);
        }
        ::close(pipe[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(n));
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        const size_t line = said.find('\n');
        if (line == std::string::npos)
            return {"the child gave nothing back", -1};
        return {said.substr(line + 1), std::stoi(said.substr(0, line))};
    }

    // Runs a writer with room on disk, whose only file is old, and empties
    // the disk again: the run succeeds and leaves no hidden temporary; what
    // it wrote, in bytes of the disk. 0 for a writer too large for the
    // disk, which is then met only with no room at all.
    static uintmax_t TakenByARun(const std::string& disk, const std::string& old, const std::function<Outcome()>& run,
                                 bool unattended)
    {
        SCOPED_TRACE("with room");
        const std::string before = Sum(old);
        const uintmax_t kept = Taken(disk);
        const Outcome o = run();
        const bool tooLarge = o.texts.find("No space left on device") != std::string::npos;
        if (unattended && !tooLarge) {
            EXPECT_EQ(o.status, 0) << o.texts;
        }
        for (const std::string& name : talvtest::Listing(disk))
            EXPECT_NE(name.front(), '.') << o.texts;
        const uintmax_t taken = tooLarge ? 0 : Taken(disk) - (Sum(old) == before ? kept : 0);
        EXPECT_TRUE(tooLarge || taken > 0) << o.texts;
        for (const auto& entry : std::filesystem::directory_iterator(disk))
            std::filesystem::remove_all(entry.path());
        return taken;
    }

    // The bytes the files in folder take on its disk: their pages, holes
    // left out.
    static uintmax_t Taken(const std::string& folder)
    {
        uintmax_t taken = 0;
        for (const std::string& name : talvtest::Listing(folder)) {
            struct stat st {};
            if (::lstat((folder + "/" + name).c_str(), &st) == 0)
                taken += static_cast<uintmax_t>(st.st_blocks) * 512;
        }
        return taken;
    }

    // The room left on a full disk for a run that writes needed bytes: none,
    // half, and all but two pages and all but one (a writer that fails only
    // at its last page, at its close), in whole pages, which is what tmpfs
    // hands out.
    static std::vector<uintmax_t> FreeSizes(uintmax_t needed)
    {
        const uintmax_t page = static_cast<uintmax_t>(sysconf(_SC_PAGESIZE));
        const uintmax_t pages = needed / page;
        std::vector<uintmax_t> sizes = {0};
        for (const uintmax_t size : {pages / 2 * page, pages > 2 ? (pages - 2) * page : 0, pages > 1 ? (pages - 1) * page : 0})
            if (size > sizes.back())
                sizes.push_back(size);
        return sizes;
    }

    // Takes all but free bytes of what is left on the disk holding folder
    // with a file "filler".
    static void LeaveFree(const std::string& folder, uintmax_t free)
    {
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(folder.c_str(), &disk), 0);
        const uintmax_t left = static_cast<uintmax_t>(disk.f_bavail) * disk.f_frsize;
        ASSERT_GE(left, free) << "the disk is too small for the sweep";
        const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const int error = left > free ? ::posix_fallocate(fd, 0, static_cast<off_t>(left - free)) : 0;
        ::close(fd);
        ASSERT_EQ(error, 0) << std::strerror(error);
    }

public:
    // Each program's writers that are not in the table's own file, one file
    // of rows each (writers_<program>.cpp).
    std::vector<Writer> WorkbenchConversionWriters();
    std::vector<Writer> WorkbenchToolWriters();
    std::vector<Writer> DataGenWriters();
    std::vector<Writer> ViewerAndRunLogWriters();
    std::vector<Writer> CompositorWriters();
    std::vector<Writer> ProcToolWriters();
    std::vector<Writer> KeptFileWriters();

protected:
    std::string input_, second_, other_;
    // A real product of another kind than the scene, which the fixture maker
    // makes beside it: the file a user agrees to replace.
    std::string product_;
};

}  // namespace outputpath
