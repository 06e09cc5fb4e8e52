// WvAreaDivider run unattended as the batch runner runs it: a subprocess
// without a display, on a synthetic level-1B scene. Every divided band must
// equal h5dump's hyperslab of the source; every failure must end the
// program at once with a non-zero status, its reason on standard error and
// no file left behind.
#include "TalvTest/TestSupport.h"
#include "TalvTest/UnreadablePaths.h"
#include "platform/inputfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kWidth = 200, kHeight = 160, kBands = 8;
const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";
const std::string kFields = "/HDFEOS/GRIDS/Image Data/Data Fields/";

std::string BandField(int band) { return kFields + "Band " + std::to_string(band + 1) + " Image Pixel Values"; }

// The files of a folder, all of them: no lock file is left beside a list.
std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class DividerBatchTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        int rc = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--size", std::to_string(kWidth),
                              std::to_string(kHeight)},
                             &rc);
        ASSERT_EQ(rc, 0);
        input_ = Path(kL1B);
    }

    // Runs the divider with no display (after runAs, a command and its
    // arguments to run it with); its exit status (124: it hung), standard
    // error in *messages.
    int Run(const std::vector<std::string>& args, std::string* messages = nullptr,
            const std::vector<std::string>& runAs = {})
    {
        std::string line;
        for (const std::string& a : runAs)
            line += "'" + a + "' ";
        line += std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 '") + WV_AREA_DIVIDER +
                "'";
        for (const std::string& a : args)
            line += " '" + a + "'";
        const std::string out = talvtest::Shell(line + " 2>'" + Path("stderr.txt") + "' >/dev/null; echo $?");
        if (messages)
            *messages = talvtest::ReadText(Path("stderr.txt"));
        std::filesystem::remove(Path("stderr.txt"));
        return std::stoi(out.substr(out.find_last_of('\n') + 1));
    }

    std::string Dump(const std::string& file, const std::string& field, const std::string& extra)
    {
        const std::string bin = Path("dump.bin");
        std::filesystem::remove(bin);
        const std::string rc = talvtest::Shell("h5dump -d '" + field + "' " + extra + " -b LE -o '" + bin + "' '" +
                                               file + "' >/dev/null 2>&1; echo $?");
        EXPECT_EQ(rc, "0") << file << " " << field;
        const std::string bytes = talvtest::Exists(bin) ? talvtest::ReadText(bin) : std::string();
        std::filesystem::remove(bin);
        return bytes;
    }

    // The output holds exactly the bands given, each (right-left+1) x
    // (bottom-top+1) and equal to the source's hyperslab.
    void ExpectDivided(const std::string& output, int left, int top, int right, int bottom,
                       const std::vector<int>& bands)
    {
        SCOPED_TRACE(output);
        const std::string size = "{" + std::to_string(bottom - top + 1) + ", " + std::to_string(right - left + 1) + "}";
        const std::string listing = talvtest::Shell("h5ls -r '" + output + "'");
        for (int band = 0; band < kBands; ++band) {
            const bool wanted = std::find(bands.begin(), bands.end(), band) != bands.end();
            const std::string name = "Band\\ " + std::to_string(band + 1) + "\\ Image\\ Pixel\\ Values Dataset " + size;
            EXPECT_EQ(listing.find(name) != std::string::npos, wanted) << band << "\n" << listing;
            if (!wanted)
                continue;
            const std::string expected =
                Dump(input_, BandField(band),
                     "-s " + std::to_string(top) + "," + std::to_string(left) + " -c " +
                         std::to_string(bottom - top + 1) + "," + std::to_string(right - left + 1));
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(Dump(output, BandField(band), "") == expected) << "band " << band;
        }
    }

    std::string input_;
};

// The batch runner's form: one area of every band, written 101 x 101.
TEST_F(DividerBatchTest, OneAreaEqualsTheSourceHyperslab)
{
    std::string messages;
    ASSERT_EQ(Run({"-batchfile", "-" + input_, "-" + Path("out.he5"), "-0,0,100,100"}, &messages), 0) << messages;
    ExpectDivided(Path("out.he5"), 0, 0, 100, 100, {0, 1, 2, 3, 4, 5, 6, 7});

    // Corners in any order, the last row and column of the image, two bands.
    ASSERT_EQ(Run({"-batchfile", "-" + input_, "-" + Path("edge.he5"),
                   "-" + std::to_string(kWidth - 1) + "," + std::to_string(kHeight - 1) + ",150,100", "-0,3"},
                  &messages),
              0)
        << messages;
    ExpectDivided(Path("edge.he5"), 150, 100, kWidth - 1, kHeight - 1, {0, 3});
}

// A display that is named but does not answer is no matter to a batch run:
// it never connects to one.
TEST_F(DividerBatchTest, ABatchRunNeedsNoDisplay)
{
    const std::string line = std::string("env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999 timeout 60 '") +
                             WV_AREA_DIVIDER + "' -batchfile '-" + input_ + "' '-" + Path("out.he5") +
                             "' -0,0,100,100 >/dev/null 2>'" + Path("stderr.txt") + "'; echo $?";
    ASSERT_EQ(talvtest::Shell(line), "0") << talvtest::ReadText(Path("stderr.txt"));
    ExpectDivided(Path("out.he5"), 0, 0, 100, 100, {0, 1, 2, 3, 4, 5, 6, 7});
}

// A batch list far larger than any (6 GB, sparse) is refused with its size
// before it is read, even with the address space capped at 4 GB.
TEST_F(DividerBatchTest, AListLargerThanAnyIsRefusedWithItsSize)
{
    const std::string list = Path("huge.ini");
    talvtest::WriteText(list, "[BATCH_CONFIG]\nLIST_COUNT=1\n");
    const std::int64_t size = std::int64_t{6} << 30;
    ASSERT_EQ(truncate(list.c_str(), size), 0);
    // The cap, unless the program cannot start under it at all (a sanitizer's shadow memory).
    const std::vector<std::string> cap = {"sh", "-c", "ulimit -v 4194304; exec \"$@\"", "sh"};
    const bool capped = Run({"-batchfile=" + Path("missing.ini")}, nullptr, cap) == 2;
    std::string messages;
    EXPECT_EQ(Run({"-batchfile=" + list}, &messages, capped ? cap : std::vector<std::string>{}), 2)
        << messages;
    EXPECT_NE(messages.find("batch list refused: " + list + " is " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(platform::limits::kProfileBytes)),
              std::string::npos)
        << messages;
    EXPECT_EQ(std::filesystem::file_size(list), static_cast<std::uintmax_t>(size));
}

// A list of two entries runs both, in order, each with its own area and
// bands; the list file is read, never rewritten.
TEST_F(DividerBatchTest, ListOfTwoEntriesRunsBoth)
{
    const std::string list = Path("List With Case.ini");
    const std::string text = "[FILE_INFO]\nTITLE=WvAreaDividor\n[BATCH_CONFIG]\nLIST_COUNT=2\n"
                             "[BATCH_0]\nOPENFILE=" + input_ + "\nSAVEFILE=" + Path("first.he5") +
                             "\nAREA=30,20,130,120\nBAND=-1\n"
                             "[BATCH_1]\nOPENFILE=" + input_ + "\nSAVEFILE=" + Path("second.he5") +
                             "\nAREA=10,5,59,44\nBAND=1,6\n";
    talvtest::WriteText(list, text);
    std::string messages;
    ASSERT_EQ(Run({"-batchfile=" + list}, &messages), 0) << messages;
    ExpectDivided(Path("first.he5"), 30, 20, 130, 120, {0, 1, 2, 3, 4, 5, 6, 7});
    ExpectDivided(Path("second.he5"), 10, 5, 59, 44, {1, 6});
    EXPECT_EQ(talvtest::ReadText(list), text);
}

// A list longer than the inputs a process can hold at once runs whole:
// each entry lets go of its input when it is done.
TEST_F(DividerBatchTest, AListOfMoreEntriesThanHeldInputsRunsWhole)
{
    constexpr int kEntries = 70;
    std::string text = "[FILE_INFO]\nTITLE=WvAreaDividor\n[BATCH_CONFIG]\nLIST_COUNT=" + std::to_string(kEntries) + "\n";
    for (int i = 0; i < kEntries; ++i) {
        // A name of its own for each entry's input.
        const std::string name = Path("scene" + std::to_string(i) + ".he5");
        std::filesystem::create_hard_link(input_, name);
        text += "[BATCH_" + std::to_string(i) + "]\nOPENFILE=" + name + "\nSAVEFILE=" +
                Path("part" + std::to_string(i) + ".he5") + "\nAREA=0,0,9,9\nBAND=2\n";
    }
    const std::string list = Path("long.ini");
    talvtest::WriteText(list, text);
    std::string messages;
    ASSERT_EQ(Run({"-batchfile=" + list}, &messages), 0) << messages;
    ExpectDivided(Path("part0.he5"), 0, 0, 9, 9, {2});
    ExpectDivided(Path("part" + std::to_string(kEntries - 1) + ".he5"), 0, 0, 9, 9, {2});
}

// A list is one of the run's inputs: an entry that names it (however
// spelled) as its output is refused and the list keeps every byte.
TEST_F(DividerBatchTest, AnEntryNeverReplacesItsList)
{
    std::filesystem::create_directory(Path("sub"));
    for (const std::string& save : {Path("list.ini"), Path("sub/../list.ini"), Path("./list.ini")}) {
        SCOPED_TRACE(save);
        const std::string text = "[FILE_INFO]\nTITLE=WvAreaDividor\n[BATCH_CONFIG]\nLIST_COUNT=1\n"
                                 "[BATCH_0]\nOPENFILE=" + input_ + "\nSAVEFILE=" + save +
                                 "\nAREA=0,0,31,31\nBAND=-1\n";
        talvtest::WriteText(Path("list.ini"), text);
        std::string messages;
        EXPECT_EQ(Run({"-batchfile=" + Path("list.ini")}, &messages), 1) << messages;
        EXPECT_NE(messages.find("The output file is one of the input files"), std::string::npos) << messages;
        EXPECT_EQ(talvtest::ReadText(Path("list.ini")), text);
    }
}

// Each failure ends the run with a non-zero status and its reason, leaves
// the folder as it was (no output, no temporary file) and never waits for
// a user.
TEST_F(DividerBatchTest, FailuresExitNonZeroAndLeaveNoFile)
{
    std::filesystem::create_directory(Path("sub"));
    const std::string out = Path("out.he5");
    const std::string twoEntries = Path("two.ini");
    talvtest::WriteText(twoEntries, "[FILE_INFO]\nTITLE=x\n[BATCH_CONFIG]\nLIST_COUNT=2\n"
                                    "[BATCH_0]\nOPENFILE=" + input_ + "\nSAVEFILE=" + Path("sub/first.he5") +
                                    "\nAREA=0,0,10,10\n"
                                    "[BATCH_1]\nOPENFILE=" + Path("gone.he5") + "\nSAVEFILE=" + out +
                                    "\nAREA=0,0,10,10\n");
    talvtest::WriteText(Path("sub/empty.ini"), "[FILE_INFO]\nTITLE=x\n[BATCH_CONFIG]\nLIST_COUNT=0\n");
    // Two entries of one list written to one file: the second would replace
    // the first, so neither runs.
    const std::string sameTwice = Path("same.ini");
    talvtest::WriteText(sameTwice, "[FILE_INFO]\nTITLE=x\n[BATCH_CONFIG]\nLIST_COUNT=2\n"
                                   "[BATCH_0]\nOPENFILE=" + input_ + "\nSAVEFILE=" + Path("sub/first.he5") +
                                   "\nAREA=0,0,10,10\n"
                                   "[BATCH_1]\nOPENFILE=" + input_ + "\nSAVEFILE=" + Path("sub/../sub/first.he5") +
                                   "\nAREA=5,5,15,15\n");
    // A later entry written onto an earlier one's input: the run would
    // change a file it reads, so nothing runs.
    std::filesystem::copy_file(input_, Path("sub/scene.he5"));
    const std::string ontoInput = Path("onto.ini");
    talvtest::WriteText(ontoInput, "[FILE_INFO]\nTITLE=x\n[BATCH_CONFIG]\nLIST_COUNT=2\n"
                                   "[BATCH_0]\nOPENFILE=" + Path("sub/scene.he5") + "\nSAVEFILE=" +
                                   Path("sub/first.he5") + "\nAREA=0,0,10,10\n"
                                   "[BATCH_1]\nOPENFILE=" + input_ + "\nSAVEFILE=" + Path("sub/scene.he5") +
                                   "\nAREA=5,5,15,15\n");
    const std::string area = "-0,0,100,100";
    // A pipe given as the list is refused at once, never waited on.
    ASSERT_EQ(mkfifo(Path("pipe.ini").c_str(), 0600), 0);
    const std::string notRegular = Path("pipe.ini") + " is not a regular file";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* reason;  // a piece of standard error
    };
    const Case cases[] = {
        {{"-batchfile", "-" + Path("missing.he5"), "-" + out, area}, 1, "cannot open"},
        {{"-batchfile", "-" + Path("stderr.txt"), "-" + out, area}, 1, "cannot open"},
        {{"-batchfile", "-" + input_, "-" + out, "-0,0," + std::to_string(kWidth) + ",100"}, 1,
         "Please check [1]th divide area information."},
        {{"-batchfile", "-" + input_, "-" + out, "--1,0,100,100"}, 1, "Please check [1]th divide area information."},
        {{"-batchfile", "-" + input_, "-" + out, "-0,0,100"}, 2, "not four integers"},
        {{"-batchfile", "-" + input_, "-" + out, "-0,0,x,100"}, 2, "not four integers"},
        {{"-batchfile", "-" + input_, "-" + out, area, "-9"}, 1, "Check Band"},
        {{"-batchfile", "-" + input_, "-" + Path("nowhere/out.he5"), area}, 1, "Divide Failed"},
        {{"-batchfile", "-" + input_, "-" + Path("sub/empty.ini/out.he5"), area}, 1, "Divide Failed"},
        {{"-batchfile", "-" + input_, "-" + out}, 2, "usage"},
        {{"-batchfile=" + Path("no list.ini")}, 2, "batch list not found"},
        {{"-batchfile=" + Path("pipe.ini")}, 2, notRegular.c_str()},
        {{"-batchfile=" + Path("sub/empty.ini")}, 2, "names no entry"},
        {{"-batchfile=" + twoEntries}, 1, "batch entry 2 of 2: cannot open"},
        {{"-batchfile=" + sameTwice}, 2, "Two outputs of this run are one file"},
        {{"-batchfile=" + ontoInput}, 1, "The output file is one of the input files"},
    };
    const std::set<std::string> before = Listing(Dir().string());
    const std::set<std::string> subBefore = Listing(Path("sub"));
    const std::string sceneSum = talvtest::Shell("sha256sum < '" + Path("sub/scene.he5") + "'");
    for (const Case& c : cases) {
        std::string described;
        for (const std::string& a : c.args)
            described += a + " ";
        SCOPED_TRACE(described);
        std::string messages;
        EXPECT_EQ(Run(c.args, &messages), c.status) << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        EXPECT_EQ(Listing(Dir().string()), before);
        // A list's entries are put in place together: the first entry's
        // file is not there when the second failed.
        EXPECT_EQ(Listing(Path("sub")), subBefore);
        EXPECT_EQ(talvtest::Shell("sha256sum < '" + Path("sub/scene.he5") + "'"), sceneSum);
    }
}

// Real products at every entry's output: a list whose last entry fails
// (its input is gone, or its area leaves the scene) exits 1 and leaves
// every product byte for byte and nothing beside them; the same list with
// a good last entry replaces them all.
TEST_F(DividerBatchTest, AFailedListKeepsEveryFileItWouldReplace)
{
    std::filesystem::create_directory(Path("out"));
    const std::vector<std::string> outputs = {Path("out/a.he5"), Path("out/b.he5"), Path("out/c.he5")};
    const auto list = [&](const std::string& lastInput, const std::string& lastArea) {
        std::string text = "[FILE_INFO]\nTITLE=x\n[BATCH_CONFIG]\nLIST_COUNT=3\n";
        for (size_t i = 0; i < outputs.size(); ++i)
            text += "[BATCH_" + std::to_string(i) + "]\nOPENFILE=" + (i == 2 ? lastInput : input_) +
                    "\nSAVEFILE=" + outputs[i] + "\nAREA=" + (i == 2 ? lastArea : "0,0,20,20") + "\nBAND=0\n";
        talvtest::WriteText(Path("list.ini"), text);
        std::string messages;
        const int status = Run({"-batchfile=" + Path("list.ini")}, &messages);
        return std::make_pair(status, messages);
    };
    const auto sum = [](const std::string& path) { return talvtest::Shell("sha256sum < '" + path + "'"); };
    std::vector<std::string> before;
    for (const std::string& output : outputs) {
        std::filesystem::copy_file(input_, output);
        before.push_back(sum(output));
    }
    const std::set<std::string> names = Listing(Path("out"));
    const struct {
        const char* what;
        std::string input, area, reason;
    } cases[] = {
        {"the last input is gone", Path("gone.he5"), "0,0,20,20", "batch entry 3 of 3: cannot open"},
        {"the last area leaves the scene", input_, "0,0," + std::to_string(kWidth) + ",20", "batch entry 3 of 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, messages] = list(c.input, c.area);
        EXPECT_EQ(status, 1) << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        for (size_t i = 0; i < outputs.size(); ++i)
            EXPECT_EQ(sum(outputs[i]), before[i]) << outputs[i];
        EXPECT_EQ(Listing(Path("out")), names);
    }
    const auto [status, messages] = list(input_, "10,10,30,30");
    ASSERT_EQ(status, 0) << messages;
    EXPECT_EQ(Listing(Path("out")), names);
    ExpectDivided(outputs[0], 0, 0, 20, 20, {0});
    ExpectDivided(outputs[2], 10, 10, 30, 30, {0});
}

// A product no file can be read at ends the batch with the system's reason.
TEST_F(DividerBatchTest, AnInputThatCannotBeReadIsNamedWithItsReason)
{
    const std::string out = Path("out.he5");
    for (const talvtest::UnreadablePath& p : talvtest::UnreadablePaths(Path("bad"), input_)) {
        SCOPED_TRACE(p.what);
        std::string messages;
        EXPECT_EQ(Run({"-batchfile", "-" + p.path, "-" + out, "-0,0,10,10"}, &messages, p.runAs), 1);
        EXPECT_NE(messages.find("cannot open " + p.path), std::string::npos) << messages;
        EXPECT_NE(messages.find(p.reason), std::string::npos) << messages;
        EXPECT_FALSE(talvtest::Exists(out));
    }
}

}  // namespace

namespace {

// A full disk (a small tmpfs of a user namespace of its own): the division
// fails with exit 1, never a signal, names the file and the system's reason,
// and leaves no file.
TEST_F(DividerBatchTest, AFullDiskSaysWhatAndWhy)
{
    if (talvtest::Shell("unshare -rm true >/dev/null 2>&1; echo $?") != "0")
        GTEST_SKIP() << "no user namespace to mount a small tmpfs in";
    const std::string disk = Path("disk");
    std::filesystem::create_directory(disk);
    const std::string out = disk + "/out.he5";
    const std::string line = "unshare -rm sh -c \"mount -t tmpfs -o size=300k tmpfs '" + disk +
                             "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 '" +
                             WV_AREA_DIVIDER + "' -batchfile '-" + input_ + "' '-" + out +
                             "' -0,0,199,159 2>'" + Path("stderr.txt") + "' >/dev/null; echo \\$?; ls -A '" +
                             disk + "'\"";
    const std::string result = talvtest::Shell(line);
    const std::string messages = talvtest::ReadText(Path("stderr.txt"));
    EXPECT_EQ(result, "1") << "exit status, then what the disk held\n" << messages;
    EXPECT_NE(messages.find("Divide Failed."), std::string::npos) << messages;
    EXPECT_NE(messages.find(out + ": "), std::string::npos) << messages;
    EXPECT_NE(messages.find("No space left on device"), std::string::npos) << messages;
    // The summary a caller reads names the reason; a band's number stays
    // with its file, never glued to the reason.
    EXPECT_NE(messages.find("areas could not be divided: " + out), std::string::npos) << messages;
    EXPECT_EQ(messages.find("No space left on device_"), std::string::npos) << messages;
}

}  // namespace
