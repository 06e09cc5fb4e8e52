// The outputs that lose data, given to every writer that takes a user's
// output path: one of its inputs (spelled through a folder and a link), an
// existing unrelated file, a file in a folder that is not there. A window
// refuses the first and the last and asks before the second (declined);
// an unattended run refuses the first and the last with a non-zero status
// and its reason on standard error, and replaces a file its caller named
// only whole. No refused or declined run changes a byte of an existing
// file (sha256sum) or makes a folder.
#pragma once

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace outputpath {

inline const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";

// Every box shown; a question is declined (No, or Cancel where it is
// offered), any other box answered OK.
class Declined {
public:
    Declined()
    {
        m_previous = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT type) {
            m_texts.push_back(text);
            switch (type & MB_TYPEMASK) {
            case MB_YESNO: return IDNO;
            case MB_YESNOCANCEL:
            case MB_OKCANCEL: return IDCANCEL;
            default: return IDOK;
            }
        });
    }
    ~Declined() { platform::SetMessageBoxHook(m_previous); }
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
        std::filesystem::create_symlink(input_, Path("link.he5"));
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

    void ExpectNothingLost(const std::vector<Writer>& writers)
    {
        struct Case {
            const char* what;
            std::string output;
            const char* text;  // a piece of what the writer says
        };
        const Case cases[] = {
            {"output = an input", Path("sub/../link.he5"), "The output file is one of the input files"},
            {"output = an existing unrelated file", other_, "already exist"},
            {"output in a missing folder", Path("missing/out.he5"), "No such file or directory"},
        };
        for (const Writer& w : writers)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(w.name) + ": " + c.what);
                talvtest::WriteText(other_, "someone's own file");
                const std::string inputSum = Sum(input_), secondSum = Sum(second_), otherSum = Sum(other_);
                const bool replaces = w.unattended && c.output == other_;
                const Outcome o = w.run(c.output);
                EXPECT_NE(o.texts.find(replaces ? "" : c.text), std::string::npos) << o.texts;
                if (w.unattended) {
                    EXPECT_EQ(o.status == 0, replaces) << o.texts;
                }
                EXPECT_EQ(Sum(input_), inputSum);
                EXPECT_EQ(Sum(second_), secondSum);
                // A file the caller named is replaced whole, or not at all.
                if (replaces)
                    EXPECT_NE(Sum(other_), otherSum);
                else
                    EXPECT_EQ(Sum(other_), otherSum);
                EXPECT_FALSE(std::filesystem::exists(Path("missing")));
            }
    }

    std::string input_, second_, other_;
};

}  // namespace outputpath
