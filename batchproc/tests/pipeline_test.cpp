// The batch wizard's workers walking one list through the enabled stages,
// against stub children.
#include "WvBatchProc/WvBatchPipeline.h"

#include "stub_children.h"

#include "WvBatchProc/WvBatchBandCodes.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using stubs::Argv;

// Holds one set of pipeline settings that the tests adjust before the workers start. The workers
// share it with the file list and the flags; calls, statuses and log lines are compared once the
// workers have been joined.
class PipelineTest : public stubs::StubChildrenTest {
protected:
    void SetUp() override
    {
        StubChildrenTest::SetUp();
        m_p.programFolder = Bin().c_str();
        m_p.workPath = "/out";
        m_p.area = CRect(1, 2, 3, 4);
        m_p.scheduleL2 = "/cfg/l2.ini";
        m_p.scheduleL3 = "/cfg/l3.ini";
        m_p.pauseMs = 1;
        m_p.waitMs = 20;
        m_p.lockPath = Path("obs.lock").c_str();
        // Arguments are passed with a leading dash, so the code -1 appears as "--1" in the
        // expected calls.
        m_p.exportCodes.Add(-1);
        m_p.observerCodes.Add(-1);
        // Names tell the kind: L2A files hold "L2A", others are level-1B,
        // and NOTVEXA is no product file.
        m_p.subTypeOf = [](const CString& path) {
            // CUT gets the same -1 as NOTVEXA; only unreadableOf tells the two apart. These names
            // are tested before L2A, so a path holding both would still give -1.
            return path.Find("NOTVEXA") >= 0 || path.Find("CUT") >= 0 ? -1 : path.Find("L2A") >= 0 ? 4 : 1;
        };
        // CUT is a product file cut short.
        m_p.unreadableOf = [](const CString& path) { return path.Find("CUT") >= 0 ? CString("cut short") : CString(); };
        // Called from several workers at once, hence the lock. Logged() reads without it and so
        // may be used only after the workers have been joined.
        m_p.log = [this](const CString& line) {
            std::lock_guard lock(m_logLock);
            m_log.push_back(line.GetString());
        };
    }

    // Runs the stages to their end. The list of stages must not be empty, as its first entry
    // becomes the current stage. The stop flag is cleared each time, so a test can run several
    // lists one after the other.
    void Run(WvBatchFileList& list, int workers, std::vector<int> stages)
    {
        m_p.stages = std::move(stages);
        // Taken from m_p.stages, because the parameter has just been moved from.
        m_p.current = m_p.stages.front();
        m_flags.stop = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([&] { WvBatchProcessStages(m_p, list, m_flags); });
        for (std::thread& thread : threads)
            thread.join();
    }

    bool Logged(const std::string& line)
    {
        return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
    }

    WvBatchPipeline m_p;
    WvBatchRunFlags m_flags;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    std::vector<std::string> m_history;
};

// Ten workers for three rows covers more workers than work. Three files through three stages make
// nine calls, compared as a multiset because the workers may start them in any order.
TEST_F(PipelineTest, EveryRowPassesEveryEnabledStageOnTheDividedFile)
{
    for (int workers : {1, 4, 10}) {
        SCOPED_TRACE(workers);
        // Without this the calls of the previous worker count would be compared too.
        ResetCalls();
        m_p.exportType = 1;
        WvBatchFileList list = List({"/in/A.he5", "/in/B.he5", "/in/C.he5"});
        Run(list, workers, {WvBatchPipeline::kDivide, WvBatchPipeline::kL2, WvBatchPipeline::kExport});
        std::multiset<Argv> expected;
        for (const char* name : {"A", "B", "C"}) {
            const std::string in = std::string("/in/") + name + ".he5";
            // Level 2 and export must be given this divided file, not the input: /in/A.he5 becomes
            // /out/A.he5_area.he5.
            const std::string area = std::string("/out/") + name + ".he5_area.he5";
            expected.insert({P("WvAreaDivider"), "-batchfile", "-" + in, "-" + area, "-1,2,3,4"});
            expected.insert({P("WvL2Generator"), "-L2BAT", "-" + area, "-/out", "-/cfg/l2.ini"});
            expected.insert({P("TALV"), "-convert_image", "-" + area, "-" + area + ".bmp", "--1"});
        }
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(Statuses(list), std::vector<std::string>(3, "Export Finish"));
    }
}

TEST_F(PipelineTest, RefusedOrFailedRowsEnterTheNextStageAgain)
{
    // L2A is refused by level 2 but exported; FAILME's children all fail.
    WvBatchFileList list = List({"/in/A.he5", "/in/L2A.he5", "/in/FAILME.he5", "/in/NOTVEXA.he5", "/in/CUT.he5"});
    WvBatchFileList::Listener record = [this](int row, const CString& status) {
        m_history.push_back(std::to_string(row) + ":" + status.GetString());
    };
    list.SetListener(record);
    Run(list, 2, {WvBatchPipeline::kL2, WvBatchPipeline::kExport});
    EXPECT_TRUE(Logged("[Bat] This file is not VEXA L1B data format.\n/in/L2A.he5"));
    EXPECT_TRUE(Logged("[Bat] Exit status 1: " + P("WvL2Generator")));
    EXPECT_TRUE(Logged("[Bat] This file is not VEXA data format.\n/in/NOTVEXA.he5"));
    // A file that cannot be read is not called a file of another kind.
    EXPECT_TRUE(Logged("[Bat] This file could not be read: cut short\n/in/CUT.he5"));
    EXPECT_TRUE(Logged("[Bat] Fail: /in/CUT.he5 (could not be read (cut short): /in/CUT.he5)"));
    // Each file's outcome in each stage, failures with their reason.
    for (const char* outcome :
         {"[Bat] L2 Finish: /in/A.he5", "[Bat] Fail: /in/L2A.he5 (not VEXA L1B data format: /in/L2A.he5)",
          "[Bat] Fail: /in/FAILME.he5 (exit status 1 of WvL2Generator)", "[Bat] Export Finish: /in/A.he5",
          "[Bat] Export Finish: /in/L2A.he5"})
        EXPECT_TRUE(Logged(outcome)) << outcome;
    // A later stage overwrites the status, so the first stage's results show only in the history:
    // row 1 ends as "Export Finish", and its "1:Fail" comes from level 2.
    for (const char* step : {"1:Fail", "2:Fail", "3:Fail", "0:L2 Finish", "1:Export Finish"})
        EXPECT_NE(std::find(m_history.begin(), m_history.end(), step), m_history.end()) << step;
    // Level 2 finishes A alone and fails the other four; export finishes A and L2A and fails
    // three. These are the counts in the summary below.
    EXPECT_EQ(Statuses(list), (std::vector<std::string>{"Export Finish", "Export Finish", "Fail", "Fail", "Fail"}));
    // The summary counts both stages, not the last alone.
    EXPECT_EQ(m_p.Summary(list.Snapshot(), false).str(),
              "Run ended: 5 files: L2: 1 Finish, 4 Fail; Export: 2 Finish, 3 Fail");
    // The flag changes only the first words, from "ended" to "stopped".
    EXPECT_EQ(m_p.Summary(list.Snapshot(), true).str(),
              "Run stopped: 5 files: L2: 1 Finish, 4 Fail; Export: 2 Finish, 3 Fail");
}

// A pipe dropped among a batch's files under a product's name is refused
// with its reason, as the library reads the files, and the batch goes on:
// nothing waits for a writer of the pipe. Were it to wait, the test opens
// the pipe's other end to let it go.
TEST_F(PipelineTest, APipeAmongTheFilesIsRefusedAndTheBatchGoesOn)
{
    // Without these two functions the pipeline has to look at the files themselves.
    m_p.subTypeOf = nullptr;
    m_p.unreadableOf = nullptr;
    const std::string pipe = Path("ARDE_VEXA_L1B_GA_20071018030000.he5");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The second file is never created. Its "Fail" shows that the single worker got past the pipe
    // to the next row.
    WvBatchFileList list = List({pipe, Path("ARDE_VEXA_L1B_GA_20071018040000.he5")});
    std::promise<void> ended;
    std::future<void> done = ended.get_future();
    // Run blocks until its workers end, so it gets a thread of its own and the test can give up
    // waiting.
    std::thread run([&] {
        Run(list, 1, {WvBatchPipeline::kDivide});
        ended.set_value();
    });
    const bool inTime = done.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    // Opening the write end releases a reader blocked in open, and closing it gives that reader
    // end of file. With O_NONBLOCK this open fails at once if nobody is reading, instead of
    // blocking the test.
    if (!inTime)
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    // Must come before the promise and the list go out of scope, since the thread uses both.
    run.join();
    EXPECT_TRUE(inTime) << "the batch waited on the pipe";
    EXPECT_TRUE(Logged("[Bat] This file could not be read: " + pipe + " is not a regular file\n" + pipe));
    EXPECT_EQ(Statuses(list), (std::vector<std::string>{"Fail", "Fail"}));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PipelineTest, LevelThreeRunsOnlyFullDaysWithTheirSstAndPar)
{
    std::vector<std::string> paths;
    std::map<CString, CString> days;
    for (int i = 0; i < 14; ++i) {
        // Six files of the first day and eight of the second, interleaved.
        paths.push_back("/in/L2A_" + std::to_string(i) + ".he5");
        // Rows 0, 2, 4, 6, 8 and 10 get the first day; the seven odd rows and row 12 get the
        // second.
        days[paths.back().c_str()] = i % 2 == 0 && i < 12 ? "20240101" : "20240102";
    }
    // at() only reads the map, so several workers may call this at once; operator[] could insert.
    m_p.dayOf = [&days](const CString& path) { return days.at(path); };
    m_p.sstIndex["20240102"] = "/sst/S2.he5";
    m_p.parIndex["20240102"] = "/par/P2.he5";
    WvBatchFileList list = List(paths);
    Run(list, 3, {WvBatchPipeline::kL3});
    // The day's files follow these arguments in list order, added in the loop below.
    Argv expected = {P("WvL2Generator"), "-L3BAT", "-/sst/S2.he5", "-/par/P2.he5", "-/out", "-/cfg/l3.ini"};
    std::vector<std::string> statuses;
    for (const std::string& path : paths) {
        const bool second = days[path.c_str()] == "20240102";
        if (second)
            expected.push_back("-" + path);
        statuses.push_back(second ? "L3 Finish" : "Fail");
    }
    // Exactly one call: the eight rows of the full day share one child, even with three workers,
    // and all take its outcome.
    EXPECT_EQ(Calls(), std::multiset<Argv>{expected});
    EXPECT_EQ(Statuses(list), statuses);
    EXPECT_TRUE(Logged("[Bat] Only 6 files of the day 20240101; a daily product needs eight."));
}

TEST_F(PipelineTest, LevelThreeProductsJoinTheExportSet)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back("/in/L2A_" + std::to_string(i) + ".he5");
    m_p.dayOf = [](const CString&) { return CString("20240102"); };
    m_p.sstIndex["20240102"] = "/sst/S2.he5";
    m_p.parIndex["20240102"] = "/par/P2.he5";
    m_p.level3Of = [](const std::vector<CString>& level2A) {
        EXPECT_EQ(level2A.size(), 8u);
        return std::vector<CString>{"/out/L3_day.he5", "/out/L3P_day.he5"};
    };
    // Type 3 makes the export call -convert_binary, where type 1 above gives -convert_image.
    m_p.exportType = 3;
    WvBatchFileList list = List(paths);
    Run(list, 2, {WvBatchPipeline::kL3, WvBatchPipeline::kExport});
    std::multiset<Argv> exported;
    // Leaves out the level 3 call, which is recorded too.
    for (const Argv& call : Calls())
        if (call[1] == "-convert_binary")
            exported.insert(call);
    // The two daily products are expected once for each row, so eight rows with three files each
    // make 24 calls.
    std::multiset<Argv> expected;
    for (const std::string& path : paths)
        for (const std::string& file : {path, std::string("/out/L3_day.he5"), std::string("/out/L3P_day.he5")})
            expected.insert({P("TALV"), "-convert_binary", "-" + file,
                             "-/out/" + file.substr(file.rfind('/') + 1) + ".bin", "--1"});
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(Statuses(list), std::vector<std::string>(8, "Export Finish"));
}

TEST_F(PipelineTest, ObservationBandsComeFromTheCodeLists)
{
    m_p.points = {{CTime(2011, 4, 1, 1, 0, 0), 127.5, 36.25, {"/in/a.he5", "/in/b.he5"}}};
    const std::string obs = "-/out/OBS_" + std::string(CTime(2011, 4, 1, 1, 0, 0).Format("%Y%m%d%H%M%S").GetString()) + ".txt";
    struct Case {
        std::vector<int> codes;
        std::multiset<Argv> calls;
    };
    // Band masks the codes select per file: a.he5 images 0 and 2, b.he5 none.
    m_p.maskOf = [](const CString& path, const CArray<int>&) { return path == "/in/a.he5" ? 5 : -999; };
    // A code of -1 is passed on as it is, and both files are converted. With a group code the mask
    // decides: 5 is binary 101, so a.he5 gets images "0,2", while -999 means no call for b.he5.
    const std::vector<Case> cases = {
        {{-1},
         {{P("TALV"), "-convert_observation", "-/in/a.he5", obs, "--1", "-127.500000,36.250000", "-1,1"},
          {P("TALV"), "-convert_observation", "-/in/b.he5", obs, "--1", "-127.500000,36.250000", "-1,1"}}},
        {{WvBatchBandCodes::GroupCode(4)},
         {{P("TALV"), "-convert_observation", "-/in/a.he5", obs, "-0,2", "-127.500000,36.250000", "-1,1"}}},
    };
    for (const Case& c : cases) {
        ResetCalls();
        // SetUp has already put -1 in the list.
        m_p.observerCodes.RemoveAll();
        for (int code : c.codes)
            m_p.observerCodes.Add(code);
        WvBatchFileList list = List({"/in/a.he5", "/in/x.he5", "/in/b.he5"});
        Run(list, 2, {WvBatchPipeline::kObserver});
        EXPECT_EQ(Calls(), c.calls);
        // x.he5 belongs to no point and is skipped. b.he5 counts as finished even when no band was
        // selected and no child ran.
        EXPECT_EQ(Statuses(list), (std::vector<std::string>{"Observer Finish", "Skip", "Observer Finish"}));
    }
}

// Each of the two workers is inside its first child when the stop comes. It lets that child
// finish, then takes no other row: two rows finish, eight keep an empty status, and the export
// stage is never entered.
TEST_F(PipelineTest, StopEndsTheWorkersWithoutStartingAnotherRow)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back("/in/SLOW" + std::to_string(i) + ".he5");
    WvBatchFileList list = List(paths);
    // Set up by hand rather than through Run(), which returns only after the workers have ended,
    // too late to stop them.
    m_p.stages = {WvBatchPipeline::kL2, WvBatchPipeline::kExport};
    m_p.current = WvBatchPipeline::kL2;
    m_flags.stop = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] { WvBatchProcessStages(m_p, list, m_flags); });
    // Has to be long enough for both workers to start a child and shorter than a SLOW child takes;
    // otherwise the count of two below doesn't hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    m_flags.stop = 1;
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> statuses = Statuses(list);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "L2 Finish"), 2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), ""), 8);
    EXPECT_EQ(m_p.current, WvBatchPipeline::kL2);
}

}  // namespace
