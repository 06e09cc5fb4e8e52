// The outputs that lose data, given to every writer that takes a user's
// output path: one of its inputs (typed, through "./" and "../", a
// symbolic and a hard link, and as a name it derives from the output), a
// file open in the program, an existing
// unrelated file, a file in a folder that is not there, and on a full disk
// a file the user agreed to replace. A window refuses the inputs, the open
// file and the missing folder and asks before the unrelated file
// (declined); an unattended run refuses them with a non-zero status and
// its reason on standard error, and replaces a file its caller named only
// whole. No refused or declined run changes a byte of an existing file
// (sha256sum) or makes a folder; a full disk leaves the old file byte for
// byte, no half file beside it, and says "No space left on device".
#pragma once

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/WriterDriver.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace outputpath {

inline const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";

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

inline std::string Sum(const std::string& path) { return talvtest::Shell("sha256sum < '" + path + "' 2>/dev/null"); }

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
};

// Two copies of a small synthetic level-1B scene (the inputs), someone's
// own file, and a link to the first input.
class OutputPathTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", Dir().c_str());
        talvtest::SetTALVValue("PATH_AUX", Dir().c_str());
        int rc = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--size", "40", "30"}, &rc);
        ASSERT_EQ(rc, 0);
        input_ = Path(kL1B);
        second_ = Path("second.he5");
        other_ = Path("other.he5");
        std::filesystem::copy_file(input_, second_);
        std::filesystem::create_directory(Path("sub"));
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

    // One of the program's writers run by its driver (see
    // TalvTest/WriterDriver.h) over the scene and second.he5, or over the
    // writer's own input.
    Outcome Drive(const char* driver, const char* writer, const std::string& input, const std::string& output)
    {
        std::string line = std::string(Declined::Agree() ? "TALV_TEST_AGREE=1 " : "") + "timeout 120";
        for (const std::string& a : {std::string(driver), std::string(writer), input, second_, output})
            line += " '" + a + "'";
        Outcome o;
        o.texts = talvtest::Shell(line + " 2>'" + Path("driver-stderr.txt") + "'; echo \"status $?\"");
        const std::string errors = talvtest::ReadText(Path("driver-stderr.txt"));
        std::filesystem::remove(Path("driver-stderr.txt"));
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
                const Outcome o = w.run(c.output);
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
        }
    }

    // On a small tmpfs of the test's own holding a file the user agrees to
    // replace and a filler that leaves no room: each writer fails with the
    // system's reason, the old file keeps every byte and nothing is left
    // beside it.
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
            talvtest::WriteText(old, "the file the user agreed to replace");
            talvtest::FillDisk(disk);
            const std::string before = Sum(old);
            const Outcome o = w.run(old);
            EXPECT_NE(o.texts.find("No space left on device"), std::string::npos) << o.texts;
            // A file that cannot be written is no lack of memory.
            EXPECT_EQ(o.texts.find("memory allocate"), std::string::npos) << o.texts;
            if (w.unattended) {
                EXPECT_NE(o.status, 0) << o.texts;
            }
            EXPECT_EQ(Sum(old), before);
            EXPECT_EQ(talvtest::Listing(disk), (std::vector<std::string>{"filler", name}));
            std::filesystem::remove(disk + "/filler");
            std::filesystem::remove(old);
        }
        Declined::Agree() = false;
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

protected:
    std::string input_, second_, other_;
};

}  // namespace outputpath
