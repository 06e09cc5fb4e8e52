// The level-2/3 step base without product files: the work-record copy and
// sizes, the mode loop under the option bits, the outcome and notification
// texts, the load-test step and the library's trace line.
#include "WvProc/WvProcL2.h"
#include "WvProc/WvProcLog.h"
#include "WvProc/WvProcTest.h"
#include "TalvTest/TestSupport.h"

#include "TalvTest/RecordingOwner.h"

#include "WvUtil/TALVLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Exercises the step base through ModeStep, which computes nothing: it notes the modes the loop
// hands it and returns whatever modeResult says. Most tests build a work record, start the step,
// wait for the owner to see its exit, and then compare the recorded runs and notices. What the
// step's thread recorded is to be read after that end. The last tests cover the load step, which
// picks its load by processId, and the trace line in the log folder.
tagWvParmWork Work(int mode, int optionMask)
{
    tagWvParmWork work;
    work.processMode = mode;
    work.optionMask = optionMask;
    return work;
}

// A mode-driven step that records the modes it runs.
class ModeStep : public WvProcL2 {
public:
    ModeStep(WvWorkStatOwner* owner, const tagWvParmWork* work, int modeCount = 6)
        : WvProcL2(owner, work), m_modeCount(modeCount)
    {
        m_strProcessName = "[L2 TEST]";
    }
    // Called here rather than left to the base: runs and modeResult, which the mode loop uses, are
    // destroyed only after this body returns.
    ~ModeStep() override { DestroyForDeletion(); }

    using WvProcL2::SendErrorCalcData;
    using WvProcL2::SendErrorCalcParm;
    using WvProcL2::SendErrorCreateImage;
    using WvProcL2::SendErrorLoadImage;
    using WvProcL2::SendErrorMessage;
    using WvProcL2::SendErrorOpenDataSet;
    using WvProcL2::SendErrorPixel;
    using WvProcL2::SendErrorReadParm;
    using WvProcL2::SendErrorWriteImage;
    using WvProcL2::SendProgress;
    using WvProcL2::SendProgressStart;

    int CenterPixel() const { return m_nCenterPixel; }
    int SelectedMode() const { return m_nSelectedMode; }
    DWORD OptionMask() const { return m_dwOptionMask; }

    std::vector<std::pair<int, int>> runs;  // (mode, extra), read after the end
    // Starts at -1, which no mode in these tests returns, so a loop that never came back is told
    // apart from one that returned 0.
    int result = -1;
    // The value names its mode, 1 for mode 0 and 31 for mode 3, so a test can tell whose result
    // the loop passed on.
    std::function<int(int)> modeResult = [](int mode) { return 10 * mode + 1; };

protected:
    int GenerateL2() override
    {
        // Kept for the tests and also returned, because the return value decides between the
        // success and the failure text.
        result = RunModeLoop(m_modeCount);
        return result;
    }
    int GenerateL2_main(int mode, int extra) override
    {
        runs.emplace_back(mode, extra);
        return modeResult(mode);
    }

private:
    int m_modeCount;
};

TEST(StepBase, KeepsItsOwnCopyOfTheWorkRecord)
{
    tagWvParmWork work = Work(3, 0x21);
    work.productSave[0] = 1;
    work.productSave[2] = 1;
    work.productSave[7] = 1;
    ModeStep step(nullptr, &work);
    // Changed after construction: a step that held on to the caller's pointer would now show mode
    // 9 and save product 1.
    work.processMode = 9;  // the caller's record may change or go
    work.productSave[1] = 1;
    EXPECT_NE(step.GetParmWorkServer(), &work);
    EXPECT_EQ(step.GetParmWorkServer()->processMode, 3);
    EXPECT_EQ(step.SelectedMode(), 3);
    EXPECT_EQ(step.OptionMask(), 0x21u);

    // Index 1 must stay 0 although the caller's record now says 1; -1 and 8 lie outside the flags
    // and count as not saved.
    const std::pair<int, int> saving[] = {{-1, 0}, {0, 1}, {1, 0}, {2, 1}, {7, 1}, {8, 0}};
    for (const auto& [index, expected] : saving)
        EXPECT_EQ(step.IsProductSaving(index), expected) << index;

    // Without a work record the step falls back to mode 0 and no option bits.
    const ModeStep empty(nullptr, nullptr);
    EXPECT_EQ(empty.SelectedMode(), 0);
    EXPECT_EQ(empty.OptionMask(), 0u);
}

TEST(StepBase, CreateFixesTheCentrePixel)
{
    // The centre is (y / 2) * x + x / 2 in whole numbers: 3 by 5 gives 2 * 3 + 1 = 7, and 4 by 4
    // gives 2 * 4 + 2 = 10.
    const std::tuple<int, int, int> cases[] = {{3, 5, 7}, {4, 4, 10}, {1, 1, 0}, {5567, 5685, 2842 * 5567 + 2783}};
    for (const auto& [x, y, centre] : cases) {
        ModeStep step(nullptr, nullptr);
        EXPECT_EQ(step.Create(8, x, y, "L2ParameterCHL.ini"), 1);
        EXPECT_EQ(step.CenterPixel(), centre) << x << "x" << y;
    }
}

TEST(StepModes, SelectedModeAndOptionBits)
{
    struct Case {
        int selected;
        int mask;
        std::vector<std::pair<int, int>> runs;
        int result;
    };
    // Modes run in rising order, whichever is selected, and the loop's result is the selected
    // mode's. In the first case mode 5 runs last and returns 51, yet the result is 31 from mode 3.
    const Case cases[] = {
        {3, 0b100001, {{0, 1}, {3, 0}, {5, 1}}, 31},
        {3, 0b001000, {{3, 1}}, 31},  // saved twice: without and with its suffix
        {0, 0, {{0, 0}}, 1},
        {7, 0b100000, {{5, 1}}, 0},   // a selected mode the step lacks yields 0
        {2, 1 << 8, {{2, 0}}, 21},    // bits beyond the modes do nothing
    };
    for (const Case& c : cases) {
        RecordingOwner owner;
        const tagWvParmWork work = Work(c.selected, c.mask);
        ModeStep step(&owner, &work);
        step.Start();
        ASSERT_TRUE(owner.WaitForExit());
        DWORD exitCode = 1;
        // Stopped before runs and result are read, since the step's thread fills them without a
        // lock.
        step.Stop(exitCode);
        EXPECT_EQ(step.runs, c.runs) << "selected " << c.selected;
        EXPECT_EQ(step.result, c.result) << "selected " << c.selected;
        // Any result other than 0 counts as success: 31 and 21 are both reported with code 1.
        const Notice outcome = c.result ? Notice{0, 1, "[L2 TEST]: Success, Products Generated"}
                                        : Notice{0, -1, "[L2 TEST]: Failed, None Products Generated"};
        EXPECT_EQ(owner.Notices(), (std::vector<Notice>{{2, 0, "[L2 TEST]: Process Started"}, outcome}));
    }
}

TEST(StepModes, ForceStopBeforeStartRunsNoMode)
{
    RecordingOwner owner;
    const tagWvParmWork work = Work(3, 0b111111);
    ModeStep step(&owner, &work);
    // The flag belongs to the whole process, not to this step, and is set before Start so that the
    // loop meets it at its first mode.
    WvProcess::SetForceStopFlag(1);
    step.Start();
    const bool exited = owner.WaitForExit();
    // Cleared before the ASSERT, which could leave the test early and let the flag stop the steps
    // of later tests.
    WvProcess::SetForceStopFlag(0);
    ASSERT_TRUE(exited);
    EXPECT_TRUE(step.runs.empty());
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{{2, 0, "[L2 TEST]: Process Started"},
                                                    {0, -1, "[L2 TEST]: Failed, None Products Generated"}}));
}

TEST(StepModes, FailedExtraModeDoesNotStopTheLoop)
{
    RecordingOwner owner;
    const tagWvParmWork work = Work(4, 0b000011);
    ModeStep step(&owner, &work);
    // The extras 0 and 1 fail and the selected mode 4 succeeds; the run as a whole must still
    // count as a success.
    step.modeResult = [](int mode) { return mode == 4 ? 1 : 0; };
    step.Start();
    ASSERT_TRUE(owner.WaitForExit());
    DWORD exitCode = 1;
    step.Stop(exitCode);
    EXPECT_EQ(step.runs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {4, 0}}));
    EXPECT_EQ(owner.Notices().back().code, 1);
}

TEST(StepTexts, NotificationsCarryTheirCodesAndTexts)
{
    RecordingOwner owner;
    // The step is never started: the senders are called straight from the test, so the notices
    // come in the order of the cases.
    ModeStep step(&owner, nullptr);
    step.Create(8, 10, 10, "/conf/L2ParameterCHL.ini");
    struct Case {
        std::function<void()> send;
        Notice expected;
    };
    // Band indexes count from 0 but are shown from 1, so 7 becomes the suffix _8 and 0 becomes
    // Band 1, while -1 means no suffix. An error message sent without a code carries -1.
    const Case cases[] = {
        {[&] { step.SendProgressStart(); }, {2, 0, "[L2 TEST]: Process Started"}},
        {[&] { step.SendProgress("Reading L2P"); }, {2, 12, "[L2 TEST]: Reading L2P"}},
        {[&] { step.SendProgress(12.345f); }, {2, 12, "[L2 TEST]: 12.345000%... Running"}},
        {[&] { step.SendProgress(CString("Band %d"), 0); }, {2, 12, "[L2 TEST]: Band 1"}},
        {[&] { step.SendProgress(50.0f, "Writing"); }, {2, 12, "[L2 TEST]: Writing, 50.000000%... Running"}},
        {[&] { step.SendProgressEx("[ROW]=%d [COL]=%d >> [CHL]=%f", 2, 1, 0.5); },
         {2, 12, "[L2 TEST]: [ROW]=2 [COL]=1 >> [CHL]=0.500000"}},
        {[&] { step.SendErrorMessage(4, "Failed to Load L2 Daily Composite Image in L3"); },
         {1, 4, "[L2 TEST]: Failed to Load L2 Daily Composite Image in L3"}},
        {[&] { step.SendErrorMessage("%s not found", "L2P"); }, {1, -1, "[L2 TEST]: L2P not found"}},
        {[&] { step.SendErrorPixel("NaN", 1, 2); }, {1, 6, "[L2 TEST]: NaN, Pixel=(x:1, y:2)"}},
        {[&] { step.SendErrorWriteImage("L2A_CHL", -1); }, {1, 5, "[L2 TEST]: Failed to Write Image -> L2A_CHL"}},
        {[&] { step.SendErrorWriteImage("L2A_LW", 7); }, {1, 5, "[L2 TEST]: Failed to Write Image -> L2A_LW_8"}},
        {[&] { step.SendErrorLoadImage("L2P_RRS", 2); }, {1, 4, "[L2 TEST]: Failed to Load Image -> L2P_RRS_3"}},
        {[&] { step.SendErrorLoadImage("L2A_MASK", -1); }, {1, 4, "[L2 TEST]: Failed to Load Image -> L2A_MASK"}},
        {[&] { step.SendErrorCreateImage("L2B_A_3", -1); },
         {1, 4, "[L2 TEST]: Failed to memory allocate -> L2B_A_3"}},
        {[&] { step.SendErrorCreateImage("L2A_LW", 0); }, {1, 4, "[L2 TEST]: Failed to memory allocate -> L2A_LW_1"}},
        {[&] { step.SendErrorCalcData("td = 0"); }, {1, 6, "[L2 TEST]: Failed to Calculate Data, td = 0"}},
        {[&] { step.SendErrorCalcParm("Parameter [f0] is Zero"); },
         {1, 8, "[L2 TEST]: Failed to Calculate Parameter -> Parameter [f0] is Zero"}},
        {[&] { step.SendErrorReadParm(); },
         {1, 7, "[L2 TEST]: Failed to Read Parameters -> /conf/L2ParameterCHL.ini"}},
        {[&] { step.SendErrorOpenDataSet("/data/a.he5"); }, {1, 3, "[L2 TEST]: Failed to Open DataSet -> /data/a.he5"}},
    };
    std::vector<Notice> expected;
    for (const Case& c : cases) {
        c.send();
        expected.push_back(c.expected);
    }
    EXPECT_EQ(owner.Notices(), expected);
}

TEST(StepSync, StepsAndJobsHaveSectionsOfTheirOwn)
{
    RecordingOwner owner;
    std::promise<void> release;
    // Shared, so that three modes on three threads can wait for the same signal.
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::unique_ptr<ModeStep>> steps;
    for (int i = 0; i < 3; ++i) {
        steps.push_back(std::make_unique<ModeStep>(&owner, nullptr));
        // Holds the mode until the signal, so no step can finish before the counts are taken.
        steps.back()->modeResult = [released](int) {
            released.wait();
            return 1;
        };
        steps.back()->Start();
    }
    // An EXPECT, not an ASSERT: returning here would destroy the steps while their modes still
    // wait for the signal.
    EXPECT_EQ(WvProcess::GetSyncReference("WvProcL2"), 3);
    EXPECT_EQ(WvProcess::GetSyncReference("WvProcessGUI"), 0);
    // Must come before the Stop calls, as the modes cannot end while they wait.
    release.set_value();
    for (auto& step : steps) {
        DWORD exitCode = 1;
        step->Stop(exitCode);
    }
    EXPECT_EQ(WvProcess::GetSyncReference("WvProcL2"), 0);
}

TEST(LoadTestStep, OtherWorkIndexesSucceedAtOnce)
{
    // Values for which the step has no load; it must then end at once and report success.
    for (const int index : {0, 13, -1}) {
        RecordingOwner owner;
        tagWvParmWork work;
        work.processId = index;
        WvProcTest step(&owner, &work);
        step.Create(8, 1, 1, "");
        step.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(owner.Notices(), (std::vector<Notice>{{2, 0, "L2 Test Process:: Process Started"},
                                                        {0, 1, "L2 Test Process:: Success, Products Generated"}}));
    }
}

TEST(LoadTestStep, LoadStopsWhenKilled)
{
    RecordingOwner owner;
    tagWvParmWork work;
    work.processId = 1;  // the heaviest load: minutes of work
    WvProcTest step(&owner, &work);
    step.Start();
    // The first notice shows that the step is running; killing it earlier would not test the load.
    while (owner.Count() == 0)
        std::this_thread::sleep_for(1ms);
    // Leaves the step time to get from its start notice into the load itself.
    std::this_thread::sleep_for(20ms);
    const auto before = std::chrono::steady_clock::now();
    // The code passed here must come back as the step's exit code, and no outcome notice may
    // follow the start.
    step.Kill(5, FALSE);  // throws if the load ignored the request
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(step.GetExitCode(), 5u);
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{{2, 0, "L2 Test Process:: Process Started"}}));
}

TEST(ProcLog, TraceLineGoesToTheDailyLog)
{
    talvtest::TempFolder folder;
    TALVLog::SetLogPath(folder.Path().c_str());
    WvProcLog("step %d\nforged line", 7);
    // The path is shared by the whole process, so it is replaced before the checks, which may
    // return early, and before the folder goes.
    TALVLog::SetLogPath("");

    std::string content;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix of the file name.
        ASSERT_EQ(entry.path().filename().string().rfind("TALV_", 0), 0u);
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        content += text.str();
    }
    // The line break inside the message is expected as a backslash and an n, so that a message
    // cannot begin a log line of its own.
    const std::string expected = "WvProc(" + std::to_string(getpid()) + ")::step 7\\nforged line\n";
    // Guards the subtraction below: with shorter content it would wrap round and substr would
    // throw.
    ASSERT_GE(content.size(), expected.size());
    // Compares just the end of the line, whatever the log puts in front of the text.
    EXPECT_EQ(content.substr(content.size() - expected.size()), expected);
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 1);
}

}  // namespace
