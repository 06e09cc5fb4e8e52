// A pipe (mkfifo) named like the file a program opens, given to every
// unattended opener as a subprocess under a time limit: each refuses it as
// no regular file, names it and ends, instead of waiting for a writer that
// never comes; nothing is written.
#include "ScheduledDay.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The opener table below spells this stamp out in its literal file names, while L1B() builds its
// name from it, so the two must change together to stay alike.
constexpr const char* kTime = "20071018030000";
// Far beyond what any of these runs takes when it does not wait.
constexpr const char* kLimit = "120";
// What coreutils' timeout exits with when the limit ended the program.
constexpr int kTimedOut = 124;

// The folder and the synthetic day in it are made once for the suite and shared through s_dir. The
// test adds only numbered folders of its own beside them.
class PipeOpen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-pipe-");
        scheduled_day::Make(s_dir->Path(), MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, kTime);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        // The static helpers dereference s_dir, so they can be called only between SetUpTestSuite
        // and this point.
        s_dir = nullptr;
    }
    static std::string Daily() { return scheduled_day::Daily(s_dir->Path()); }
    static std::string L1B() { return s_dir->File(std::string("l1b/ARDE_VEXA_L1B_GA_") + kTime + ".he5"); }
    static std::string L2A(int h) { return scheduled_day::L2A(s_dir->Path(), h); }

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* PipeOpen::s_dir = nullptr;

TEST_F(PipeOpen, EveryOpenerRefusesAPipeNamedLikeItsFileAtOnce)
{
    struct Opener {
        const char* what;
        const char* program;
        const char* name;  // of the pipe
        // A plain function pointer, so a row's lambda can capture nothing. The level-3 row still
        // reaches s_dir, Daily() and L2A() because they are static members of the fixture.
        std::vector<std::string> (*args)(const std::string& pipe, const std::string& out);
        // Joined straight onto the path in the search, hence the leading space in the rows. It is
        // dereferenced, so it must not be null.
        const char* said;  // after the pipe's path
    };
    const Opener openers[] = {
        {"the workbench's ENVI conversion", TALV, "TRUTH_L2A_GA_20071018030000.he5",
         [](const std::string& pipe, const std::string& out) {
             return std::vector<std::string>{"-convert_envi", "-" + pipe, "-" + out + "/out.img", "-0"};
         },
         " is not a regular file"},
        {"the workbench's binary conversion", TALV, "TRUTH_L2A_GA_20071018030000.he5",
         [](const std::string& pipe, const std::string& out) {
             return std::vector<std::string>{"-convert_binary", "-" + pipe, "-" + out + "/out.bin", "-0"};
         },
         " is not a regular file"},
        {"the divider's batch form", WV_AREA_DIVIDER, "TRUTH_L2A_GA_20071018030000.he5",
         [](const std::string& pipe, const std::string& out) {
             return std::vector<std::string>{"-batchfile", "-" + pipe, "-" + out + "/area.he5", "-0,0,10,10"};
         },
         " is not a regular file"},
        {"the product check", WV_PRODUCT_CHECK, "TRUTH_L2A_GA_20071018030000.he5",
         [](const std::string& pipe, const std::string&) { return std::vector<std::string>{pipe}; },
         " is not a regular file"},
        {"the generator's level-2 batch run on a level-1B file", WV_L2GENERATOR,
         "ARDE_VEXA_L1B_GA_20071018030000.he5",
         [](const std::string& pipe, const std::string& out) {
             return std::vector<std::string>{"-L2BAT", "-" + pipe, "-" + out};
         },
         " is not a regular file"},
        {"the generator's level-3 batch run on an SST grid", WV_L2GENERATOR, "SST_20071018.he5",
         [](const std::string& pipe, const std::string& out) {
             // Only the SST grid is the pipe. The PAR grid, the daily schedule and the hours 0 to
             // 7 come from the suite's day, which makes 5 + 8 = 13 arguments.
             std::vector<std::string> args{"-L3BAT", "-" + pipe, "-" + s_dir->File("PAR_20071018.he5"), "-" + out,
                                           "-" + Daily()};
             for (int h = 0; h < 8; ++h)
                 args.push_back("-" + L2A(h));
             return args;
         },
         " is not a regular file"},
    };
    int n = 0;
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.what);
        // Four rows use the same pipe name, and mkfifo fails on a path that exists, so each row
        // gets a folder of its own, pipe0 to pipe5.
        const std::string folder = s_dir->File("pipe" + std::to_string(n++));
        const std::string out = folder + "/out";
        // This also makes the parent folder that mkfifo needs. The output folder starts empty, so
        // whatever is found in it later came from the run.
        fs::create_directories(out);
        const std::string pipe = folder + "/" + opener.name;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // The program runs without a display. After kLimit seconds timeout sends TERM, and KILL
        // ten seconds later if that did not end it. The shell only joins standard error to
        // standard output: "$0" is the program, "$@" its arguments, and exec puts the program in
        // the shell's place, so its own exit status is the one passed on.
        std::vector<std::string> args = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "timeout", "-k", "10",
                                         kLimit, "sh", "-c", "exec \"$0\" \"$@\" 2>&1", opener.program};
        for (const std::string& arg : opener.args(pipe, out))
            args.push_back(arg);
        // Starting at -1 makes the check for a positive status fail if the run never sets it.
        int status = -1;
        const std::string text = talvtest::RunProgram(args, &status);
        EXPECT_NE(status, kTimedOut) << "it waited on the pipe: " << text;
        // A status of 0 would mean that the program took the pipe as its input and reported
        // success.
        EXPECT_GT(status, 0) << text;
        if (*opener.said)
            EXPECT_NE(text.find(pipe + opener.said), std::string::npos) << text;
        else
            EXPECT_NE(text.find("it is not a regular file"), std::string::npos) << text;
        EXPECT_TRUE(fs::is_empty(out)) << text;
    }
}

}  // namespace
