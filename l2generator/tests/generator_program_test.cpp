// The generator program on a small synthetic observation: its command line
// run as a subprocess (files read back with h5ls, exit status, messages,
// nothing written on a refusal), the checks of its debug dialogs, its
// window under the offscreen platform running a batch run to its end, and
// the level-3 forms over a synthetic day (files read back with h5ls and
// h5dump, the operation log of the observation date).
#include "WvDlgDebugL2.h"
#include "WvDlgDebugL3.h"
#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorView.h"

#include "GeneratorScene.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include "TalvTest/FileGivenAgain.h"
#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/TALVEnv.h"
#include "platform/inputfile.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTime = "20071018030000";
enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };

std::string Name(const char* level) { return std::string("ARDE_VEXA_") + level + "_GA_" + kTime + ".he5"; }

std::set<std::string> Files(const std::string& folder)
{
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
    return names;
}

// One synthetic observation with its auxiliary tables, the system folders
// in the registry and a schedule of the level-2 steps.
class Generator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-gen-");
        generator_scene::Make(s_dir->Path(), MAKE_SYNTHETIC_L1B, kTime);
        if (HasFatalFailure())
            return;
        WvDataScheduleL2N schedule(Schedule().c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            schedule.SetActivate(w, w == BF || w == MASK || w == AC || w == BD || w == IOP || w == RI);
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string L1B() { return s_dir->Path() + "/l1b/" + Name("L1B"); }
    static std::string Schedule() { return s_dir->Path() + "/schedule_test.ini"; }
    // An environment file with every level-2 flag on except the given ones.
    static std::string EnvFile(const std::string& path, std::initializer_list<int> off)
    {
        TALVEnv env;
        for (int i = 0; i < TALVEnv::kAlgCount; ++i)
            env.SetAlgEnable(i, std::find(off.begin(), off.end(), i) == off.end());
        env.WriteAlgorismSection(path.c_str());
        return path;
    }
    // runAs: a command and its arguments to run the program with.
    static std::string Generate(std::vector<std::string> args, int* status, std::vector<std::string> runAs = {})
    {
        // Standard output and error together, as a user sees them.
        runAs.push_back(WV_L2GENERATOR);
        args.insert(args.begin(), runAs.begin(), runAs.end());
        args.insert(args.begin(), {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
        std::string text = talvtest::RunProgram(args, status);
        // Whatever the path, the program closes every HDF5 id it opened.
        EXPECT_EQ(text.find("HDF5 ids left open"), std::string::npos) << text;
        return text;
    }

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* Generator::s_dir = nullptr;

TEST(GeneratorCommandLine, RecognisesTheFormsByCountAndSwitchInAnyCase)
{
    using C = WvL2GeneratorCommand;
    const std::vector<std::string> eight(8, "-/d/l2a.he5");
    auto l3 = [&](const char* sw) {
        std::vector<std::string> a = {"gen", sw, "-/sst", "-/par", "-/out", "-/fourth"};
        a.insert(a.end(), eight.begin(), eight.end());
        return a;
    };
    struct Case {
        std::vector<std::string> argv;
        C::Form form;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {{"gen"}, C::NONE, {}},
        {{"gen", "--help"}, C::HELP, {}},
        {{"gen", "-autorun", "-/a/l1b.he5"}, C::AUTORUN, {"/a/l1b.he5"}},
        {{"gen", "-AutoRun", "-/a/l1b.he5", "-x"}, C::NONE, {}},
        {{"gen", "-L2BAT", "-/a/l1b.he5", "-/out"}, C::L2BAT, {"/a/l1b.he5", "/out"}},
        {{"gen", "-l2bat", "-/a/l1b.he5", "-/out", "-/s.ini"}, C::L2BAT, {"/a/l1b.he5", "/out", "/s.ini"}},
        {{"gen", "-L2BAT", "-/a", "-/b", "-/c", "-/d"}, C::NONE, {}},
        {{"gen", "-L2BAT", "-/a"}, C::NONE, {}},
        {{"gen", "-l2", "-/a", "-/b", "-/env.ini"}, C::L2, {"/a", "/b", "/env.ini"}},
        {{"gen", "-L2", "-/a", "-/b"}, C::NONE, {}},
        {l3("-L3BAT"), C::L3BAT, {}},
        {l3("-l3"), C::L3, {}},
        {{"gen", "-L3BAT", "-/a"}, C::NONE, {}},
        {{"gen", "-other", "-/a", "-/b"}, C::NONE, {}},
        {{"gen", "-L2BAT", "", "-/b"}, C::L2BAT, {"", "/b"}},
    };
    for (const Case& c : cases) {
        const WvL2GeneratorCommand command = ParseGeneratorCommandLine(c.argv);
        EXPECT_EQ(command.form, c.form) << c.argv.size() << " " << c.argv[c.argv.size() > 1 ? 1 : 0];
        if (!c.values.empty()) {
            EXPECT_EQ(command.values, c.values);
        }
        if (c.form == C::L3BAT || c.form == C::L3) {
            ASSERT_EQ(command.values.size(), 12u);
            EXPECT_EQ(command.values[3], "/fourth");
            EXPECT_EQ(command.values[11], "/d/l2a.he5");
        }
    }
    EXPECT_TRUE(IsGeneratorSwitch("-l3bat"));
    EXPECT_FALSE(IsGeneratorSwitch("-l2batx"));
}

// "-L2BAT" in either case runs the schedule to its end and exits 0, with
// progress lines on standard output and the products in the folder.
TEST_F(Generator, BatchRunMakesTheProductsAndExitsZero)
{
    for (const char* sw : {"-L2BAT", "-l2Bat"}) {
        talvtest::TempFolder out("talv-gen-out-");
        int status = -1;
        const std::string text = Generate({sw, "-" + L1B(), "-" + out.Path(), "-" + Schedule()}, &status);
        EXPECT_EQ(status, 0) << text;
        EXPECT_NE(text.find("[L2 BF], 1/6 step"), std::string::npos) << text;
        EXPECT_NE(text.find("[L2 RI], 6/6 step"), std::string::npos) << text;
        EXPECT_NE(text.find("All processes ended."), std::string::npos) << text;
        const std::set<std::string> files = Files(out.Path());
        for (const char* level : {"L2A", "L2C", "L2P"}) {
            EXPECT_TRUE(files.count(Name(level))) << level << "\n" << text;
            const std::string listing = talvtest::RunProgram({"h5ls", "-r", out.Path() + "/" + Name(level)}, &status);
            EXPECT_EQ(status, 0) << listing;
            EXPECT_NE(listing.find("Data\\ Fields"), std::string::npos) << listing;
        }
    }
}

// Two areas of one hour into one folder: the browse images carry the hour
// alone, so the second run is refused, says whose the image is, and leaves
// the first run's files as they were; into a folder of its own it succeeds.
TEST_F(Generator, SecondAreaOfAnHourNeedsAFolderOfItsOwn)
{
    talvtest::TempFolder other("talv-gen-area-");
    int status = -1;
    const std::string made = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", other.Path(), "--aux",
                                                   s_dir->Path() + "/aux", "--time", kTime, "--start", "2300",
                                                   "2900", "--size", "96", "300", "--area", "2"},
                                                  &status);
    ASSERT_EQ(status, 0) << made;
    const std::string area2 = other.Path() + "/ARDE_VEXA_L1B_GA2_" + kTime + ".he5";
    talvtest::TempFolder out("talv-gen-out-");
    std::string text = Generate({"-L2BAT", L1B(), out.Path(), Schedule()}, &status);
    ASSERT_EQ(status, 0) << text;
    const std::set<std::string> first = Files(out.Path());
    const std::string browse = "ARDE_VEXA_BI_" + std::string(kTime) + ".jpg";
    ASSERT_TRUE(first.count(browse)) << text;
    const std::string sums = talvtest::Shell("cd '" + out.Path() + "' && sha256sum *");

    text = Generate({"-L2BAT", area2, out.Path(), Schedule()}, &status);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find(browse + " file is exist\n"), std::string::npos) << text;
    EXPECT_NE(text.find(browse + " is the browse image of another run of this hour: each area's runs need an "
                                 "output folder of their own\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Files(out.Path()), first);
    EXPECT_EQ(talvtest::Shell("cd '" + out.Path() + "' && sha256sum *"), sums);

    talvtest::TempFolder own("talv-gen-out-");
    text = Generate({"-L2BAT", area2, own.Path(), Schedule()}, &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(Files(own.Path()).count("ARDE_VEXA_L2A_GA2_" + std::string(kTime) + ".he5")) << text;
}

// Every refusal exits non-zero with its message and writes nothing.
TEST_F(Generator, BatchRunRefusesBadArgumentsAndWritesNothing)
{
    talvtest::TempFolder out("talv-gen-out-");
    const std::string notFolder = out.Path() + "/plain.txt";
    talvtest::WriteText(notFolder, "x");
    talvtest::TempFolder existing("talv-gen-exist-");
    talvtest::WriteText(existing.Path() + "/" + Name("L2C"), "an earlier product");
    {
        WvDataScheduleL3 daily((s_dir->Path() + "/daily.ini").c_str(), 1);
        ASSERT_TRUE(daily.InitSchedule() && daily.WriteParameters());
    }

    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string folder;  // must stay as it was
    };
    const std::vector<Case> cases = {
        {{"-L2BAT", "-" + L1B()}, "wrong number of arguments", out.Path()},
        {{"-L2BAT", "-" + L1B(), "-" + out.Path(), "-" + Schedule(), "-extra"}, "wrong number of arguments", out.Path()},
        {{"-L3BAT", "-a", "-b"}, "wrong number of arguments", out.Path()},
        {{"-L2BAT", "-" + out.Path() + "/missing_L1B.he5", "-" + out.Path()}, "Can't open the L1B file", out.Path()},
        {{"-L2BAT", "-" + L1B(), "-" + existing.Path(), "-" + Schedule()}, Name("L2C") + " file is exist", existing.Path()},
        {{"-L2BAT", "-" + L1B(), "-" + out.Path() + "/none", "-" + Schedule()}, "cannot be written", out.Path()},
        {{"-L2BAT", "-" + L1B(), "-" + notFolder, "-" + Schedule()}, "cannot be written", out.Path()},
        {{"-L2", "-" + L1B(), "-" + out.Path(), "-" + out.Path() + "/none.ini"}, "Can't open the environment file",
         out.Path()},
        {{"-L3BAT", "-sst", "-par", "-" + out.Path(), "-" + s_dir->Path() + "/daily.ini", "-" + out.Path() + "/a.he5", "-b",
          "-c", "-d", "-e", "-f", "-g", "-h"},
         "[a.he5] is open fail.", out.Path()},
    };
    for (const Case& c : cases) {
        const std::set<std::string> before = Files(c.folder);
        int status = 0;
        const std::string text = Generate(c.args, &status);
        EXPECT_NE(status, 0) << c.message;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(Files(c.folder), before) << c.message;
    }
    EXPECT_EQ(talvtest::ReadText(existing.Path() + "/" + Name("L2C")), "an earlier product");
}

// "-L2" runs only the steps its environment file enables.
// "-L2BAT" on a level-1B file it cannot open says which file and why, for
// every kind of bad file, and writes nothing.
TEST_F(Generator, BatchRunGivesTheReasonALevelOneBFileDoesNotOpen)
{
    talvtest::TempFolder in("talv-gen-in-");
    talvtest::TempFolder out("talv-gen-out-");
    const std::string whole = talvtest::ReadText(L1B());
    std::string damaged = whole;
    for (size_t i = 0; i < 64 && i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(0xA5);
    const struct {
        const char* kind;
        const char* content;  // null: no file at all
        std::string bytes;
    } cases[] = {
        {"missing", nullptr, {}},
        {"text", "", "a note, not an observation\n"},
        {"empty", "", {}},
        {"truncated", "", whole.substr(0, whole.size() / 3)},
        {"damaged", "", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = in.Path() + "/" + c.kind + "/" + Name("L1B");
        if (c.content) {
            fs::create_directories(in.Path() + "/" + c.kind);
            talvtest::WriteText(path, c.bytes);
        }
        int status = -1;
        const std::string text = Generate({"-L2BAT", "-" + path, "-" + out.Path()}, &status);
        EXPECT_EQ(status, 1) << text;
        const std::string said = "Can't open the L1B file " + path + ": ";
        const size_t at = text.find(said);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GT(text.find('\n', at), at + said.size()) << "no reason after the path: " << text;
        EXPECT_TRUE(Files(out.Path()).empty());
    }
}

TEST_F(Generator, EnvironmentRunSkipsTheStepsTurnedOff)
{
    talvtest::TempFolder out("talv-gen-out-");
    // Geometry and mask only: CHL and every step after the mask off.
    const std::string env = EnvFile(out.Path() + "/../talv-gen-env.ini", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    int status = -1;
    const std::string text = Generate({"-l2", "-" + L1B(), "-" + out.Path(), "-" + env}, &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text.find("[L2 CHL]"), std::string::npos) << text;
    EXPECT_NE(text.find("Preparing Process 7"), std::string::npos) << text;
    EXPECT_NE(text.find("[L2 MASK], 2/2 step"), std::string::npos) << text;
    EXPECT_TRUE(Files(out.Path()).count(Name("L2A"))) << text;
    fs::remove(env);
}

// The dialogs' checks in order, each with its message.
TEST_F(Generator, DebugDialogsValidateTheirInput)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    talvtest::TempFolder out("talv-gen-out-");
    talvtest::TempFolder existing("talv-gen-exist-");
    talvtest::WriteText(existing.Path() + "/" + Name("L2B"), "x");
    const std::string env = s_dir->Path() + "/env.ini";

    struct Case {
        std::string l1b, save, env;
        int fileCheck;
        std::string message;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"", out.Path(), env, 1, "L1B file is empty."},
        {L1B(), "", env, 1, "Save path is empty."},
        {L1B(), out.Path(), "", 1, "env file is empty."},
        {out.Path() + "/none.he5", out.Path(), env, 1, "L2A or L2B or L2C or L2P is empty."},
        {L1B(), existing.Path(), env, 1, Name("L2B") + " file is exist"},
        {L1B(), existing.Path(), env, 0, ""},
        {L1B(), out.Path(), env, 1, ""},
    };
    for (const Case& c : cases) {
        // As the command line does: the flags are set after the dialog read its file.
        TALVEnv flags;
        WvDlgDebugL2 dialog(&flags);
        flags.SetAlgEnable(0, c.fileCheck);
        dialog.SetInitialData(c.l1b.c_str(), c.save.c_str(), c.env.c_str());
        const size_t shown = boxes.texts().size();
        EXPECT_EQ(dialog.ValidateInput(), c.message.empty() ? 1 : 0) << c.message;
        if (c.message.empty()) {
            EXPECT_EQ(boxes.texts().size(), shown);
            EXPECT_EQ(dialog.GetL2AName().str(), Name("L2A"));
            EXPECT_EQ(dialog.GetL2PName().str(), Name("L2P"));
            EXPECT_EQ(dialog.GetL1BFolder().str(), s_dir->Path() + "/l1b");
            EXPECT_EQ(dialog.GetL1BFileName().str(), Name("L1B"));
        } else {
            ASSERT_EQ(boxes.texts().size(), shown + 1);
            EXPECT_EQ(boxes.texts().back(), c.message);
        }
    }
    // Apply takes the ticks (loaded from the chosen file) and writes them
    // back into that file; the level-3 dialog counts its rows first.
    {
        const std::string chosen = EnvFile(out.Path() + "/chosen.ini", {6});
        TALVEnv flags;
        WvDlgDebugL2 dialog(&flags);
        dialog.SetInitialData(L1B().c_str(), out.Path().c_str(), chosen.c_str());
        flags.ReadAlgorismSection(chosen.c_str());
        dialog.LoadTicks();
        flags.SetAlgEnable(1, 0);  // the ticks, not the object, decide
        talvtest::WriteText(chosen, "[ALGORISM]\n");
        dialog.OnApply();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(flags.GetAlgEnable(1), 1);
        EXPECT_EQ(talvtest::IniValue(chosen, "ALGORISM", "ALG_L2_BF"), "1");
        EXPECT_EQ(talvtest::IniValue(chosen, "ALGORISM", "ALG_L2_CHL"), "0");
    }
    {
        TALVEnv flags;
        WvDlgDebugL3 dialog(&flags);
        CStringArray seven;
        for (int i = 0; i < 7; ++i)
            seven.Add("/none.he5");
        dialog.SetInitialData(out.Path().c_str(), env.c_str(), "sst", "par", seven);
        dialog.OnApply();
        EXPECT_EQ(boxes.texts().back(), "Please select source data file(8 count)");
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // The accepted values start the next dialog.
    WvDlgDebugL2 next(nullptr);
    EXPECT_EQ(next.GetSavePath().str(), out.Path());

    const std::string l2a = s_dir->Path() + "/l1b/TRUTH_L2A_GA_" + kTime + ".he5";
    auto sources = [&](int count, const std::string& first) {
        CStringArray a;
        a.Add(first.c_str());
        for (int i = 0; i < count - 1; ++i)
            a.Add(l2a.c_str());
        return a;
    };
    struct L3Case {
        std::string save, env, sst, par;
        CStringArray sources;
        std::string message;
    };
    const std::vector<L3Case> l3 = {
        {"", env, "sst", "par", sources(8, l2a), "save path is empty."},
        {out.Path(), "", "sst", "par", sources(8, l2a), "env file is empty."},
        {out.Path(), env, "", "par", sources(8, l2a), "SST file is empty."},
        {out.Path(), env, "sst", "", sources(8, l2a), "PAR file is empty."},
        {out.Path(), env, "sst", "par", sources(7, l2a), "Number of source file should be same with 8."},
        {out.Path(), env, "sst", "par", sources(9, l2a), "Number of source file should be same with 8."},
        {out.Path(), env, "sst", "par", sources(8, out.Path() + "/x.he5"),
         "[x.he5] is open fail. Cannot open " + out.Path() + "/x.he5: No such file or directory"},
        {out.Path(), env, "sst", "par", sources(8, l2a), "[" + l2a + "] file is duplicate"},
    };
    for (const L3Case& c : l3) {
        TALVEnv flags;
        WvDlgDebugL3 dialog(&flags);
        dialog.SetInitialData(c.save.c_str(), c.env.c_str(), c.sst.c_str(), c.par.c_str(), c.sources);
        const size_t shown = boxes.texts().size();
        EXPECT_EQ(dialog.ValidateInput(), 0) << c.message;
        ASSERT_EQ(boxes.texts().size(), shown + 1) << c.message;
        EXPECT_EQ(boxes.texts().back(), c.message);
    }
}

// The window runs a batch run to its end; closing is refused meanwhile and
// "Processing Stop" disables itself once used.
TEST_F(Generator, WindowRunsTheBatchAndRefusesToCloseMeanwhile)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    {
        WvL2GeneratorView view;
        view.InitGenerator();
        view.show();
        EXPECT_TRUE(view.LogView()->toPlainText().isEmpty());
        EXPECT_FALSE(view.StopAction()->isEnabled());

        talvtest::TempFolder out("talv-gen-out-");
        const WvL2GeneratorCommand command =
            ParseGeneratorCommandLine({"gen", "-L2BAT", "-" + L1B(), "-" + out.Path(), "-" + Schedule()});
        ASSERT_EQ(view.RunCommand(command), 1);
        EXPECT_FALSE(view.close());
        // Once for the one attempt.
        EXPECT_EQ(std::count(boxes.texts().begin(), boxes.texts().end(), "Still process is running. Please wait"), 1)
            << ::testing::PrintToString(boxes.texts());
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().IsIdle() != 0; }, 300000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return view.LogView()->toPlainText().contains("Preparing Process 11"); }, 5000));
        EXPECT_EQ(view.Engine().IsRunFailed(), 0) << view.LogView()->toPlainText().toStdString();
        EXPECT_EQ(view.GetExitCode(), 0);
        EXPECT_TRUE(Files(out.Path()).count(Name("L2A")));
    }
    {
        WvL2GeneratorView view;
        view.InitGenerator();
        view.show();
        talvtest::TempFolder out("talv-gen-out-");
        ASSERT_EQ(view.RunCommand(ParseGeneratorCommandLine({"gen", "-L2BAT", "-" + L1B(), "-" + out.Path(), "-" + Schedule()})), 1);
        // Stopped as soon as it can be: the run of this small window may end
        // within a few tenths of a second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.StopAction()->isEnabled(); }, 300));
        for (const char* id : {"ID_APP_EXIT", "ID_RUN_L2_WIZARD", "ID_RUN_L3_WIZARD", "ID_RUN_L3_WCV_WIZARD"})
            EXPECT_FALSE(view.Commands()->Action(id)->isEnabled()) << id;
        view.StopAction()->trigger();  // the recorder answers Yes
        EXPECT_FALSE(view.StopAction()->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().IsIdle() != 0; }, 300000));
        EXPECT_NE(view.Engine().IsRunFailed(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetExitCode() == 1; }, 5000));
    }
}

// One synthetic day: eight hourly level-2A scenes of one window, the day's
// SST and PAR grids, a level-2B file of the same day and daily schedules.
class GeneratorDay : public Generator {
protected:
    static void SetUpTestSuite()
    {
        Generator::SetUpTestSuite();
        const std::string& root = s_dir->Path();
        generator_scene::MakeDay(root, MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, "2400", "3000");
        {
            WvDataSetL2 shape(3, "");
            ASSERT_TRUE(shape.OpenDataSet(L2A(5).c_str(), SUBTYPE_L2A));
            WvDataSetL2 l2b(1, "");
            l2b.SetFileName(L2B().c_str());
            const int ids[] = {WvProductId::L2B_MASK};
            ASSERT_TRUE(l2b.CreateDataSet(root.c_str(), shape.GetFileNameTime(), 0, SUBTYPE_L2B, 1, ids, &shape, 1,
                                          nullptr) &&
                        l2b.CloseFile());
        }
        WriteDaily(Daily(), {0, 1, 2, 3, 4, 5, 6, 7}, 0xFFu);
        WriteDaily(DailyPart(), {0, 1, 3, 4}, 0b10010u);  // composite CHL and Kd490, LCC, PP
    }
    static std::string Hour(int h) { return generator_scene::Hour(h); }
    static std::string L2A(int h) { return s_dir->Path() + "/day/" + std::to_string(h) + "/TRUTH_L2A_GA_" + Hour(h) + ".he5"; }
    static std::string L2B() { return s_dir->Path() + "/ARDE_VEXA_L2B_GA_20071018050000.he5"; }
    static std::string Sst() { return s_dir->Path() + "/SST_20071018.he5"; }
    static std::string Par() { return s_dir->Path() + "/PAR_20071018.he5"; }
    static std::string Daily() { return s_dir->Path() + "/daily_test.ini"; }
    static std::string DailyPart() { return s_dir->Path() + "/daily_part.ini"; }
    static std::string L3Name(const char* level) { return std::string("ARDE_VEXA_") + level + "_GA_20071018000000.he5"; }
    static void WriteDaily(const std::string& path, std::vector<int> works, unsigned bands)
    {
        WvDataScheduleL3 schedule(path.c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        for (int w = 0; w < WvDataScheduleL3::kWorkCount; ++w)
            schedule.SetActivate(w, std::find(works.begin(), works.end(), w) != works.end());
        schedule.SetSaving(1, bands);
        ASSERT_TRUE(schedule.WriteParameters());
    }
    // The command line: switch, SST, PAR, output, fourth path, the inputs.
    static std::vector<std::string> L3Args(const char* sw, const std::string& out, const std::string& fourth,
                                           std::vector<std::string> inputs)
    {
        std::vector<std::string> args = {sw, "-" + Sst(), "-" + Par(), "-" + out, "-" + fourth};
        for (const std::string& in : inputs)
            args.push_back("-" + in);
        return args;
    }
    static std::vector<std::string> Day()
    {
        std::vector<std::string> day;
        for (int h = 0; h < 8; ++h)
            day.push_back(L2A(h));
        return day;
    }
    // The product ids of a file as h5dump -A shows them.
    static std::set<int> ProductIds(const std::string& path)
    {
        const std::string dump = talvtest::RunProgram({"h5dump", "-A", path});
        std::set<int> ids;
        const std::regex id(R"(ATTRIBUTE "ProductId" \{[^}]*?\(0\): (\d+))");
        for (auto it = std::sregex_iterator(dump.begin(), dump.end(), id); it != std::sregex_iterator(); ++it)
            ids.insert(std::stoi((*it)[1]));
        return ids;
    }
    // The fields h5ls -r lists (blanks written as backslash and blank).
    static std::set<std::string> Fields(const std::string& path)
    {
        const std::string listing = talvtest::RunProgram({"h5ls", "-r", path});
        std::set<std::string> fields;
        const std::regex field(R"(Data\\ Fields/(.*)\\ Image\\ Pixel\\ Values +Dataset)");
        for (auto it = std::sregex_iterator(listing.begin(), listing.end(), field); it != std::sregex_iterator(); ++it)
            fields.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\ )"), " "));
        return fields;
    }
    // A file attribute's text as h5dump prints it, blanks and line ends
    // between its lines folded into one blank.
    static std::string FileAttribute(const std::string& path, const char* name)
    {
        const std::string dump =
            talvtest::RunProgram({"h5dump", "-a", std::string("/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/") + name, path});
        std::smatch m;
        if (!std::regex_search(dump, m, std::regex(R"(\(0\): \"([^\"]*)\")")))
            return {};
        return std::regex_replace(m[1].str(), std::regex(R"(\s+)"), " ");
    }
    // The operation-log records of the observation date, as (group, module)
    // of each record in order; the file is removed for the next run.
    static std::vector<std::pair<int, int>> DayRecords()
    {
        const std::string file = s_dir->Path() + "/log/2007/10/VEXA_S00_20071018.log";
        std::vector<std::pair<int, int>> records;
        if (!fs::exists(file))
            return records;
        std::istringstream lines(talvtest::ReadText(file));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string x; std::getline(fields, x, '\t');)
                f.push_back(x);
            if (f.size() == 6)
                records.emplace_back(std::stoi(f[2]), std::stoi(f[3]));
        }
        fs::remove(file);
        return records;
    }
};

// "-L3BAT" in either case runs the daily schedule to its end and exits 0:
// L3 and L3P hold exactly the ids of the schedule, with the day's inputs
// and the run's times, and every step wrote its records into the
// operation log of the observation date.
TEST_F(GeneratorDay, LevelThreeBatchRunMakesTheDaysFiles)
{
    const struct {
        const char* sw;
        std::string schedule;
        std::set<int> ids;
        std::set<std::string> fields;
        std::vector<int> modules;
        bool ownJobs;  // WCV and AREA_L3 scheduled
    } cases[] = {
        {"-L3BAT", Daily(), {4, 1, 0, 8, 3, 7, 9, 2, 5, 6, 10, 11},
         {"Band 4 NLW", "CHL", "CDOM", "TSS", "KD490", "RI", "VIS", "FGI", "GPP", "NPP", "WQL", "Mask"},
         {0, 1, 2, 3, 4, 5}, true},
        {"-l3Bat", DailyPart(), {1, 3, 5, 6, 11}, {"CHL", "KD490", "GPP", "NPP", "Mask"}, {0, 1, 3, 4}, false},
    };
    const char* const ownJobLines[] = {
        "[L3 WCV]: not run in this chain; it runs as its own job: the current-vector job over two level-2A "
        "scenes (Run > L3 WCV Wizard)",
        "[L3 PART]: not run in this chain; it runs as its own job: the area division of the level-3 files "
        "(WvAreaDivider)",
    };
    std::string inputs;
    for (int h = 0; h < 8; ++h)
        inputs += std::string(h ? " " : "") + fs::path(L2A(h)).filename().string();
    for (const auto& c : cases) {
        talvtest::TempFolder out("talv-gen-out-");
        DayRecords();
        int status = -1;
        const std::string text = Generate(L3Args(c.sw, out.Path(), c.schedule, Day()), &status);
        EXPECT_EQ(status, 0) << text;
        const std::string total = std::to_string(c.modules.size());
        EXPECT_NE(text.find("[L3 PRE], 1/" + total + " step"), std::string::npos) << text;
        EXPECT_NE(text.find("All processes ended."), std::string::npos) << text;
        // The scheduled works the chain does not run say where they run.
        for (const char* line : ownJobLines)
            EXPECT_EQ(text.find(line) != std::string::npos, c.ownJobs) << line << "\n" << text;
        // The run's last line is its outcome.
        std::string last = text.substr(0, text.find_last_not_of('\n') + 1);
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_NE(last.find("Run succeeded: the products are in " + out.Path()), std::string::npos) << text;
        EXPECT_EQ(Files(out.Path()), (std::set<std::string>{L3Name("L3"), L3Name("L3P")}));
        const std::string l3 = out.Path() + "/" + L3Name("L3"), l3p = out.Path() + "/" + L3Name("L3P");
        EXPECT_EQ(ProductIds(l3), c.ids) << c.schedule;
        EXPECT_EQ(Fields(l3), c.fields) << c.schedule;
        EXPECT_EQ(ProductIds(l3p), (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(Fields(l3p), (std::set<std::string>{"SST", "PAR", "Day Length", "Mask"}));
        for (const std::string& file : {l3, l3p}) {
            EXPECT_EQ(FileAttribute(file, "InputFiles"), inputs) << file;
            EXPECT_EQ(FileAttribute(file, "ProcessingMode"), "interactive") << file;
            // The day's file speaks of the day, not of its first hour.
            EXPECT_EQ(FileAttribute(file, "ScanStartTime"), "2007-10-18 00:00:00") << file;
            EXPECT_EQ(FileAttribute(file, "ScanEndTime"), "2007-10-18 23:59:59") << file;
            EXPECT_NE(FileAttribute(file, "Description").find("daily product of 2007-10-18"), std::string::npos)
                << file;
            EXPECT_EQ(FileAttribute(file, "ProcessingAlgorithms").rfind("DAILY_COMP=", 0), 0u) << file;
            EXPECT_FALSE(FileAttribute(file, "ProcessingStartTime").empty()) << file;
            EXPECT_FALSE(FileAttribute(file, "ProcessingEndTime").empty()) << file;
        }
        std::vector<int> modules;
        for (const auto& [group, module] : DayRecords()) {
            EXPECT_EQ(group, 2);
            if (modules.empty() || modules.back() != module)
                modules.push_back(module);
        }
        EXPECT_EQ(modules, c.modules) << text;
    }
}

// A display that is named but does not answer (a closed remote session)
// is no matter to an unattended run: it never connects to one.
TEST_F(GeneratorDay, UnattendedRunsNeedNoDisplay)
{
    talvtest::TempFolder l2("talv-gen-out-");
    talvtest::TempFolder l3("talv-gen-out-");
    const std::vector<std::string> noDisplay = {"env", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                                "DISPLAY=:99999", "timeout", "300"};
    const struct {
        std::vector<std::string> args;
        std::string folder;
        std::string made;
    } cases[] = {
        {{"-L2BAT", "-" + L1B(), "-" + l2.Path(), "-" + Schedule()}, l2.Path(), Name("L2A")},
        {L3Args("-L3BAT", l3.Path(), Daily(), Day()), l3.Path(), L3Name("L3")},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string text = Generate(c.args, &status, noDisplay);
        EXPECT_EQ(status, 0) << c.args[0] << "\n" << text;
        EXPECT_NE(text.find("Run succeeded"), std::string::npos) << text;
        EXPECT_TRUE(Files(c.folder).count(c.made)) << text;
    }
}

// A schedule named on the command line is read as it stands or the run is
// refused with the reason: no default works run in its place, nothing is
// made, and the file stays what it was, byte for byte.
TEST_F(GeneratorDay, ANamedScheduleIsReadOrRefusedAndNeverWritten)
{
    talvtest::TempFolder at("talv-gen-sched-");
    talvtest::TempFolder out("talv-gen-out-");
    const struct {
        const char* kind;
        const char* make;  // shell command making $0; null: a device, made by root only
        const char* said;
    } cases[] = {
        {"fifo", "mkfifo \"$0\"", "is not a regular file"},
        {"socket", "python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \"$0\"",
         "is not a regular file"},
        {"device", nullptr, "is not a regular file"},
        {"folder", "mkdir \"$0\"", "is a folder"},
        {"zero", "ln -s /dev/zero \"$0\"", "is not a regular file"},
        {"empty", ": > \"$0\"", "holds no schedule"},
        {"garbled", "printf 'garbage\\n[x\\0\\377' > \"$0\"", "holds no schedule"},
    };
    // What the path is: its kind, inode, size and time, and its bytes or entries.
    const auto describe = [](const std::string& path) {
        return talvtest::Shell("p='" + path + "'; stat -c '%F %i %s %Y' \"$p\"; if [ -f \"$p\" ] && [ ! -L \"$p\" ]; "
                               "then sha256sum < \"$p\"; fi; if [ -d \"$p\" ]; then ls -A \"$p\"; fi");
    };
    for (const auto& c : cases) {
        for (const char* sw : {"-L2BAT", "-L3BAT"}) {
            SCOPED_TRACE(std::string(c.kind) + " " + sw);
            const std::string path = at.Path() + "/" + c.kind + sw + ".ini";
            if (c.make == nullptr) {
                if (geteuid() != 0)
                    continue;
                ASSERT_EQ(talvtest::Shell("mknod '" + path + "' c 1 3; echo $?"), "0");
            } else
                ASSERT_EQ(talvtest::Shell(std::string("sh -c '") + std::regex_replace(c.make, std::regex("'"), "'\\''") +
                                          "' '" + path + "'; echo $?"),
                          "0");
            const std::string before = describe(path);
            const std::vector<std::string> args =
                std::string(sw) == "-L2BAT" ? std::vector<std::string>{sw, "-" + L1B(), "-" + out.Path(), "-" + path}
                                            : L3Args(sw, out.Path(), path, Day());
            int status = -1;
            const std::string text = Generate(args, &status, {"timeout", "120"});
            EXPECT_NE(status, 0) << text;
            EXPECT_NE(status, 124) << "hung: " << text;
            EXPECT_NE(text.find("Can't read the schedule file: " + path), std::string::npos) << text;
            EXPECT_NE(text.find(c.said), std::string::npos) << text;
            EXPECT_EQ(text.find("Run succeeded"), std::string::npos) << text;
            EXPECT_EQ(text.find("Failed to Read Schedule"), std::string::npos) << text;
            EXPECT_EQ(describe(path), before);
            EXPECT_TRUE(Files(out.Path()).empty()) << text;
        }
    }
}

// A schedule far larger than any (6 GB, sparse) is refused with its size
// before it is read, even with the address space capped at 4 GB, and kept.
TEST_F(GeneratorDay, AScheduleLargerThanAnyIsRefusedWithItsSize)
{
    talvtest::TempFolder at("talv-gen-sched-");
    talvtest::TempFolder out("talv-gen-out-");
    const std::string schedule = at.Path() + "/huge.ini";
    talvtest::WriteText(schedule, "[L2_NORMAL_TIME_INFO]\n");
    const std::int64_t size = std::int64_t{6} << 30;
    ASSERT_EQ(truncate(schedule.c_str(), size), 0);
    // The cap, unless the program cannot start under it at all (a sanitizer's shadow memory).
    const std::string cap = "ulimit -v 4194304; ";
    int status = -1;
    talvtest::RunProgram({"sh", "-c", cap + "exec \"$0\" --help >/dev/null", WV_L2GENERATOR}, &status);
    const std::vector<std::string> runAs = {"sh", "-c", (status == 0 ? cap : std::string()) + "exec \"$0\" \"$@\"",
                                            "timeout", "120"};
    for (const char* sw : {"-L2BAT", "-L3BAT"}) {
        SCOPED_TRACE(sw);
        const std::vector<std::string> args =
            std::string(sw) == "-L2BAT" ? std::vector<std::string>{sw, "-" + L1B(), "-" + out.Path(), "-" + schedule}
                                        : L3Args(sw, out.Path(), schedule, Day());
        const std::string text = Generate(args, &status, runAs);
        EXPECT_EQ(status, 1) << text;
        EXPECT_NE(text.find("Can't read the schedule file: " + schedule + " is " + std::to_string(size) +
                            " bytes, more than the " + std::to_string(platform::limits::kProfileBytes)),
                  std::string::npos)
            << text;
        EXPECT_EQ(fs::file_size(schedule), static_cast<std::uintmax_t>(size));
        EXPECT_TRUE(Files(out.Path()).empty()) << text;
    }
}

// Hour 03 given again from another folder in place of hour 07 (a copy, a
// symbolic link, a hard link) is refused with both names, nothing made.
TEST_F(GeneratorDay, AnHourGivenTwiceIsRefusedWithBothNames)
{
    talvtest::TempFolder other("talv-gen-again-");
    talvtest::TempFolder out("talv-gen-out-");
    const std::string again = other.Path() + "/" + fs::path(L2A(3)).filename().string();
    for (const talvtest::FileGivenAgain& c : talvtest::kFileGivenAgain) {
        SCOPED_TRACE(c.kind);
        const std::string said = c.sameFile ? "are one file" : "are named for one hour";
        fs::remove(again);
        c.make(L2A(3), again);
        std::vector<std::string> day = Day();
        day[7] = again;
        int status = -1;
        const std::string text = Generate(L3Args("-L3BAT", out.Path(), Daily(), day), &status, {"timeout", "120"});
        EXPECT_EQ(status, 1) << text;
        EXPECT_NE(text.find("file is duplicate: " + L2A(3) + " and " + again + " " + said), std::string::npos) << text;
        EXPECT_TRUE(Files(out.Path()).empty()) << text;
    }
}

// Every refusal exits non-zero with its message and writes nothing.
TEST_F(GeneratorDay, LevelThreeBatchRunRefusesBadInputsAndWritesNothing)
{
    talvtest::TempFolder out("talv-gen-out-");
    talvtest::TempFolder existing("talv-gen-exist-");
    talvtest::WriteText(existing.Path() + "/" + L3Name("L3P"), "an earlier product");
    const std::vector<std::string> day = Day();
    std::vector<std::string> withL2B = day;
    withL2B[5] = L2B();
    const std::vector<std::string> seven(day.begin(), day.begin() + 7);
    std::vector<std::string> twice = Day();
    twice[7] = twice[0];
    const struct {
        std::vector<std::string> args;
        std::string message;
        std::string folder;  // must stay as it was
        int status;
    } cases[] = {
        {L3Args("-L3BAT", out.Path(), Daily(), withL2B), "[ARDE_VEXA_L2B_GA_20071018050000.he5] is Not L2A File",
         out.Path(), 1},
        {L3Args("-L3BAT", out.Path(), Daily(), seven), "wrong number of arguments", out.Path(), 2},
        {L3Args("-L3", out.Path(), Daily(), seven), "wrong number of arguments", out.Path(), 2},
        {L3Args("-L3BAT", out.Path(), Daily(), twice), "file is duplicate", out.Path(), 1},
        {L3Args("-L3BAT", existing.Path(), Daily(), Day()), L3Name("L3P") + " file is exist", existing.Path(), 1},
        {L3Args("-L3BAT", out.Path() + "/none", Daily(), Day()), "cannot be written", out.Path(), 1},
    };
    for (const auto& c : cases) {
        const std::set<std::string> before = Files(c.folder);
        int status = 0;
        const std::string text = Generate(c.args, &status);
        EXPECT_EQ(status, c.status) << c.message << "\n" << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(Files(c.folder), before) << c.message;
    }
    EXPECT_EQ(talvtest::ReadText(existing.Path() + "/" + L3Name("L3P")), "an earlier product");
}

// "-L3" runs the steps its environment file enables; without file creation
// and without the day's files it fails its first step, recorded with the
// step's label, and exits 1; so does a run whose step fails.
TEST_F(GeneratorDay, LevelThreeEnvironmentRunFollowsItsFlags)
{
    talvtest::TempFolder out("talv-gen-out-");
    const std::string noFgi = EnvFile(out.Path() + "/../talv-gen-l3-env.ini", {17});
    int status = -1;
    std::string text = Generate(L3Args("-l3", out.Path(), noFgi, Day()), &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("Preparing Process 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("[L3 FGI]"), std::string::npos) << text;
    EXPECT_NE(text.find("[L3 WQL], 5/5 step"), std::string::npos) << text;
    EXPECT_EQ(Files(out.Path()), (std::set<std::string>{L3Name("L3"), L3Name("L3P")}));

    talvtest::TempFolder empty("talv-gen-out-");
    const std::string noFiles = EnvFile(out.Path() + "/../talv-gen-l3-env.ini", {14});
    text = Generate(L3Args("-L3", empty.Path(), noFiles, Day()), &status);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("[L3 Pre]: Failed to Open DataSet L3" + empty.Path() + "/" + L3Name("L3")), std::string::npos)
        << text;
    EXPECT_TRUE(Files(empty.Path()).empty());
    fs::remove(noFiles);

    // A step that fails while the chain runs fails the run's exit status.
    talvtest::TempFolder noSst("talv-gen-out-");
    std::vector<std::string> args = L3Args("-L3BAT", noSst.Path(), Daily(), Day());
    args[1] = "-" + noSst.Path() + "/SST_20071018.he5";
    text = Generate(args, &status);
    EXPECT_EQ(status, 1) << text;
    // Which file and why, nothing of HDF5's own; the later steps are not
    // run, as nothing of a failed day is kept.
    EXPECT_NE(text.find("Failed to Load SST " + noSst.Path() + "/SST_20071018.he5: "), std::string::npos) << text;
    for (const char* own : {"HDF5-DIAG", "HDF5: "})
        EXPECT_EQ(text.find(own), std::string::npos) << text;
    EXPECT_NE(text.find("[L3 WQL]: Not run: a step before it failed"), std::string::npos) << text;
    EXPECT_EQ(text.find("[L3 WQL], 6/6 step"), std::string::npos) << text;

    // A damaged grid the same way.
    talvtest::TempFolder damaged("talv-gen-out-");
    std::string bytes = talvtest::ReadText(Sst());
    bytes.resize(bytes.size() / 2);
    talvtest::WriteText(damaged.Path() + "/SST_20071018.he5", bytes);
    args[1] = "-" + damaged.Path() + "/SST_20071018.he5";
    args[3] = "-" + damaged.Path();
    text = Generate(args, &status);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("Failed to Load SST " + damaged.Path() + "/SST_20071018.he5: "), std::string::npos) << text;
    for (const char* own : {"HDF5-DIAG", "HDF5: "})
        EXPECT_EQ(text.find(own), std::string::npos) << text;
}

}  // namespace
