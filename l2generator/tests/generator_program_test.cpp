// The generator program on a small synthetic observation: its command line
// run as a subprocess (files read back with h5ls, exit status, messages,
// nothing written on a refusal), the checks of its debug dialogs, and its
// window under the offscreen platform running a batch run to its end.
#include "WvDlgDebugL2.h"
#include "WvDlgDebugL3.h"
#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorView.h"

#include "CorrectionTables.h"
#include "UnitBFTables.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvUtil/TALVEnv.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
// in the registry and a schedule of the steps this build runs.
class Generator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-gen-");
        const std::string& root = s_dir->Path();
        for (const char* sub : {"/l1b", "/aux", "/config", "/log"})
            fs::create_directories(root + sub);
        int status = -1;
        const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", root + "/l1b", "--aux", root + "/aux",
                                                      "--time", kTime, "--start", "2300", "2900", "--size", "96", "300"},
                                                     &status);
        ASSERT_EQ(status, 0) << out;
        ASSERT_TRUE(unit_bf_tables::Write(root + "/aux"));
        ASSERT_TRUE(correction_tables::WriteCorrectionTables(root + "/aux/dozi1/"));
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", (root + "/config").c_str());
        talvtest::SetTALVValue("TALV_WORK_LOG_PATH", (root + "/log").c_str());
        talvtest::SetTALVValue("PATH_AUX", (root + "/aux").c_str());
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
    static std::string Generate(std::vector<std::string> args, int* status)
    {
        // Standard output and error together, as a user sees them.
        args.insert(args.begin(), {"sh", "-c", "exec \"$0\" \"$@\" 2>&1", WV_L2GENERATOR});
        return talvtest::RunProgram(args, status);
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

// Every refusal exits non-zero with its message and writes nothing.
TEST_F(Generator, BatchRunRefusesBadArgumentsAndWritesNothing)
{
    talvtest::TempFolder out("talv-gen-out-");
    const std::string notFolder = out.Path() + "/plain.txt";
    talvtest::WriteText(notFolder, "x");
    talvtest::TempFolder existing("talv-gen-exist-");
    talvtest::WriteText(existing.Path() + "/" + Name("L2C"), "an earlier product");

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
        {out.Path(), env, "sst", "par", sources(8, out.Path() + "/x.he5"), "[x.he5] is open fail."},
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
        EXPECT_NE(std::find(boxes.texts().begin(), boxes.texts().end(), "Still process is running. Please wait"),
                  boxes.texts().end());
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
        QTest::qWait(300);
        EXPECT_TRUE(view.StopAction()->isEnabled());
        view.StopAction()->trigger();  // the recorder answers Yes
        EXPECT_FALSE(view.StopAction()->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().IsIdle() != 0; }, 300000));
        EXPECT_NE(view.Engine().IsRunFailed(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetExitCode() == 1; }, 5000));
    }
}

}  // namespace
