// Two sound files of one name put at an input's path by turns while a run
// reads it, as a downloader fetching a file again does, for the generator's
// level-2 and level-3 batch runs, the divider's batch form and a workbench
// conversion, each under a time limit: every run writes what one of the two
// files gives, or fails saying "the input changed during the run" and keeps
// nothing. A run opens its input's name once (counted with strace), and what
// it writes names the input by the user's name.
#include "PathSwitcher.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTimedOut = 124;  // coreutils' timeout, when the limit ended the program
constexpr const char* kTime = "20071018030000";
constexpr const char* kHour3 = "TRUTH_L2A_GA_20071018030000.he5";
// Every scene's columns and rows.
constexpr const char* kSize[] = {"48", "40"};

// One line per file: the digest of its numeric arrays (an HDF5 file's
// products, read with h5py; the provenance and times a run writes are
// left out), or of its bytes.
constexpr const char* kDigest = R"(
import hashlib, sys
import h5py, numpy
out = open(sys.argv[1], "w")
for path in sys.argv[2:]:
    digest = hashlib.sha1()
    if h5py.is_hdf5(path):
        with h5py.File(path, "r") as f:
            names = []
            f.visititems(lambda n, o: names.append(n) if isinstance(o, h5py.Dataset) and o.ndim >= 2
                         and o.dtype.kind in "iuf" else None)
            for name in sorted(names):
                digest.update(name.encode())
                digest.update(numpy.ascontiguousarray(f[name][()]).tobytes())
    else:
        digest.update(open(path, "rb").read())
    out.write(digest.hexdigest() + "\n")
)";

// The paths a program printed, one a line.
std::vector<std::string> Lines(const std::string& text)
{
    std::istringstream lines(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);)
        out.push_back(line);
    return out;
}

class InputSwap : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-swap-");
        const std::vector<std::vector<std::string>> steps = {
            {MAKE_SYNTHETIC_L1B, "--out", File("a"), "--aux", File("aux"), "--time", kTime, "--start", "2300", "2900",
             "--size", kSize[0], kSize[1], "--seed", "1", "--level2"},
            {MAKE_SYNTHETIC_L1B, "--out", File("b"), "--aux", File("aux-b"), "--time", kTime, "--start", "2300",
             "2900", "--size", kSize[0], kSize[1], "--seed", "9", "--level2"},
            {MAKE_GENERATOR_SETUP, "--aux", File("aux"), "--config", File("config"), "--log", File("log")},
        };
        for (const auto& step : steps) {
            int status = -1;
            const std::string text = talvtest::RunProgram(step, &status);
            ASSERT_EQ(status, 0) << step[0] << "\n" << text;
        }
    }

    // The rest of the level-3 run's day (its other hours, the SST and PAR
    // grids, the schedule), made by the one test that reads it: each test
    // is a process of its own.
    static void MakeTheDay()
    {
        int status = -1;
        std::string text =
            talvtest::RunProgram({MAKE_SYNTHETIC_GRIDS, "--out", s_dir->Path(), "--size", "2348", "2940"}, &status);
        ASSERT_EQ(status, 0) << text;
        for (int h = 0; h < 8; ++h) {
            if (h == 3)
                continue;
            const std::string time = "200710180" + std::to_string(h) + "0000";
            text = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", File("day"), "--aux", File("day-aux"), "--time",
                                         time, "--start", "2300", "2900", "--size", kSize[0], kSize[1], "--seed",
                                         std::to_string(h + 1), "--level2"},
                                        &status);
            ASSERT_EQ(status, 0) << text;
        }
        WvDataScheduleL3 schedule(File("daily.ini").c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string File(const std::string& name) { return s_dir->File(name); }

    // How a program is run on the input at `input`, writing into `out`.
    struct Program {
        const char* what;
        const char* name;  // the input's file name, the same for both files
        std::vector<std::string> (*args)(const std::string& input, const std::string& out);
    };

    // The program on the input at its path, under a time limit, standard
    // output and error together; strace counts its opens when `trace` is
    // given.
    static std::string Run(const Program& program, const std::string& input, const std::string& out, int* status,
                           const std::string& trace = {})
    {
        std::vector<std::string> args = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "timeout", "-k", "10",
                                         "300"};
        if (!trace.empty())
            // Stopped at those calls alone (a seccomp filter), not at every one.
            args.insert(args.end(),
                        {"strace", "-f", "-qq", "--seccomp-bpf", "-e", "trace=open,openat,openat2", "-o", trace});
        args.insert(args.end(), {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
        for (const std::string& arg : program.args(input, out))
            args.push_back(arg);
        return talvtest::RunProgram(args, status);
    }

    // The digests of the products a run kept, in name order.
    static std::vector<std::string> Digests(const std::string& out)
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".he5" || entry.path().extension() == ".bin")
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        if (files.empty())
            return {};
        std::string text;
        EXPECT_EQ(talvtest::RunPythonText(*s_dir, kDigest, files, &text), 0) << text;
        return Lines(text);
    }

    void Check(const Program& program, const std::string& a, const std::string& b);

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* InputSwap::s_dir = nullptr;

void InputSwap::Check(const Program& program, const std::string& a, const std::string& b)
{
    const std::string folder = File(std::string("run") + program.what);
    const std::string input = folder + "/" + program.name;
    fs::create_directories(folder);

    // What each file gives alone, the first run counted.
    std::vector<std::string> alone[2];
    for (int i = 0; i < 2; ++i) {
        fs::remove(input);
        fs::create_hard_link(i == 0 ? a : b, input);
        const std::string out = folder + "/alone" + std::to_string(i);
        fs::create_directories(out);
        const std::string trace = folder + "/trace" + std::to_string(i);
        int status = -1;
        const std::string text = Run(program, input, out, &status, i == 0 ? trace : std::string());
        ASSERT_EQ(status, 0) << text;
        alone[i] = Digests(out);
        ASSERT_FALSE(alone[i].empty()) << text;
        EXPECT_EQ(talvtest::FolderText(out).find("/proc/self/fd"), std::string::npos) << "a product names a held file";
        if (i == 0) {
            std::string opens;
            for (const std::string& line : Lines(talvtest::ReadText(trace)))
                if (line.find("\"" + input + "\"") != std::string::npos)
                    opens += line + "\n";
            EXPECT_EQ(std::count(opens.begin(), opens.end(), '\n'), 1) << "opens of " << input << ":\n" << opens;
        }
    }
    ASSERT_NE(alone[0], alone[1]) << "the two files give the same products";

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("swapped run " + std::to_string(run));
        const std::string out = folder + "/swapped" + std::to_string(run);
        fs::create_directories(out);
        int status = -1;
        std::string text;
        {
            switcher::PathSwitcher swap(input, {{switcher::Turn::kHardLink, a}, {switcher::Turn::kHardLink, b}});
            text = Run(program, input, out, &status);
            EXPECT_TRUE(swap.Stop()) << "the switcher ended early";
        }
        ASSERT_NE(status, kTimedOut) << text;
        if (status == 0) {
            const std::vector<std::string> kept = Digests(out);
            EXPECT_TRUE(kept == alone[0] || kept == alone[1]) << "the products mix the two files\n" << text;
        } else {
            EXPECT_NE(text.find("the input changed during the run"), std::string::npos) << text;
            EXPECT_TRUE(fs::is_empty(out)) << text;
        }
    }
}

TEST_F(InputSwap, TheGeneratorsLevel2BatchRunReadsOneObservation)
{
    const std::string name = std::string("ARDE_VEXA_L1B_GA_") + kTime + ".he5";
    const Program program{"-L2BAT", "ARDE_VEXA_L1B_GA_20071018030000.he5",
                          [](const std::string& input, const std::string& out) {
                              return std::vector<std::string>{WV_L2GENERATOR, "-L2BAT", "-" + input, "-" + out};
                          }};
    Check(program, File("a/" + name), File("b/" + name));
}

TEST_F(InputSwap, TheGeneratorsLevel3BatchRunReadsOneHour)
{
    ASSERT_NO_FATAL_FAILURE(MakeTheDay());
    const Program program{"-L3BAT", kHour3, [](const std::string& input, const std::string& out) {
                              std::vector<std::string> args{WV_L2GENERATOR,
                                                            "-L3BAT",
                                                            "-" + File("SST_20071018.he5"),
                                                            "-" + File("PAR_20071018.he5"),
                                                            "-" + out,
                                                            "-" + File("daily.ini")};
                              for (int h = 0; h < 8; ++h)
                                  args.push_back("-" + (h == 3 ? input
                                                               : File("day/TRUTH_L2A_GA_200710180" + std::to_string(h) +
                                                                      "0000.he5")));
                              return args;
                          }};
    Check(program, File(std::string("a/") + kHour3), File(std::string("b/") + kHour3));
}

TEST_F(InputSwap, TheDividersBatchFormReadsOneFile)
{
    const Program program{"-batchfile", kHour3, [](const std::string& input, const std::string& out) {
                              return std::vector<std::string>{WV_AREA_DIVIDER, "-batchfile", "-" + input,
                                                              "-" + out + "/area.he5", "-4,4,40,30"};
                          }};
    Check(program, File(std::string("a/") + kHour3), File(std::string("b/") + kHour3));
}

TEST_F(InputSwap, TheWorkbenchsConversionReadsOneFile)
{
    const Program program{"-convert_binary", kHour3, [](const std::string& input, const std::string& out) {
                              return std::vector<std::string>{TALV, "-convert_binary", "-" + input,
                                                              "-" + out + "/bands.bin", "-0,1,2"};
                          }};
    Check(program, File(std::string("a/") + kHour3), File(std::string("b/") + kHour3));
}

}  // namespace
