// TALV's unattended conversions run as the batch runner runs them: as a
// subprocess on a synthetic observation, without a display.
#include "TalvTest/TestSupport.h"
#include "TalvTest/UnreadablePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kCommandLineL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";
const char* const kBandField = "/HDFEOS/GRIDS/Image Data/Data Fields/";

class WorkbenchCommandLineTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // TALV keeps its daily log in the current folder when no other is
        // set: this test's, not wherever the tests were started.
        m_started = std::filesystem::current_path();
        std::filesystem::current_path(Dir());
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--size", "16", "12"}, &rc_);
        ASSERT_EQ(rc_, 0);
        input_ = Path(kCommandLineL1B);
    }
    void TearDown() override { std::filesystem::current_path(m_started); }

    // The planted longitude or latitude of a pixel, read with h5dump.
    std::string Truth(const char* field, int column, int row)
    {
        const std::string text = talvtest::Shell("h5dump -d '" + std::string(kBandField) + field +
                                                 " Image Pixel Values' -s " + std::to_string(row) + "," +
                                                 std::to_string(column) + " -c 1,1 " + Path("TRUTH_L2P_GA_20071018030000.he5") +
                                                 " | sed -n 's/^ *([0-9]*,[0-9]*): //p'");
        return text;
    }

    // Runs TALV (after runAs, a command and its arguments to run it with);
    // the exit code, with standard error in *messages.
    int Run(const std::vector<std::string>& args, std::string* messages = nullptr,
            const std::vector<std::string>& runAs = {})
    {
        std::string line;
        for (const std::string& a : runAs)
            line += "'" + a + "' ";
        line += std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + TALV + "'";
        for (const std::string& a : args)
            line += " '" + a + "'";
        const std::string out = talvtest::Shell(line + " 2>" + Path("stderr.txt") + "; echo $?");
        if (messages)
            *messages = talvtest::ReadText(Path("stderr.txt"));
        return std::stoi(out.substr(out.find_last_of('\n') + 1));
    }

    std::string Check(int left, int top, int width, int height)
    {
        std::string problems;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(OBSERVATION_CHECK),
                                          {Path("obs.txt"), input_, std::to_string(left), std::to_string(top),
                                           std::to_string(width), std::to_string(height)},
                                          &problems),
                  0);
        return problems;
    }

    int rc_ = -1;
    std::string input_;
    std::filesystem::path m_started;
};

// A window around the planted coordinates of pixel (5, 4): the grids equal
// the product's hyperslab, the statistics NumPy's; a second run appends
// only its band blocks.
TEST_F(WorkbenchCommandLineTest, ObservationFileHoldsTheWindowAndAppends)
{
    const std::string point = "-" + Truth("Longitude", 5, 4) + "," + Truth("Latitude", 5, 4);
    std::string messages;
    ASSERT_EQ(Run({"-convert_observation", "-" + input_, "-" + Path("obs.txt"), "-0,7", point, "-4,3"}, &messages), 0)
        << messages;
    // An even width starts two columns left of the point.
    EXPECT_EQ(Check(3, 3, 4, 3), "");
    const std::string first = talvtest::ReadText(Path("obs.txt"));
    EXPECT_EQ(first.rfind("Date:20071018030000\n\nlongitude=", 0), 0u) << first;

    // Capitals, the default 3x3 window, every image ("-1"), appended.
    ASSERT_EQ(Run({"-CONVERT_OBSERVATION", "-" + input_, "-" + Path("obs.txt"), "--1", point}), 0);
    const std::string both = talvtest::ReadText(Path("obs.txt"));
    EXPECT_EQ(both.rfind(first, 0), 0u);
    size_t blocks = 0, dates = 0;
    for (size_t at = both.find("band="); at != std::string::npos; at = both.find("band=", at + 1))
        ++blocks;
    for (size_t at = both.find("Date:"); at != std::string::npos; at = both.find("Date:", at + 1))
        ++dates;
    EXPECT_EQ(blocks, 2u + 8u);
    EXPECT_EQ(dates, 1u);
}

// Runs onto one observation-point file at once, as the batch runner starts
// them: each appends its band block and none is lost, round after round;
// the file has one header.
TEST_F(WorkbenchCommandLineTest, ObservationAppendsAtOnceLoseNoBlock)
{
    const std::string point = "-" + Truth("Longitude", 5, 4) + "," + Truth("Latitude", 5, 4);
    constexpr int kRuns = 3, kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string file = Path("obs" + std::to_string(round) + ".txt");
        std::string line;
        for (int band = 0; band < kRuns; ++band)
            line += std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + TALV +
                    "' -convert_observation '-" + input_ + "' '-" + file + "' -" + std::to_string(band) + " '" +
                    point + "' 2>>'" + Path("stderr.txt") + "' || echo failed & ";
        ASSERT_EQ(talvtest::Shell(line + "wait"), "") << talvtest::ReadText(Path("stderr.txt"));
        const std::string text = talvtest::ReadText(file);
        const auto count = [&](const std::string& what) {
            size_t n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("Date:"), 1u);
        ASSERT_EQ(count("band="), static_cast<size_t>(kRuns)) << text;
        EXPECT_EQ(count("Min   Max Avg SD"), static_cast<size_t>(kRuns));
    }
}

// An existing file is appended to only when it is an observation-point
// file: a product or someone's own text is left byte for byte; a full disk
// says the system's reason and leaves the earlier file whole and alone.
TEST_F(WorkbenchCommandLineTest, ObservationAppendsOnlyToAnObservationFile)
{
    const std::string point = "-" + Truth("Longitude", 5, 4) + "," + Truth("Latitude", 5, 4);
    const auto sum = [](const std::string& path) { return talvtest::Shell("sha256sum < '" + path + "'"); };
    talvtest::Shell("cp '" + input_ + "' '" + Path("other.he5") + "'");
    talvtest::WriteText(Path("notes.txt"), "Date: the day we met\nsomeone's own notes\n");
    for (const char* name : {"other.he5", "notes.txt"}) {
        const std::string before = sum(Path(name));
        std::string messages;
        EXPECT_EQ(Run({"-convert_observation", "-" + input_, "-" + Path(name), "-0", point}, &messages), 1) << name;
        EXPECT_NE(messages.find("is not an observation-point file"), std::string::npos) << messages;
        EXPECT_EQ(sum(Path(name)), before) << name;
    }

    if (talvtest::Shell("unshare -m true >/dev/null 2>&1; echo $?") != "0")
        GTEST_SKIP() << "no mount namespace to mount a small tmpfs in";
    const std::string disk = Path("disk");
    std::filesystem::create_directory(disk);
    // The earlier file, then a filler that leaves no room for the appended copy.
    const std::string line =
        "unshare -m sh -c \"mount -t tmpfs -o size=64k tmpfs '" + disk + "' || exit 99; cd '" + disk + "'; " +
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + TALV + "' -convert_observation '-" + input_ +
        "' -obs.txt -0 '" + point + "' || exit 98; sha256sum < obs.txt; " +
        "dd if=/dev/zero of=filler bs=4k 2>/dev/null; " +
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + TALV + "' -convert_observation '-" + input_ +
        "' -obs.txt --1 '" + point + "' 2>'" + Path("stderr.txt") + "'; echo \\$?; sha256sum < obs.txt; " +
        "ls -A | grep -v '\\.lock$'\"";
    const std::string result = talvtest::Shell(line);
    const std::string messages = talvtest::ReadText(Path("stderr.txt"));
    std::istringstream lines(result);
    std::string before, status, after, listing, name;
    std::getline(lines, before);
    std::getline(lines, status);
    std::getline(lines, after);
    while (std::getline(lines, name))
        listing += name + " ";
    EXPECT_EQ(status, "1") << result << messages;
    EXPECT_EQ(after, before) << result;
    EXPECT_EQ(listing, "filler obs.txt ") << result;
    EXPECT_NE(messages.find("No space left on device"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("File exception"), std::string::npos) << messages;
}

// Each conversion of the File menu, unattended, read back by an
// independent reader: Python's parsing, NumPy, GDAL, PIL.
TEST_F(WorkbenchCommandLineTest, ConversionsWriteWhatTheProductHolds)
{
    struct Case {
        const char* mode;
        std::vector<std::string> args;  // after the input file
        std::vector<std::string> check;  // the checker's arguments after the file written
    };
    const Case cases[] = {
        {"text", {"-convert_TEXT", "-" + Path("out.txt"), "-0,7", "-;"}, {Path("out.txt"), input_, "0,7", ";"}},
        {"binary", {"-convert_binary", "-" + Path("out.bin"), "-2,5,1"}, {Path("out.bin"), input_, "2,5,1"}},
        {"envi", {"-convert_envi", "-" + Path("out.img"), "--1"}, {Path("out.img"), input_, "-1"}},
        {"image", {"-convert_image", "-" + Path("out.png"), "-6"}, {Path("out.png"), input_, "6"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{c.args[0], "-" + input_};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        std::string messages;
        ASSERT_EQ(Run(args, &messages), 0) << c.mode << ": " << messages;
        std::vector<std::string> check{c.mode};
        check.insert(check.end(), c.check.begin(), c.check.end());
        std::string problems;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(CONVERSION_CHECK), check, &problems), 0);
        EXPECT_EQ(problems, "") << c.mode;
    }
}

// A display that is named but does not answer is no matter to a
// conversion: it never connects to one.
TEST_F(WorkbenchCommandLineTest, ConversionsNeedNoDisplay)
{
    for (const char* mode : {"-convert_envi", "-convert_image", "-convert_binary"}) {
        const std::string out = Path(std::string("out") + mode);
        const std::string line = std::string("env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999 timeout 60 '") +
                                 TALV + "' " + mode + " '-" + input_ + "' '-" + out + "' -0";
        const std::string status = talvtest::Shell(line + " >/dev/null 2>'" + Path("stderr.txt") + "'; echo $?");
        EXPECT_EQ(status, "0") << mode << ": " << talvtest::ReadText(Path("stderr.txt"));
        EXPECT_TRUE(talvtest::Exists(out)) << mode;
    }
}

// The number of the move onto target among the renames and links of the
// thread that makes it, in an export run under strace; 0 when none.
int MoveNumber(const std::string& talv, const std::vector<std::string>& args, const std::string& target,
               const std::string& log)
{
    std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM strace -f -o '" + log +
                       "' -e trace=rename,renameat,renameat2,link,linkat '" + talv + "'";
    for (const std::string& a : args)
        line += " '" + a + "'";
    talvtest::Shell(line + " >/dev/null 2>&1");
    std::map<std::string, int> counts;
    std::istringstream calls(talvtest::ReadText(log));
    for (std::string call; std::getline(calls, call);) {
        const std::string tid = call.substr(0, call.find(' '));
        if (call.find("rename") == std::string::npos && call.find("link") == std::string::npos)
            continue;
        const int number = ++counts[tid];
        if (call.find(", \"" + target + "\"") != std::string::npos)
            return number;
    }
    return 0;
}

// An export killed between the moves of its files (strace stops it at the
// named one) leaves a set that the next write in the folder completes:
// never new data under an earlier export's header, never images of two
// exports side by side.
TEST_F(WorkbenchCommandLineTest, AnExportKilledBetweenItsFilesLeavesAWholeSet)
{
    if (talvtest::Shell("strace -o /dev/null true >/dev/null 2>&1; echo $?") != "0")
        GTEST_SKIP() << "strace cannot trace here";
    struct Case {
        const char* mode;
        std::vector<std::string> before;  // an earlier export into the same place
        std::vector<std::string> planted;  // files of an earlier export, planted
        std::vector<std::string> args;
        std::string killAt;
        std::vector<std::vector<std::string>> checks;  // the checker's arguments after the mode
    };
    const Case cases[] = {
        {"envi", {"-convert_envi", "-" + input_, "-" + Path("out.img"), "-0"},
         {}, {"-convert_envi", "-" + input_, "-" + Path("out.img"), "--1"}, Path("out.img.hdr"),
         {{Path("out.img"), input_, "-1"}}},
        {"image", {}, {Path("out_4.png"), Path("out_2.png"), Path("out_3.png")},
         {"-convert_image", "-" + input_, "-" + Path("out.png"), "-4,2,3"}, Path("out_3.png"),
         {{Path("out_4.png"), input_, "4"}, {Path("out_2.png"), input_, "2"}, {Path("out_3.png"), input_, "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Counted on a run like the killed one: its settings already made.
        if (!c.before.empty()) {
            ASSERT_EQ(Run(c.before), 0);
        }
        const int move = MoveNumber(TALV, c.args, c.killAt, Path("calls.txt"));
        ASSERT_GT(move, 0);
        if (!c.before.empty()) {
            ASSERT_EQ(Run(c.before), 0);
        }
        for (const std::string& path : c.planted)
            talvtest::WriteText(path, "an earlier picture");
        std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM strace -f -o /dev/null -e "
                           "trace=rename,renameat,renameat2,link,linkat -e inject=rename,renameat,renameat2,link,"
                           "linkat:signal=SIGKILL:when=" + std::to_string(move) + " '" + std::string(TALV) + "'";
        for (const std::string& a : c.args)
            line += " '" + a + "'";
        EXPECT_EQ(talvtest::Shell(line + " >/dev/null 2>&1; echo $?"), "137");
        // The next writer in the folder settles the set first.
        ASSERT_EQ(Run({"-convert_binary", "-" + input_, "-" + Path("other.bin"), "-0"}), 0);
        for (const auto& check : c.checks) {
            std::vector<std::string> args{c.mode};
            args.insert(args.end(), check.begin(), check.end());
            std::string problems;
            EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(CONVERSION_CHECK), args, &problems), 0);
            EXPECT_EQ(problems, "") << check[0];
        }
    }
}

// Whatever goes wrong ends the run with a non-zero status and a message,
// and writes nothing.
TEST_F(WorkbenchCommandLineTest, FailuresExitNonZeroWithAMessage)
{
    const std::string out = "-" + Path("obs.txt");
    const std::string point = "-" + Truth("Longitude", 5, 4) + "," + Truth("Latitude", 5, 4);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"missing input", {"-convert_observation", "-" + Path("none.he5"), out, "-0", point}, 1},
        {"point outside the image", {"-convert_observation", "-" + input_, out, "-0", "-100.0,-10.0"}, 1},
        {"one argument too few", {"-convert_observation", "-" + input_, out, "-0"}, 2},
        {"one argument too many", {"-convert_observation", "-" + input_, out, "-0", point, "-3,3", "-x"}, 2},
        {"unknown switch", {"-convert_nothing", "-" + input_}, 2},
        {"window of no pixels", {"-convert_observation", "-" + input_, out, "-0", point, "-0,3"}, 2},
        {"window beyond the grid", {"-convert_observation", "-" + input_, out, "-0", point, "-100000,3"}, 2},
        {"empty band list", {"-convert_observation", "-" + input_, out, "-", point}, 2},
        {"image the file lacks", {"-convert_binary", "-" + input_, out, "-0,8"}, 1},
        {"separator inside numbers", {"-convert_text", "-" + input_, out, "-0", "--"}, 1},
        {"conversion of a missing file", {"-convert_envi", "-" + Path("none.he5"), out, "-0"}, 1},
        {"text switch without its separator", {"-convert_text", "-" + input_, out, "-0"}, 2},
    };
    for (const Case& c : cases) {
        std::string messages;
        EXPECT_EQ(Run(c.args, &messages), c.status) << c.what;
        EXPECT_NE(messages, "") << c.what;
        EXPECT_FALSE(talvtest::Exists(Path("obs.txt"))) << c.what;
    }
}

// An input no product can be read at is refused with the system's reason;
// a file put in its place between the check and the reading is never read.
TEST_F(WorkbenchCommandLineTest, AnInputThatCannotBeReadIsNamedWithItsReason)
{
    const std::string out = Path("out.img");
    for (const talvtest::UnreadablePath& p : talvtest::UnreadablePaths(Path("bad"), input_)) {
        SCOPED_TRACE(p.what);
        std::string messages;
        EXPECT_EQ(Run({"-convert_envi", "-" + p.path, "-" + out, "-0"}, &messages, p.runAs), 1);
        EXPECT_NE(messages.find(p.path), std::string::npos) << messages;
        EXPECT_NE(messages.find(p.reason), std::string::npos) << messages;
        EXPECT_FALSE(talvtest::Exists(out));
    }

    // The check and the first reading pass the product; an empty file
    // takes its place before the second, and the run goes on with the
    // product it checked.
    const std::string reference = Path("reference.img");
    ASSERT_EQ(Run({"-convert_envi", "-" + input_, "-" + reference, "-0"}), 0);
    const std::string swapped = Path("swapped.he5"), incoming = Path("incoming.he5");
    std::filesystem::copy_file(input_, swapped);
    talvtest::WriteText(incoming, "");
    std::string messages;
    EXPECT_EQ(Run({"-convert_envi", "-" + swapped, "-" + out, "-0"}, &messages,
                  {"env", std::string("LD_PRELOAD=") + SWAP_ON_OPEN, "TALV_SWAP_FROM=" + incoming, "TALV_SWAP_TO=" + swapped,
                   "TALV_SWAP_AT=2"}),
              0)
        << messages;
    EXPECT_FALSE(talvtest::Exists(incoming)) << "the swap did not happen";
    EXPECT_EQ(talvtest::ReadText(out), talvtest::ReadText(reference));
}

// A product cut short is named once, with how much of it is there.
TEST_F(WorkbenchCommandLineTest, ATruncatedInputIsToldCutShortOnce)
{
    const std::string whole = talvtest::ReadText(input_), cut = Path("cut.he5"), out = Path("out.img");
    talvtest::WriteText(cut, whole.substr(0, whole.size() / 2));
    std::string messages;
    EXPECT_EQ(Run({"-convert_envi", "-" + cut, "-" + out, "-0"}, &messages), 1);
    EXPECT_NE(messages.find("Cannot open " + cut + ": the HDF5 file is cut short: " +
                            std::to_string(whole.size() / 2) + " of its " + std::to_string(whole.size()) + " bytes"),
              std::string::npos)
        << messages;
    std::size_t named = 0;
    for (std::size_t at = messages.find("Cannot open " + cut); at != std::string::npos;
         at = messages.find("Cannot open " + cut, at + 1))
        ++named;
    EXPECT_EQ(named, 1u) << messages;
    EXPECT_FALSE(talvtest::Exists(out));
}

// An empty file put in the product's place at each of its opens in turn:
// the run reads the product it took, its bands too, and writes what that
// holds.
TEST_F(WorkbenchCommandLineTest, AFilePutInTheProductsPlaceAtAnyOpenIsNeverRead)
{
    const std::string swapped = Path("swapped.he5"), incoming = Path("incoming.he5"), out = Path("out.img");
    const std::string reference = Path("reference.img");
    ASSERT_EQ(Run({"-convert_envi", "-" + input_, "-" + reference, "-0"}), 0);
    int swaps = 0;
    for (int at = 1; at <= 8; ++at) {
        SCOPED_TRACE(at);
        std::filesystem::copy_file(input_, swapped, std::filesystem::copy_options::overwrite_existing);
        talvtest::WriteText(incoming, "");
        std::string messages;
        const int status = Run({"-convert_envi", "-" + swapped, "-" + out, "-0"}, &messages,
                               {"env", std::string("LD_PRELOAD=") + SWAP_ON_OPEN, "TALV_SWAP_FROM=" + incoming,
                                "TALV_SWAP_TO=" + swapped, "TALV_SWAP_AT=" + std::to_string(at)});
        swaps += !talvtest::Exists(incoming);
        EXPECT_EQ(status, 0) << messages;
        EXPECT_EQ(talvtest::ReadText(out), talvtest::ReadText(reference));
    }
    EXPECT_GE(swaps, 2) << "no swap came between the opening and a band's reading";
}

}  // namespace
