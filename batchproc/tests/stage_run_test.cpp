// The per-stage wizards' loops against stub children.
#include "stub_children.h"

#include "TalvTest/OutputCheck.h"
#include "platform/atomicfile.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using stubs::Argv;
namespace fs = std::filesystem;

// Runs WvBatchRunStage against the stub programs and gathers its log lines. Tests adjust m_job,
// call Run, then compare the row statuses with the argument vectors the stubs recorded.
class StageRunTest : public stubs::StubChildrenTest {
protected:
    void SetUp() override
    {
        // This override hides the base one, which writes the stub programs and the folder for
        // their records, so it has to be called here.
        StubChildrenTest::SetUp();
        m_job.programFolder = Bin().c_str();
        // Only a string handed to the children; the fixture never makes this folder. Runs that
        // really write use Work() instead.
        m_job.workPath = "/out";
        m_job.schedule = "/cfg/schedule.ini";
        // Workers call this from their own threads, hence the lock. Tests read m_log without it,
        // but only after Run has joined every worker.
        m_job.log = [this](const CString& line) {
            std::lock_guard lock(m_logLock);
            m_log.push_back(line.GetString());
        };
    }

    // Lets several workers share one list, as a wizard's run does, and returns only when all have
    // ended. After that the statuses, the recorded calls and m_log no longer change. Clearing the
    // stop flag first keeps an earlier stop from ending this run.
    void Run(WvBatchFileList& list, int workers)
    {
        m_flags.stop = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([&] { WvBatchRunStage(m_job, list, m_flags); });
        for (std::thread& thread : threads)
            thread.join();
    }

    // A work folder that is there, for the runs that write into it.
    std::string Work() const
    {
        // Does nothing when the folder is already there, so Work() can be called as often as a
        // test needs the path.
        fs::create_directories(Dir() / "work");
        return (Dir() / "work").string();
    }

    WvBatchStageJob m_job;
    WvBatchRunFlags m_flags;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
};

// One row of the table below: setUp turns a fresh job into the stage under test, and expected
// gives the argument vectors for input number i, program path first.
struct StageCase {
    const char* name;
    std::function<void(WvBatchStageJob&)> setUp;
    // The calls expected for the input "/in/F<i>.he5".
    std::function<std::vector<Argv>(const std::string& bin, int i)> expected;
};

// With one, three and ten workers over five rows, the calls must come out the same. A row taken
// twice or missed by competing workers changes the multiset; ten workers also covers having more
// workers than rows.
TEST_F(StageRunTest, EachStageRunsItsCommandOncePerRowWithOneToTenWorkers)
{
    const std::vector<StageCase> cases = {
        {"divide",
         [](WvBatchStageJob& j) {
             j.stage = WvBatchStageJob::kDivide;
             j.areas = {{"_Area #1", CRect(1, 2, 30, 40)}, {"_Area #2", CRect(5, 6, 7, 8)}};
         },
         // One batch list per row: its areas are written together.
         [this](const std::string&, int i) {
             // The area's name follows the whole input name, extension included: F0.he5 with
             // "_Area #1" becomes /out/F0.he5_Area #1.he5.
             const std::string in = "/in/F" + std::to_string(i) + ".he5", out = "/out/F" + std::to_string(i) + ".he5";
             return std::vector<Argv>{
                 DivideCall(in, {{out + "_Area #1.he5", "1,2,30,40"}, {out + "_Area #2.he5", "5,6,7,8"}})};
         }},
        {"level 2", [](WvBatchStageJob& j) { j.stage = WvBatchStageJob::kL2; },
         [](const std::string& b, int i) {
             return std::vector<Argv>{{b + "/WvL2Generator", "-L2BAT", "-/in/F" + std::to_string(i) + ".he5", "-/out",
                                       "-/cfg/schedule.ini"}};
         }},
        // The cut is made in a hidden folder of the work folder first.
        {"level 2 after division",
         [this](WvBatchStageJob& j) {
             j.stage = WvBatchStageJob::kL2;
             j.divideFirst = true;
             j.rect = CRect(10, 20, 110, 220);
             // The cut is written inside the work folder, so this case needs one that exists.
             j.workPath = Work().c_str();
         },
         [this](const std::string& b, int i) {
             // The star stands for the six random characters of the hidden folder's name; Calls()
             // puts the same star into the recorded paths, so the two can be compared.
             const std::string name = "F" + std::to_string(i) + ".he5_area.he5";
             const std::string held = Work() + "/." + name + ".cut-*/" + name;
             return std::vector<Argv>{
                 {b + "/WvAreaDivider", "-batchfile", "-/in/F" + std::to_string(i) + ".he5", "-" + held, "-10,20,110,220"},
                 {b + "/WvL2Generator", "-L2BAT", "-" + held, "-" + Work(), "-/cfg/schedule.ini"}};
         }},
        {"export text",
         [](WvBatchStageJob& j) {
             j.stage = WvBatchStageJob::kExport;
             j.exportType = 0;
             // The trailing blanks are deliberate: the expected output is /out/F0.he5.txt, so they
             // must be trimmed before the path is joined.
             j.workPath = "/out  ";
         },
         [](const std::string& b, int i) {
             const std::string f = "F" + std::to_string(i) + ".he5";
             return std::vector<Argv>{{b + "/TALV", "-convert_text", "-/in/" + f, "-/out/" + f + ".txt", "-0,2", "-,"}};
         }},
        {"export ENVI",
         [](WvBatchStageJob& j) {
             j.stage = WvBatchStageJob::kExport;
             j.exportType = 4;
         },
         [](const std::string& b, int i) {
             const std::string f = "F" + std::to_string(i) + ".he5";
             return std::vector<Argv>{{b + "/TALV", "-convert_envi", "-/in/" + f, "-/out/" + f + ".img", "-0,2"}};
         }},
    };
    for (const StageCase& c : cases) {
        for (int workers : {1, 3, 10}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(workers) + " workers");
            ResetCalls();
            // A new job for each pass, so that divideFirst, the areas or an export type set by one
            // case cannot leak into the next. The log callback from SetUp is not carried over.
            WvBatchStageJob fresh;
            fresh.programFolder = m_job.programFolder;
            fresh.workPath = "/out";
            fresh.schedule = m_job.schedule;
            m_job = fresh;
            c.setUp(m_job);
            std::vector<std::string> paths;
            std::multiset<Argv> expected;
            for (int i = 0; i < 5; ++i) {
                paths.push_back("/in/F" + std::to_string(i) + ".he5");
                for (const Argv& argv : c.expected(Bin(), i))
                    expected.insert(argv);
            }
            // Bits 0 and 2 of the mask are set, which the export cases expect as "-0,2". The calls
            // of the other stages do not show the mask.
            WvBatchFileList list = List(paths, 0b101);
            Run(list, workers);
            // Compared as multisets because workers finish in any order and the record files are
            // listed in no fixed order.
            EXPECT_EQ(Calls(), expected);
            EXPECT_EQ(Statuses(list), std::vector<std::string>(5, "Finish"));
        }
    }
}

// The stub exits 1 when an argument holds FAILME, so only the middle row fails. Statuses come in
// row order whichever worker ends first, but log lines may not, so the log is searched instead of
// compared as a whole.
TEST_F(StageRunTest, FailingOrMissingChildFailsItsRowOnly)
{
    m_job.stage = WvBatchStageJob::kL2;
    WvBatchFileList list = List({"/in/A.he5", "/in/FAILME.he5", "/in/C.he5"});
    Run(list, 2);
    EXPECT_EQ(Statuses(list), (std::vector<std::string>{"Finish", "Fail", "Finish"}));
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "[L2] Exit status 1: " + P("WvL2Generator")), m_log.end());
    // Each file's outcome, a failure with its reason.
    for (const char* outcome : {"[L2] Finish: /in/A.he5", "[L2] Fail: /in/FAILME.he5 (exit status 1 of WvL2Generator)",
                                "[L2] Finish: /in/C.he5"})
        EXPECT_NE(std::find(m_log.begin(), m_log.end(), outcome), m_log.end()) << outcome;

    // A divider that is not installed: the generator never runs on its output.
    fs::remove(Dir() / "bin" / "WvAreaDivider");
    // Drops the records of the first run; otherwise the check that no child was called would see
    // them.
    ResetCalls();
    m_job.divideFirst = true;
    WvBatchFileList divided = List({"/in/A.he5"});
    Run(divided, 1);
    EXPECT_EQ(Statuses(divided), std::vector<std::string>{"Fail"});
    EXPECT_TRUE(Calls().empty());
    // Matches the start of the line only, leaving the reason open. The log still holds the first
    // run, but there /in/A.he5 finished, so a Fail line for it can only come from this one.
    EXPECT_NE(std::find_if(m_log.begin(), m_log.end(),
                           [](const std::string& line) { return line.rfind("[L2] Fail: /in/A.he5 (", 0) == 0; }),
              m_log.end());
}

// A cut already in the work folder, which the user agreed to replace, is
// replaced only when the level-2 run of the new cut ends well: a run that
// fails leaves it byte for byte, and no run leaves its hidden cut behind.
TEST_F(StageRunTest, DividingFirstReplacesACutOnlyWithARunThatEndsWell)
{
    m_job.stage = WvBatchStageJob::kL2;
    m_job.divideFirst = true;
    m_job.workPath = Work().c_str();
    const std::string cut = Work() + "/A.he5_area.he5";
    talvtest::WriteText(cut, "someone's own cut");
    struct Case {
        const char* schedule;
        const char* status;
        const char* cut;
    };
    // FAILME is in the schedule's path, which only the generator receives: the divider has already
    // made its cut when the run fails. The failing case goes first because the second one replaces
    // the file; "cut" is what the stub divider writes.
    for (const Case& c : {Case{"/cfg/FAILME.ini", "Fail", "someone's own cut"}, Case{"/cfg/schedule.ini", "Finish", "cut\n"}}) {
        SCOPED_TRACE(c.schedule);
        m_job.schedule = c.schedule;
        WvBatchFileList list = List({"/in/A.he5"});
        Run(list, 1);
        EXPECT_EQ(Statuses(list), std::vector<std::string>{c.status});
        EXPECT_EQ(talvtest::ReadText(cut), c.cut);
        EXPECT_EQ(talvtest::Listing(Work()), std::vector<std::string>{"A.he5_area.he5"});
    }
}

TEST(RunSummaryTest, CountsEachStatusInTheOrderItFirstAppears)
{
    using Row = WvBatchFileList::Row;
    // Builds rows that differ only in status, all the summary is checked on here, so one path
    // serves for every row.
    const auto rows = [](std::vector<const char*> statuses) {
        std::vector<Row> out;
        for (const char* status : statuses) {
            out.emplace_back();
            out.back().path = "/in/x.he5";
            out.back().status = status;
        }
        return out;
    };
    struct Case {
        std::vector<const char*> statuses;
        bool stopped;
        const char* summary;
    };
    // The counts add up to the total: 2 + 1 + 1 = 4. Empty statuses are reported as "not run", and
    // with no rows the list after the total is left out.
    const Case cases[] = {
        {{"Finish", "Fail", "Finish", "Skip"}, false, "Run ended: 4 files: 2 Finish, 1 Fail, 1 Skip"},
        {{"L2 Finish", "", ""}, true, "Run stopped: 3 files: 1 L2 Finish, 2 not run"},
        {{}, false, "Run ended: 0 files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WvBatchRunSummary(rows(c.statuses), c.stopped).str(), c.summary);
}

// A shell in between would split this name at its blanks and expand the $( ). The stub records its
// arguments with null bytes between them, so the name is compared exactly.
TEST_F(StageRunTest, NamesWithBlanksAndQuotesReachTheChildAsOneArgument)
{
    m_job.stage = WvBatchStageJob::kL2;
    const std::string odd = "/in/a \"b\" 'c' $(touch x) ;d.he5";
    WvBatchFileList list = List({odd, "/in/new\nline.he5"});
    Run(list, 1);
    EXPECT_EQ(Calls(), (std::multiset<Argv>{{P("WvL2Generator"), "-L2BAT", "-" + odd, "-/out", "-/cfg/schedule.ini"}}));
    // A control character never reaches a child.
    EXPECT_EQ(Statuses(list), (std::vector<std::string>{"Finish", "Fail"}));
}

TEST_F(StageRunTest, LevelThreeGroupsEightFilesOfOneDay)
{
    m_job.stage = WvBatchStageJob::kL3;
    // Day 1 has six files, day 2 eight, interleaved; day 3 has eight but no
    // SST file and day 4 eight but no PAR file.
    std::map<CString, CString> days;
    std::vector<std::string> paths;
    // Numbering restarts with each call, so the second four rows of 20240102 repeat the paths of
    // the first four. The group is thus made of eight rows, and its call names each of the four
    // paths twice.
    auto add = [&](const char* day, int count) {
        for (int i = 0; i < count; ++i) {
            paths.push_back(std::string("/in/") + day + "_" + std::to_string(i) + ".he5");
            days[paths.back().c_str()] = day;
        }
    };
    add("20240101", 3);
    add("20240102", 4);
    add("20240101", 3);
    add("20240102", 4);
    add("20240103", 8);
    add("20240104", 8);
    // Workers only read the map, which outlives them since Run joins before returning. A path that
    // was not added would throw from at().
    m_job.dayOf = [&days](const CString& path) { return days.at(path); };
    // Day 1 is in both indexes, so its failure can only come from having six rows instead of
    // eight.
    for (const char* day : {"20240101", "20240102", "20240104"})
        m_job.sstIndex[day] = CString("/sst/S") + day + ".he5";
    for (const char* day : {"20240101", "20240102", "20240103"})
        m_job.parIndex[day] = CString("/par/P") + day + ".he5";
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        ResetCalls();
        WvBatchFileList list = List(paths);
        Run(list, workers);
        Argv expected = {P("WvL2Generator"), "-L3BAT", "-/sst/S20240102.he5", "-/par/P20240102.he5", "-/out",
                         "-/cfg/schedule.ini"};
        std::vector<std::string> statuses;
        for (const std::string& path : paths) {
            const CString day = days[path.c_str()];
            if (day == "20240102")
                expected.push_back("-" + path);
            statuses.push_back(day == "20240101"   ? "Fail"
                               : day == "20240102" ? "Finish"
                               : day == "20240103" ? "Fail SST"
                                                   : "Fail PAR");
        }
        // Exactly one call, whatever the number of workers: the eight rows go to one child in list
        // order, and the other three days never start one.
        EXPECT_EQ(Calls(), std::multiset<Argv>{expected});
        EXPECT_EQ(Statuses(list), statuses);
        // Row 3 is the first of 20240102, after the three rows of day 1. The row keeps the SST
        // file's name without its folder.
        EXPECT_EQ(list.Snapshot()[3].sst, "S20240102.he5");
    }
}

TEST_F(StageRunTest, ObservationPointSkipsUnheldRowsAndRunsEachPoint)
{
    m_job.stage = WvBatchStageJob::kObserver;
    m_job.window = 1;
    m_job.lockPath = Path("obs.lock").c_str();
    // The first point spells its file in capitals and must still match the row /in/a.he5; the call
    // then uses the row's spelling. The second point names two files, so a.he5 is run twice, c.he5
    // once and b.he5 not at all.
    m_job.points = {{CTime(2011, 4, 1, 1, 0, 0), 127.5, 36.25, {"/IN/A.HE5"}},
                    {CTime(2011, 4, 1, 2, 0, 0), -10, 5, {"/in/a.he5", "/in/c.he5"}}};
    WvBatchFileList list = List({"/in/a.he5", "/in/b.he5", "/in/c.he5"}, 1);
    Run(list, 3);
    EXPECT_EQ(Statuses(list), (std::vector<std::string>{"Finish", "Skip", "Finish"}));
    // The skipped row's reason stays in the daily log.
    EXPECT_NE(talvtest::LogText().find("Skip: /in/b.he5 (no observation point in its hour)"), std::string::npos)
        << talvtest::LogText();
    const std::string t = P("TALV");
    const std::string obs1 = "-/out/OBS_" + std::string(CTime(2011, 4, 1, 1, 0, 0).Format("%Y%m%d%H%M%S").GetString()) + ".txt";
    // Named after the point's time, not the input, so the calls for a.he5 and c.he5 share this
    // output. In them x = -10 shows as "--10.000000": the leading dash of each argument, then the
    // minus sign.
    const std::string obs2 = "-/out/OBS_" + std::string(CTime(2011, 4, 1, 2, 0, 0).Format("%Y%m%d%H%M%S").GetString()) + ".txt";
    EXPECT_EQ(Calls(), (std::multiset<Argv>{
                           {t, "-convert_observation", "-/in/a.he5", obs1, "-0", "-127.500000,36.250000", "-3,3"},
                           {t, "-convert_observation", "-/in/a.he5", obs2, "-0", "--10.000000,5.000000", "-3,3"},
                           {t, "-convert_observation", "-/in/c.he5", obs2, "-0", "--10.000000,5.000000", "-3,3"}}));
}

TEST_F(StageRunTest, ObservationLockHeldElsewhereFailsAfterTheBoundedWait)
{
    m_job.stage = WvBatchStageJob::kObserver;
    m_job.lockPath = Path("obs.lock").c_str();
    m_job.lockWaitMs = 200;
    m_job.points = {{CTime(2011, 4, 1, 1, 0, 0), 1, 2, {"/in/a.he5"}}};
    WvBatchFileList list = List({"/in/a.he5"});
    {
        // Held for the whole run and released at the end of the block. The 200 ms limit keeps the
        // test short; once it has passed the row fails without starting a child.
        const platform::FileLock held(Path("obs.lock"));
        ASSERT_TRUE(held.Locked());
        Run(list, 1);
    }
    EXPECT_EQ(Statuses(list), std::vector<std::string>{"Fail"});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(StageRunTest, StopLetsRunningChildrenEndAndStartsNoFurtherRow)
{
    m_job.stage = WvBatchStageJob::kL2;
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back("/in/SLOW" + std::to_string(i) + ".he5");
    WvBatchFileList list = List(paths);
    m_flags.stop = 0;
    std::vector<std::thread> threads;
    // Started by hand because Run returns only after joining, and the stop flag has to be set
    // while the workers are busy.
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] { WvBatchRunStage(m_job, list, m_flags); });
    // Each SLOW stub sleeps 0.4 s, so after 150 ms the three workers should each be waiting for
    // their first child, with no second row claimed yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    m_flags.stop = 1;
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> statuses = Statuses(list);
    // The three claimed rows finish; no later row starts.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Finish"), 3);
    // Rows never claimed keep an empty status: 12 rows less the 3 that finished leaves 9.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), ""), 9);
    EXPECT_EQ(Calls().size(), 3u);
}

}  // namespace
