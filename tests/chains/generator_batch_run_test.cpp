// Level-2 batch runs of the generator as a user starts them: the machine
// readied by MakeGeneratorSetup (its schedule of chosen works too), a
// synthetic observation, then WvL2Generator -L2BAT as a subprocess. An
// observation missing a radiance comes out masked and fill where it is
// missing (files read back with h5py); a schedule whose works cannot all
// run says which did not and what they wait for, and leaves no work file.
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTime = "20071018030000";

std::string Name(const char* level) { return std::string("ARDE_VEXA_") + level + "_GA_" + kTime + ".he5"; }

std::set<std::string> Files(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The run's last line without its time.
std::string Outcome(const std::string& text)
{
    const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of("\t\n") + 1);
}

class GeneratorBatchRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-batch-");
        int status = -1;
        const std::string made =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("l1b"), "--aux", Path("aux"), "--time", kTime,
                                  "--start", "2300", "2900", "--size", "96", "300"},
                                 &status);
        ASSERT_EQ(status, 0) << made;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string Path(const std::string& name) { return s_dir->Path() + "/" + name; }
    static std::string L1B() { return Path("l1b/" + Name("L1B")); }

    // The setup as the README gives it, with a schedule of the works when
    // any are given; the land mask of the observation's window stays.
    static void Setup(const std::string& schedule = "", const std::string& works = "")
    {
        std::vector<std::string> args{MAKE_GENERATOR_SETUP, "--aux", Path("aux"), "--config", Path("config"),
                                      "--log", Path("log")};
        if (!schedule.empty())
            args.insert(args.end(), {"--schedule", schedule, "--works", works});
        int status = -1;
        const std::string text = talvtest::RunProgram(args, &status);
        ASSERT_EQ(status, 0) << text;
    }
    // Standard output and error together, as a user sees them.
    static std::string Generate(std::vector<std::string> args, int* status)
    {
        args.insert(args.begin(), {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "sh", "-c",
                                   "exec \"$0\" \"$@\" 2>&1", WV_L2GENERATOR, "-L2BAT"});
        return talvtest::RunProgram(args, status);
    }

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* GeneratorBatchRun::s_dir = nullptr;

// Band 8 at its fill value on rows 200-209: those pixels carry the mask's
// bit 0 in the level-2 files (the L2B is the run's work file) and fill in
// every product made from the corrected radiances; everything else is what
// the whole observation gives. (The dust step, which retrieves over blocks
// of pixels with a mask of its own, is left out.)
TEST_F(GeneratorBatchRun, AMissingRadianceIsMaskedAndFillInEveryProduct)
{
    const std::string schedule = Path("schedule-without-dust.ini");
    Setup(schedule, "0,1,2,3,4,5,6,7,8,9,10,11,13,14");
    const std::string missing = Path("missing");
    fs::create_directories(missing);
    fs::copy_file(L1B(), missing + "/" + Name("L1B"));
    ASSERT_EQ(talvtest::RunPython(MISSING_RADIANCE_CHECK,
                                  {"--blank", missing + "/" + Name("L1B"), "7", "200", "210"}),
              0);
    std::vector<std::string> files;
    for (const char* run : {"whole", "lacking"}) {
        const std::string out = Path(std::string("out-") + run);
        fs::create_directories(out);
        int status = -1;
        const std::string text =
            Generate({run == std::string("whole") ? L1B() : missing + "/" + Name("L1B"), out, schedule}, &status);
        ASSERT_EQ(status, 0) << text;
        ASSERT_EQ(Outcome(text), "Run succeeded: the products are in " + out) << text;
        for (const char* level : {"L2A", "L2C", "L2P"})
            files.push_back(out + "/" + Name(level));
    }
    std::vector<std::string> args{Path("check.txt"), "200", "210"};
    for (int level = 0; level < 3; ++level)
        args.insert(args.end(), {files[level], files[level + 3]});
    EXPECT_EQ(talvtest::RunPython(MISSING_RADIANCE_CHECK, args), 0) << talvtest::ReadText(Path("check.txt"));
}

// A schedule of works that wait for works it does not list runs what it
// can; its log and last line name every listed work that did not run and
// what it waits for, and no run leaves its L2B work file.
TEST_F(GeneratorBatchRun, WorksThatCannotRunAreNamedAndTheWorkFileGoes)
{
    Setup();
    const struct {
        const char* works;
        std::vector<std::string> notRun;  // the log's lines
        std::string last;                 // the last line up to the output folder
    } cases[] = {
        {"7,14",
         {"Not Run: CHL waits for RRS (not in the schedule)", "Not Run: PROUCT_MERGE waits for CHL (did not run)"},
         "Run ended with works not run: CHL (waits for RRS), PROUCT_MERGE (waits for CHL); the products of the "
         "works that ran are in "},
        {"0,1,2,3,4,7,9,14",
         {"Not Run: KD waits for IOP (not in the schedule)", "Not Run: PROUCT_MERGE waits for KD (did not run)"},
         "Run ended with works not run: KD (waits for IOP), PROUCT_MERGE (waits for KD); the products of the "
         "works that ran are in "},
        {"0,1,2,11", {}, "Run succeeded: the products are in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.works);
        const std::string schedule = Path(std::string("schedule-") + c.works + ".ini");
        Setup(schedule, c.works);
        const std::string out = Path(std::string("out-") + c.works);
        fs::create_directories(out);
        int status = -1;
        const std::string text = Generate({L1B(), out, schedule}, &status);
        EXPECT_EQ(status, 0) << text;
        for (const std::string& line : c.notRun)
            EXPECT_NE(text.find("\t" + line + "\n"), std::string::npos) << line << "\n" << text;
        EXPECT_EQ(c.notRun.empty(), text.find("Not Run: ") == std::string::npos) << text;
        EXPECT_EQ(Outcome(text), c.last + out) << text;
        const std::set<std::string> files = Files(out);
        for (const char* level : {"L2A", "L2C", "L2P"})
            EXPECT_EQ(files.count(Name(level)), 1u) << level;
        EXPECT_EQ(files.count(Name("L2B")), 0u);
    }
}

}  // namespace
