// The generator's run engine over the level-2 steps on a small synthetic
// observation: the four files with exactly their product ids and the
// run's provenance (read back by h5dump), the whole normal schedule merged
// into its files, the order of the steps in the log and the operation log,
// side files of this run only, a stop halfway, a runner failing after
// others were queued, the alternative correction failing its run, refused
// runs, a step whose thread cannot start and the current-vector job; an
// update of kept products stopped once its merge finished a file, and on a
// full disk; the level-3 chain over a synthetic day into L3 and L3P, and with a missing
// SST grid.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"
#include "WvL2GeneratorEngine/WvL2GeneratorHost.h"

#include "GeneratorScene.h"

#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmFGI.h"
#include "WvProc/WvProcess.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"
#include "WvUtil/TALVEnv.h"
#include "WvUtil/WvImager.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };
constexpr const char* kTime = "20071018030000";

// Log lines, status texts and the close request, as a window would see them.
class RecordingHost : public WvL2GeneratorHost {
public:
    void ShowLogLine(const CString& line) override
    {
        {
            std::lock_guard lock(m_mutex);
            log.push_back(line.GetString());
        }
        if (onLog)
            onLog(line.GetString());
    }
    void SetStatusText(const CString& text) override
    {
        {
            std::lock_guard lock(m_mutex);
            status.push_back(text.GetString());
        }
        if (onStatus)
            onStatus(text.GetString());
    }
    void CloseProgram(int failed) override
    {
        std::lock_guard lock(m_mutex);
        closed.push_back(failed);
    }
    std::string LogText() const
    {
        std::lock_guard lock(m_mutex);
        std::string text;
        for (const auto& l : log)
            text += l + "\n";
        return text;
    }

    std::vector<std::string> log, status;
    std::vector<int> closed;
    std::function<void(const std::string&)> onStatus;
    // Called on the thread that logs, which waits for it: a step's own line.
    std::function<void(const std::string&)> onLog;

private:
    mutable std::mutex m_mutex;
};

std::string Name(const char* level) { return std::string("ARDE_VEXA_") + level + "_GA_" + kTime + ".he5"; }

// The product ids of a file: the ProductId attribute of every field h5dump
// finds.
std::set<int> ProductIds(const std::string& path)
{
    const std::string dump = talvtest::RunProgram({"h5dump", "-A", path});
    std::set<int> ids;
    const std::regex id(R"(ATTRIBUTE "ProductId" \{[^}]*?\(0\): (\d+))");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), id); it != std::sregex_iterator(); ++it)
        ids.insert(std::stoi((*it)[1]));
    return ids;
}

// The product fields h5ls lists in a file (it writes each blank as backslash and blank).
int FieldCount(const std::string& path)
{
    const std::string listing = talvtest::RunProgram({"h5ls", "-r", path});
    const std::regex field(R"(Data\\ Fields/[^\n]*Image\\ Pixel\\ Values +Dataset)");
    return static_cast<int>(std::distance(std::sregex_iterator(listing.begin(), listing.end(), field), std::sregex_iterator()));
}

// A file attribute's text as h5dump prints it; empty when absent.
std::string FileAttribute(const std::string& path, const char* name)
{
    int status = -1;
    const std::string dump =
        talvtest::RunProgram({"h5dump", "-a", std::string("/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/") + name, path}, &status);
    std::smatch m;
    if (status != 0 || !std::regex_search(dump, m, std::regex(R"(\(0\): \"([^\"]*)\")")))
        return {};
    return m[1];
}

// An attribute of a product field as h5dump prints it; empty when absent.
std::string FieldAttribute(const std::string& path, const std::string& field, const char* name)
{
    int status = -1;
    const std::string dump = talvtest::RunProgram(
        {"h5dump", "-a", "/HDFEOS/GRIDS/Image Data/Data Fields/" + field + "/" + name, path}, &status);
    std::smatch m;
    if (status != 0 || !std::regex_search(dump, m, std::regex(R"(\(0\): \"([^\"]*)\")")))
        return {};
    return m[1];
}

// The distinct values of a product field of a file, read by h5dump.
std::set<std::string> FieldValues(const std::string& path, const std::string& field)
{
    const std::string dump =
        talvtest::RunProgram({"h5dump", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/" + field, "-y", "-w", "0", path});
    std::set<std::string> values;
    const size_t data = dump.find("DATA {");
    if (data == std::string::npos)
        return values;
    std::istringstream items(dump.substr(data + 6));
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream words(item);
        std::string word;
        if (words >> word && word != "}")
            values.insert(word);
    }
    return values;
}

// How many descriptors of this process are open on files under `prefix`.
int OpenFilesUnder(const std::string& prefix)
{
    int count = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(e.path(), error);
        if (!error && target.string().rfind(prefix, 0) == 0)
            ++count;
    }
    return count;
}

std::set<std::string> Files(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The records of the observation day's operation log under the log folder
// of `root`: (group, module, code, text). The file is removed, so the next
// run's records stand alone.
struct OperationRecord {
    int group, module, code;
    std::string text;
};
std::vector<OperationRecord> TakeOperationLog(const std::string& root)
{
    std::vector<OperationRecord> records;
    const fs::path file = fs::path(root) / "log/2007/10/VEXA_S00_20071018.log";
    if (!fs::exists(file))
        return records;
    std::istringstream lines(talvtest::ReadText(file.string()));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');)
            f.push_back(x);
        if (f.size() == 6)
            records.push_back({std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), f[5]});
    }
    fs::remove(file);
    return records;
}

class L2Generator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-l2gen-");
        const std::string& root = s_dir->Path();
        generator_scene::Make(root, MAKE_SYNTHETIC_L1B, kTime);
        if (HasFatalFailure())
            return;
        ASSERT_NE(talvtest::RunProgram({MAKE_DUST_TABLES, "--out", root + "/aux/dust"}).find("trans_ori.data"),
                  std::string::npos);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        OperationLog();  // the records of the suite's earlier runs
        out = m_out.Path();
        engine.SetOptions(std::make_unique<WvUITALVOption>());
        engine.SetTempFolder(m_work.Path().c_str());
        engine.SetServerSchedule(std::make_unique<WvDataServerSchedule>(1));
        platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            std::lock_guard lock(m_boxMutex);
            boxes.push_back(text);
            return answer;
        });
    }
    void TearDown() override { platform::SetMessageBoxHook({}); }

    // The default schedule with only the given works activated.
    static std::unique_ptr<WvDataScheduleL2N> Schedule(std::initializer_list<int> works)
    {
        auto schedule = std::make_unique<WvDataScheduleL2N>(1);
        EXPECT_TRUE(schedule->InitSchedule());
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            schedule->SetActivate(w, std::find(works.begin(), works.end(), w) != works.end());
        return schedule;
    }

    // The files of the synthetic observation's run into `out`.
    WvL2FileSet RunFiles() const
    {
        WvL2FileSet files;
        files.l1bFolder = (s_dir->Path() + "/l1b").c_str();
        files.l1bName = Name("L1B").c_str();
        files.outputFolder = out.c_str();
        files.l2aName = Name("L2A").c_str();
        files.l2bName = Name("L2B").c_str();
        files.l2cName = Name("L2C").c_str();
        files.l2pName = Name("L2P").c_str();
        return files;
    }

    int Run(TALVEnv* env = nullptr)
    {
        return engine.RunL2(RunFiles(), env);
    }

    // The engine takes a run again: the geometry step alone goes through.
    void ExpectTheNextRunGoesThrough()
    {
        engine.SetScheduleL2N(Schedule({BF}));
        host.closed.clear();
        Run();
        ASSERT_TRUE(engine.WaitForIdle(5min));
        EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
        EXPECT_EQ(host.closed, std::vector<int>{0});
    }

    // The operation-log records of the run, read once.
    static std::vector<OperationRecord> OperationLog() { return TakeOperationLog(s_dir->Path()); }

    static talvtest::TempFolder* s_dir;
    talvtest::TempFolder m_out{"talv-l2gen-out-"};
    talvtest::TempFolder m_work{"talv-l2gen-work-"};
    std::string out;
    RecordingHost host;
    WvL2GeneratorEngine engine{&host};
    std::mutex m_boxMutex;
    std::vector<std::string> boxes;
    int answer = IDYES;
};

talvtest::TempFolder* L2Generator::s_dir = nullptr;

// The product ids each new file gets from the schedule: the cases of the
// file-set rules.
TEST(L2ProductIds, FromTheActivatedWorksAndTheirSavedBands)
{
    auto ids = [](std::unique_ptr<WvDataScheduleL2N> s, int kind) { return WvL2GeneratorEngine::GetL2ProductIds(*s, kind); };
    auto only = [](std::initializer_list<int> works, std::function<void(WvDataScheduleL2N&)> tune = {}) {
        auto s = std::make_unique<WvDataScheduleL2N>(1);
        s->InitSchedule();
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            s->SetActivate(w, std::find(works.begin(), works.end(), w) != works.end());
        if (tune)
            tune(*s);
        return s;
    };
    const std::vector<int> l2c = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> l2p(25);
    for (int i = 0; i < 25; ++i)
        l2p[static_cast<size_t>(i)] = i;

    // Only CHL, no band saved.
    auto chl = [](WvDataScheduleL2N& s) { s.SetSaving(CHL, 0u); };
    EXPECT_EQ(ids(only({CHL}, chl), SUBTYPE_L2A), (std::vector<int>{18}));
    EXPECT_EQ(ids(only({CHL}, chl), SUBTYPE_L2B), (std::vector<int>{2, 10, 18, 26, 34}));
    EXPECT_EQ(ids(only({CHL}, chl), SUBTYPE_L2C), l2c);
    EXPECT_EQ(ids(only({CHL}, chl), SUBTYPE_L2P), l2p);
    // AC with bands 0, 3 and 7, BD with band 3, no mask.
    auto bands = [](WvDataScheduleL2N& s) {
        s.SetSaving(AC, 0b10001001u);
        s.SetSaving(BD, 0b1000u);
    };
    EXPECT_EQ(ids(only({AC, BD}, bands), SUBTYPE_L2A), (std::vector<int>{0, 3, 7, 11}));
    // The mask first; IOP with bands 1 and 2 after the mask in L2B.
    auto iop = [](WvDataScheduleL2N& s) { s.SetSaving(IOP, 0b110u); };
    EXPECT_EQ(ids(only({MASK, IOP}, iop), SUBTYPE_L2A), (std::vector<int>{26}));
    EXPECT_EQ(ids(only({MASK, IOP}, iop), SUBTYPE_L2B), (std::vector<int>{40, 1, 9, 17, 25, 33, 2, 10, 18, 26, 34}));
    // Every work: the two-id works in their place, nothing from BF, RRS, IOP, merge.
    auto all = only({BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE}, [](WvDataScheduleL2N& s) {
        s.SetSaving(AC, 1u);
        s.SetSaving(BD, 1u);
    });
    EXPECT_EQ(ids(std::move(all), SUBTYPE_L2A), (std::vector<int>{26, 0, 8, 17, 20, 18, 16, 21, 19, 22, 23, 24, 25}));
}

// The whole level-2 chain, run as "-L2BAT" runs it: the
// steps in schedule order, the files with their ids and provenance, the
// side files of the run removed, other files of the folder untouched.
TEST_F(L2Generator, RunsTheScheduleAndLeavesTheFilesWithTheirIdsAndProvenance)
{
    auto schedule = Schedule({BF, MASK, AC, BD, IOP, RI});
    schedule->SetSaving(AC, 0b10001001u);
    schedule->SetSaving(BD, 0b1000u);
    schedule->SetSaving(IOP, 0b110u);
    engine.SetScheduleL2N(std::move(schedule));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    engine.SetCloseWhenDone(1);

    // Files of an earlier run and of someone else: neither removed nor stamped.
    const std::string earlier = fs::path(Name("L2A")).stem().string() + "_OLD.he5";
    talvtest::WriteText(out + "/" + earlier, "earlier run");
    talvtest::WriteText(out + "/ARDE_other.he5", "someone else");

    Run();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    EXPECT_EQ(host.closed, std::vector<int>{0});
    EXPECT_EQ(engine.GetStepTotal(), 6);

    // Steps prepared and run in the schedule's order.
    const std::string log = host.LogText();
    size_t at = 0;
    for (int step : {0, 1, 2, 3, 8, 11}) {
        const size_t next = log.find("Preparing Process " + std::to_string(step), at);
        ASSERT_NE(next, std::string::npos) << step << "\n" << log;
        at = next;
    }
    const std::vector<std::string> expectedStatus = {
        "[L2 Data processing is running.] [L2 BF], 1/6 step",   "[L2 Data processing is running.] [L2 MASK], 2/6 step",
        "[L2 Data processing is running.] [L2 ABR], 3/6 step",  "[L2 Data processing is running.] [L2 BD], 4/6 step",
        "[L2 Data processing is running.] [L2 IOP], 5/6 step",  "[L2 Data processing is running.] [L2 RI], 6/6 step",
        "All processes ended."};
    EXPECT_EQ(host.status, expectedStatus) << log;
    // The daily log is in the log folder of the system folders.
    const std::string daily = talvtest::FolderText(s_dir->Path() + "/log");
    const std::string tag = "WvL2Generator(" + std::to_string(getpid()) + ")::";
    EXPECT_NE(daily.find(tag), std::string::npos);
    EXPECT_NE(daily.find("Preparing Process 11"), std::string::npos);
    std::vector<int> modules;
    for (const OperationRecord& r : OperationLog())
        if (r.module >= 0 && (modules.empty() || modules.back() != r.module))
            modules.push_back(r.module);
    EXPECT_EQ(modules, (std::vector<int>{0, 1, 2, 3, 8, 11}));

    // L2B is the run's work file; the side files of the run are gone.
    std::set<std::string> expected = {Name("L2A"), Name("L2C"), Name("L2P"), earlier, "ARDE_other.he5"};
    std::set<std::string> left = Files(out);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(talvtest::ReadText(out + "/" + earlier), "earlier run");
    EXPECT_EQ(talvtest::ReadText(out + "/ARDE_other.he5"), "someone else");

    const std::set<int> l2p = [] {
        std::set<int> ids;
        for (int i = 0; i <= 24; ++i)
            ids.insert(i);
        return ids;
    }();
    EXPECT_EQ(ProductIds(out + "/" + Name("L2A")), (std::set<int>{26, 0, 3, 7, 11, 19}));
    EXPECT_EQ(ProductIds(out + "/" + Name("L2C")), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ProductIds(out + "/" + Name("L2P")), l2p);
    EXPECT_EQ(FieldCount(out + "/" + Name("L2A")), 6);
    EXPECT_EQ(FieldCount(out + "/" + Name("L2C")), 9);
    EXPECT_EQ(FieldCount(out + "/" + Name("L2P")), 25);
    for (const char* level : {"L2A", "L2C", "L2P"}) {
        const std::string file = out + "/" + Name(level);
        EXPECT_EQ(FileAttribute(file, "InputFiles"), Name("L1B")) << level;
        EXPECT_EQ(FileAttribute(file, "ProcessingMode"), "interactive") << level;
        EXPECT_NE(FileAttribute(file, "ProcessingAlgorithms").find("AC=1"), std::string::npos) << level;
        EXPECT_FALSE(FileAttribute(file, "ProcessingStartTime").empty()) << level;
    }
}

// Every work of the normal schedule, the merge last: each file holds
// exactly its product ids, the merged products carry the data their steps
// stored (not only fill), the stored copies are gone after the run.
TEST_F(L2Generator, WholeNormalScheduleMergesEveryProductIntoItsFile)
{
    auto schedule = Schedule({BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE});
    schedule->SetSaving(AC, 1u);
    schedule->SetSaving(BD, 1u);
    engine.SetScheduleL2N(std::move(schedule));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    engine.SetCloseWhenDone(1);

    Run();
    ASSERT_TRUE(engine.WaitForIdle(10min));
    const std::string log = host.LogText();
    EXPECT_EQ(engine.IsRunFailed(), 0) << log;
    EXPECT_EQ(host.closed, std::vector<int>{0});
    EXPECT_EQ(engine.GetStepTotal(), 15);
    size_t at = 0;
    for (int step = 0; step < 15; ++step) {
        const size_t next = log.find("Preparing Process " + std::to_string(step) + "\n", at);
        ASSERT_NE(next, std::string::npos) << step << "\n" << log;
        at = next;
    }
    EXPECT_EQ(host.status.back(), "All processes ended.");
    EXPECT_NE(std::find(host.status.begin(), host.status.end(),
                        "[L2 Data processing is running.] [L2 MERGE], 15/15 step"),
              host.status.end())
        << log;

    EXPECT_EQ(Files(out), (std::set<std::string>{Name("L2A"), Name("L2C"), Name("L2P")}));
    std::set<int> l2p;
    for (int i = 0; i <= 24; ++i)
        l2p.insert(i);
    // The file was created with the saved products only; the merge copies
    // every product a step stored, the correction stores all its bands.
    std::set<int> l2a;
    for (int i = 0; i <= 26; ++i)
        l2a.insert(i);
    EXPECT_EQ(ProductIds(out + "/" + Name("L2A")), l2a);
    EXPECT_EQ(ProductIds(out + "/" + Name("L2C")), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ProductIds(out + "/" + Name("L2P")), l2p);
    EXPECT_EQ(FieldCount(out + "/" + Name("L2A")), static_cast<int>(l2a.size()));
    EXPECT_EQ(FieldCount(out + "/" + Name("L2C")), 9);
    EXPECT_EQ(FieldCount(out + "/" + Name("L2P")), 25);
    for (const char* field : {"CHL Image Pixel Values", "KD490 Image Pixel Values", "DUST AOT Image Pixel Values"})
        EXPECT_GT(FieldValues(out + "/" + Name("L2A"), field).size(), 1u) << field;
    // One unit for TSS in every file; the mask says what its bits are.
    EXPECT_EQ(FieldAttribute(out + "/" + Name("L2A"), "TSS Image Pixel Values", "Unit"), "mg/m3");
    for (const char* level : {"L2A", "L2C", "L2P"})
        EXPECT_NE(FieldAttribute(out + "/" + Name(level), "Mask Image Pixel Values", "MaskBits").find("bit 1 (2): land"),
                  std::string::npos)
            << level;
    for (const char* level : {"L2A", "L2C", "L2P"}) {
        const std::string file = out + "/" + Name(level);
        EXPECT_EQ(FileAttribute(file, "InputFiles"), Name("L1B")) << level;
        EXPECT_EQ(FileAttribute(file, "ProcessingMode"), "interactive") << level;
        EXPECT_FALSE(FileAttribute(file, "ProcessingStartTime").empty()) << level;
    }
}

// A command-line run removes the products' own files and pictures at its
// end, so its steps write each product straight into its level-2 file and
// draw no picture: when the merge starts no product has a file or picture
// of its own in the run's work folder, and
// the files the run leaves hold the same fields, values and attributes
// as those of a run that keeps the own files and merges them (h5diff).
TEST_F(L2Generator, RunWithoutProductFilesLeavesTheSameFiles)
{
    const std::initializer_list<int> works = {BF, MASK, AC, BD, RRS, CHL, IOP, KD, RI, MERGE};
    const talvtest::TempFolder merged("talv-l2gen-merged-");
    std::map<int, std::vector<std::string>> ownAtMerge;  // by run kind
    for (const int kind : {WvL2GeneratorEngine::RUN_L2_WIZARD, WvL2GeneratorEngine::RUN_L2_COMMAND}) {
        const bool keep = kind == WvL2GeneratorEngine::RUN_L2_WIZARD;
        if (keep)
            out = merged.Path();
        else
            out = m_out.Path();
        auto schedule = Schedule(works);
        schedule->SetSaving(AC, 0xffu);
        engine.SetScheduleL2N(std::move(schedule));
        engine.SetRunKind(kind);
        engine.SetKeepProductData(keep);
        engine.SetKeepProductImage(keep);
        engine.SetCloseWhenDone(1);
        host.onStatus = [&, kind](const std::string& status) {
            if (status.find("[L2 MERGE]") == std::string::npos)
                return;
            for (const auto& work : fs::directory_iterator(out))
                if (work.is_directory() && work.path().filename().string()[0] == '.')
                    for (const std::string& name : Files(work.path().string()))
                        if (name.find(std::string(kTime) + "_") != std::string::npos)
                            ownAtMerge[kind].push_back(name);
        };
        Run();
        ASSERT_TRUE(engine.WaitForIdle(10min));
        ASSERT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    }
    host.onStatus = {};
    EXPECT_TRUE(ownAtMerge[WvL2GeneratorEngine::RUN_L2_COMMAND].empty())
        << ownAtMerge[WvL2GeneratorEngine::RUN_L2_COMMAND].front();
    EXPECT_GT(ownAtMerge[WvL2GeneratorEngine::RUN_L2_WIZARD].size(), 20u);
    for (const char* level : {"L2A", "L2C", "L2P"}) {
        int status = -1;
        const std::string grid = "/HDFEOS/GRIDS";
        const std::string text = talvtest::RunProgram(
            {"h5diff", merged.Path() + "/" + Name(level), m_out.Path() + "/" + Name(level), grid, grid}, &status);
        EXPECT_EQ(status, 0) << level << "\n" << text;
    }
    // Not equal for want of values.
    EXPECT_GT(FieldValues(m_out.Path() + "/" + Name("L2A"), "CHL Image Pixel Values").size(), 1u);
    EXPECT_GT(FieldValues(m_out.Path() + "/" + Name("L2P"), "Band 3 RRS Image Pixel Values").size(), 1u);
}

// A run with the file check off updates the products already in its
// folder (an earlier run's three and a kept work file): it works on copies
// of them in a hidden folder of its own, and the merge, its last step,
// copies the stored products into those copies one file after another.
class L2Update : public L2Generator {
protected:
    // The earlier run, and beside its products the work file an update
    // opens too.
    void MakeKept()
    {
        ASSERT_TRUE(Update(nullptr)) << host.LogText();
        WvDataSetL2 l2b(WvDataSet::kModeCreate, "");
        l2b.SetFileName((out + "/" + Name("L2B")).c_str());
        const int mask = WvProductId::MaskOf(SUBTYPE_L2B);
        ASSERT_TRUE(l2b.CreateDataSet(SUBTYPE_L2B, 1, &mask, 2300, 2900, 96, 300, nullptr, nullptr, nullptr))
            << l2b.GetLastError().GetString();
        ASSERT_TRUE(l2b.CloseFile());
        Keep();
    }
    void Keep()
    {
        kept = Files(out);
        before = Sums();
    }
    // A run of the geometry and mask steps and the merge, each product
    // stored on its own first; an update with the environment's file check
    // off. True when it succeeded.
    bool Update(TALVEnv* env)
    {
        engine.SetScheduleL2N(Schedule({BF, MASK, MERGE}));
        engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_DEBUG);
        host.log.clear();
        Run(env);
        EXPECT_TRUE(engine.WaitForIdle(5min));
        return engine.IsRunFailed() == 0;
    }
    std::string Sums() const
    {
        std::string text;
        for (const std::string& name : kept)
            text += name + " " + talvtest::Shell("sha256sum < '" + out + "/" + name + "'") + "\n";
        return text;
    }
    // Every kept file byte for byte, nothing beside them.
    void ExpectKept()
    {
        EXPECT_EQ(Sums(), before);
        EXPECT_EQ(Files(out), kept) << host.LogText();
    }
    TALVEnv* FileCheckOff()
    {
        for (int i = 0; i < TALVEnv::kAlgCount; ++i)
            env.SetAlgEnable(i, i != 0);
        return &env;
    }

    TALVEnv env;
    std::set<std::string> kept;
    std::string before;
};

// Stopped once the merge has finished its first file (the stop asked for
// while the merge reports it, as the Stop command does): the run fails and
// every kept file keeps every byte, nothing beside them; left alone, the
// same update replaces the products.
TEST_F(L2Update, AMergeStoppedAfterItsFirstFileKeepsEveryProduct)
{
    ASSERT_NO_FATAL_FAILURE(MakeKept());
    host.onLog = [](const std::string& line) {
        if (line.find("End L2A merger.") != std::string::npos)
            WvProcess::SetForceStopFlag(1);
    };
    EXPECT_FALSE(Update(FileCheckOff()));
    host.onLog = {};
    WvProcess::SetForceStopFlag(0);
    const std::string log = host.LogText();
    EXPECT_NE(log.find("Start L2B merger."), std::string::npos) << log;
    EXPECT_EQ(log.find("End L2B merger."), std::string::npos) << log;
    ExpectKept();

    ASSERT_TRUE(Update(FileCheckOff())) << host.LogText();
    for (const char* level : {"L2A", "L2C", "L2P"})
        EXPECT_EQ(before.find(talvtest::Shell("sha256sum < '" + out + "/" + Name(level) + "'")), std::string::npos)
            << level;
}

// On a small disk with no room, or room for half the copies the update
// starts from: it fails saying the system's reason and leaves every kept
// file byte for byte.
TEST_F(L2Update, FullDiskKeepsEveryProduct)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "run on a small disk of its own";
    out = disk + "/out";
    fs::create_directory(out);
    ASSERT_NO_FATAL_FAILURE(MakeKept());
    uintmax_t copies = 0;
    for (const char* level : {"L2A", "L2B", "L2C", "L2P"})
        copies += fs::file_size(out + "/" + Name(level));
    const uintmax_t page = static_cast<uintmax_t>(sysconf(_SC_PAGESIZE));
    for (const uintmax_t free : {uintmax_t{0}, copies / 2 / page * page}) {
        SCOPED_TRACE(std::to_string(free) + " bytes free for copies of " + std::to_string(copies));
        struct statvfs st {};
        ASSERT_EQ(statvfs(disk.c_str(), &st), 0);
        const uintmax_t left = static_cast<uintmax_t>(st.f_bavail) * st.f_frsize;
        const std::string filler = disk + "/filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(left > free ? posix_fallocate(fd, 0, static_cast<off_t>(left - free)) : 0, 0);
        close(fd);
        EXPECT_FALSE(Update(FileCheckOff()));
        fs::remove(filler);
        EXPECT_NE(host.LogText().find("to work on: No space left on device"), std::string::npos) << host.LogText();
        ExpectKept();
    }
}

// Without the merge a command-line run leaves its files as it always did:
// the products went to their own files, which it removes, not into the
// level-2 files.
TEST_F(L2Generator, RunWithoutTheMergeLeavesItsFilesWithoutTheProducts)
{
    engine.SetScheduleL2N(Schedule({BF, MASK}));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    engine.SetCloseWhenDone(1);
    Run();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    ASSERT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    // The fill value alone.
    EXPECT_EQ(FieldValues(out + "/" + Name("L2P"), "Solar Zenith Image Pixel Values").size(), 1u);
    EXPECT_EQ(FieldValues(out + "/" + Name("L2P"), "Latitude Image Pixel Values").size(), 1u);
}

// The alternative correction library holds no algorithm: its step
// fails with the library's report, the run says it failed, nothing of the
// correction is left and the engine takes the next run.
TEST_F(L2Generator, AlternativeCorrectionFailsTheRunCleanly)
{
    auto schedule = Schedule({BF, MASK, AC, BD});
    schedule->SetMode(AC, 2);
    engine.SetScheduleL2N(std::move(schedule));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    engine.SetCloseWhenDone(1);
    EXPECT_EQ(Run(), 1);
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(engine.IsRunFailed(), 1);
    EXPECT_EQ(host.closed, std::vector<int>{1});
    const std::string log = host.LogText();
    EXPECT_NE(log.find("Plxa fail"), std::string::npos) << log;
    EXPECT_NE(log.find("Preparing Process 3"), std::string::npos) << log;
    for (const std::string& name : Files(out)) {
        EXPECT_NE(name[0], '.') << name;
        EXPECT_NE(name, "plxa_out.he5");
        int status = -1;
        talvtest::RunProgram({"h5dump", "-H", out + "/" + name}, &status);
        EXPECT_EQ(status, 0) << name;
    }
    EXPECT_TRUE(fs::is_empty(m_work.Path()));
    EXPECT_EQ(OpenFilesUnder(out), 0);
    EXPECT_EQ(OpenFilesUnder(s_dir->Path()), 0);

    ExpectTheNextRunGoesThrough();
}

// A second run in the same process reads the parameter files the first
// one wrote: neither leaves a file of the run's folders open.
TEST_F(L2Generator, RunsInOneProcessLeaveNoFileOpen)
{
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    engine.SetCloseWhenDone(1);
    for (int run = 0; run < 2; ++run) {
        const talvtest::TempFolder folder("talv-l2gen-out-");
        out = folder.Path();
        engine.SetScheduleL2N(Schedule({BF}));
        EXPECT_EQ(Run(), 1);
        ASSERT_TRUE(engine.WaitForIdle(5min));
        EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
        for (const std::string& under : {s_dir->Path(), m_work.Path(), out})
            EXPECT_EQ(OpenFilesUnder(under), 0) << "run " << run << ": " << under;
    }
}

// "Processing Stop" while the second step runs: that step ends its own
// way without its products, the rest never run, the run completes without
// keeping anything (a stopped run has not succeeded) and the engine is
// idle again.
TEST_F(L2Generator, StopHalfwayLeavesNoHalfWrittenProductAndReturnsToIdle)
{
    engine.SetScheduleL2N(Schedule({BF, MASK, AC, BD, IOP, RI}));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_WIZARD);
    host.onStatus = [&](const std::string& status) {
        if (status.find(", 2/6 step") != std::string::npos)
            engine.OnProcessingStop();
    };
    Run();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(engine.IsRunFailed(), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Do you want stop ?", "All processes ended."}));
    EXPECT_NE(host.LogText().find("Processing is ending by user. Wait..."), std::string::npos);
    EXPECT_EQ(host.status.size(), 3u) << host.LogText();  // two steps started, then the end

    std::set<int> modules;
    for (const OperationRecord& r : OperationLog())
        modules.insert(r.module);
    modules.erase(-1);
    EXPECT_EQ(modules, (std::set<int>{0, 1}));

    // Nothing of the run is left: no product, no side file, no temporary.
    EXPECT_TRUE(Files(out).empty()) << *Files(out).begin();
    EXPECT_NE(host.LogText().find("no product of the run was kept"), std::string::npos) << host.LogText();
    EXPECT_TRUE(fs::is_empty(m_work.Path()));
}

// A runner that fails after other steps were queued (the merge without a
// configuration folder): nothing starts, everything is released, the
// files of the run are removed and the next run starts.
TEST_F(L2Generator, RunnerFailingMidChainReleasesEverything)
{
    auto options = std::make_unique<WvUITALVOption>();
    options->SetInterConfigPath("");
    engine.SetOptions(std::move(options));
    engine.SetScheduleL2N(Schedule({BF, MASK, AC, MERGE}));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    engine.SetCloseWhenDone(1);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(engine.IsRunFailed(), 1);
    EXPECT_EQ(host.closed, std::vector<int>{1});
    const std::string log = host.LogText();
    EXPECT_NE(log.find("Preparing Process 2"), std::string::npos) << log;
    EXPECT_NE(log.find("PrepareL2Merge: Path of confg is empty."), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to Prepare to Run L2"), std::string::npos);
    EXPECT_TRUE(host.status.empty());
    EXPECT_TRUE(Files(out).empty());

    // Idle indeed: a run of the geometry step alone goes through.
    engine.SetOptions(std::make_unique<WvUITALVOption>());
    ExpectTheNextRunGoesThrough();
}

// Runs refused before anything is created, each with its reason in the log.
TEST_F(L2Generator, BadSchedulesPlansAndNamesAreRefused)
{
    const struct {
        const char* what;
        std::function<void(WvL2GeneratorEngine&)> set;
        std::string l2a;
        const char* logged;
    } cases[] = {
        {"server id 7",
         [](WvL2GeneratorEngine& e) {
             auto s = Schedule({BF, MASK});
             s->SetServerID(MASK, 7);
             e.SetScheduleL2N(std::move(s));
         },
         Name("L2A"), "Work MASK names server 7; the server plan has servers 0 and 1 only"},
        {"no plan",
         [](WvL2GeneratorEngine& e) {
             e.SetScheduleL2N(Schedule({BF}));
             e.SetServerSchedule(nullptr);
         },
         Name("L2A"), "The server plan is not loaded"},
        {"no schedule", [](WvL2GeneratorEngine& e) { e.SetScheduleL2N(nullptr); }, Name("L2A"),
         "The level-2 schedule is not loaded"},
        {"wildcard name", [](WvL2GeneratorEngine& e) { e.SetScheduleL2N(Schedule({BF})); }, "ARDE*.he5",
         "Output file names must be plain file names: ARDE*.he5"},
        {"folder in a name", [](WvL2GeneratorEngine& e) { e.SetScheduleL2N(Schedule({BF})); }, "../x.he5",
         "Output file names must be plain file names: ../x.he5"},
    };
    for (const auto& c : cases) {
        RecordingHost caseHost;
        WvL2GeneratorEngine e(&caseHost);
        e.SetOptions(std::make_unique<WvUITALVOption>());
        e.SetServerSchedule(std::make_unique<WvDataServerSchedule>(1));
        c.set(e);
        WvL2FileSet files = RunFiles();
        files.l2aName = c.l2a.c_str();
        EXPECT_EQ(e.RunL2(files, nullptr), 0)
            << c.what;
        EXPECT_TRUE(e.IsIdle()) << c.what;
        EXPECT_EQ(e.IsRunFailed(), 1) << c.what;
        const std::string log = caseHost.LogText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
        EXPECT_NE(log.find("Failed to Prepare to Run L2"), std::string::npos) << c.what;
        EXPECT_TRUE(Files(out).empty()) << c.what;
    }
}

// A missing level-1B file: no file is created and the run does not start.
TEST_F(L2Generator, UnreadableLevel1BCreatesNothing)
{
    engine.SetScheduleL2N(Schedule({BF}));
    WvL2FileSet files = RunFiles();
    files.l1bName = "ARDE_VEXA_L1B_GA_20000101000000.he5";
    EXPECT_EQ(engine.RunL2(files, nullptr), 0);
    const std::string log = host.LogText();
    EXPECT_NE(log.find("Failed to Open DataSet L1B: "), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to Create New Files"), std::string::npos) << log;
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_TRUE(Files(out).empty());
}

// A step whose thread cannot be made is a failed step, not a crash: the
// run goes on to its end and says it failed. Threads get an address space
// larger than any machine's for the time of the run.
TEST_F(L2Generator, StepThatCannotStartFailsTheStepNotTheProgram)
{
    engine.SetScheduleL2N(Schedule({IOP}));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_DEBUG);
    pthread_attr_t normal, huge;
    ASSERT_EQ(pthread_getattr_default_np(&normal), 0);
    ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t{1} << 50), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    const int result = Run();
    ASSERT_EQ(pthread_setattr_default_np(&normal), 0);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&normal);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(engine.IsRunFailed(), 1);
    const std::string log = host.LogText();
    EXPECT_NE(log.find("[L2 IOP]: Failed to Start Process"), std::string::npos) << log;
    EXPECT_EQ(host.status, std::vector<std::string>{"All processes ended."});
}

// A step disabled in the environment is passed over, and the works that
// need it still run.
TEST_F(L2Generator, DisabledStepIsSkippedAndItsFollowersRun)
{
    engine.SetScheduleL2N(Schedule({BF, MASK, IOP}));
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_DEBUG);
    TALVEnv env;
    for (int i = 0; i < TALVEnv::kAlgCount; ++i)
        env.SetAlgEnable(i, 1);
    env.SetAlgEnable(1, 0);  // BF
    Run(&env);
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.GetStepTotal(), 2);
    EXPECT_EQ(host.status.front(), "[L2 Data processing is running.] [L2 MASK], 1/2 step");
}

// Browse images are named after the observation's time alone, so another
// area's run of that time into the same folder would make the same names:
// they are claimed like the products, and a run that finds one refuses
// before it writes anything, leaving it byte for byte.
TEST_F(L2Generator, BrowseImagesAreClaimedLikeTheProducts)
{
    engine.SetScheduleL2N(Schedule({BF}));
    engine.SetBrowseImage(1);
    Run();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    ASSERT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    std::set<std::string> browse;
    for (const std::string& name : Files(out))
        if (name.rfind("ARDE_VEXA_BI_", 0) == 0)
            browse.insert(name);
    ASSERT_EQ(browse.size(), 3u) << host.LogText();
    const auto sums = [this, &browse] {
        std::string text;
        for (const std::string& name : browse)
            text += talvtest::Shell("sha256sum < '" + out + "/" + name + "'");
        return text;
    };
    const std::string before = sums();

    // The same names again, as another area's products of that hour would
    // be: only the browse images stand in the run's way.
    for (const char* level : {"L2A", "L2B", "L2C", "L2P"})
        fs::remove(out + "/" + Name(level));
    const std::set<std::string> left = Files(out);
    host.closed.clear();
    Run();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.IsRunFailed(), 1);
    const std::string full = "ARDE_VEXA_BI_" + std::string(kTime) + ".jpg";
    EXPECT_NE(host.LogText().find(full + " file is exist"), std::string::npos) << host.LogText();
    EXPECT_NE(host.LogText().find(full + " is the browse image of another run of this hour: each area's runs need "
                                         "an output folder of their own"),
              std::string::npos)
        << host.LogText();
    EXPECT_EQ(Files(out), left);
    EXPECT_EQ(sums(), before);
}

}  // namespace

namespace {

// With no data set held, each level-2 runner names the first one missing in
// its own order and queues nothing.
TEST(L2Runners, NameTheFirstMissingSetInTheirOrder)
{
    const struct {
        int step;
        const char* failure;
    } cases[] = {
        {BF, "Failed to Load L1B DataSet"},   {BD, "Failed to Load L2P DataSet"},
        {RRS, "Failed to Load L2A DataSet"},  {CHL, "Failed to Load L2P DataSet"},
        {VIS, "Failed to Load L2A DataSet"},  {DUST, "Failed to Load L1B DataSet"},
        {IOP, "Failed to Load L2P DataSet"},  {KD, "Failed to Load L2P DataSet"},
        {MERGE, "Failed to Load L2A, L2B, L2C or L2P DataSet"},
    };
    WvL2GeneratorEngine engine;
    for (const auto& c : cases) {
        tagWvParmWork work{};
        CString failure;
        EXPECT_EQ(engine.RunL2Runner(c.step, &work, &failure), 0) << c.step;
        EXPECT_STREQ(failure.GetString(), c.failure) << WvL2GeneratorEngine::GetL2RunnerName(c.step);
        EXPECT_TRUE(engine.IsIdle());
    }
}

// The level-3 runners open what they need when it is not held, in their
// order, each failure with its own text; the current-vector job opens its
// two scenes, runs and releases them.
TEST_F(L2Generator, LevelThreeRunnersOpenTheirSetsInOrder)
{
    const std::string truth = s_dir->Path() + "/l1b/TRUTH_L2A_GA_" + kTime + ".he5";
    // A day of eight hours: the truth's products under the names of hours 00
    // to 07, made without a scan time, so that each is judged by its name.
    std::vector<CString> eightTruths;
    {
        WvDataSetL2 source(3, "");
        ASSERT_TRUE(source.OpenDataSet(truth.c_str(), SUBTYPE_L2A));
        CArray<int, const int&> stored;
        source.GetAllProductIndex(stored);
        const std::vector<int> ids(stored.GetData(), stored.GetData() + stored.GetSize());
        for (int h = 0; h < 8; ++h) {
            const std::string hour = s_dir->Path() + "/l1b/day/TRUTH_L2A_GA_200710180" + std::to_string(h) + "0000.he5";
            fs::create_directories(fs::path(hour).parent_path());
            if (!fs::exists(hour)) {
                WvDataSetL2 copy(1, "");
                copy.SetFileName(hour.c_str());
                ASSERT_TRUE(copy.CreateDataSet(SUBTYPE_L2A, static_cast<int>(ids.size()), ids.data(),
                                               source.GetStartX(), source.GetStartY(), source.GetXDim(),
                                               source.GetYDim(), nullptr, nullptr, nullptr));
                for (int id : ids) {
                    void* values = source.ReadProduct(id, nullptr, nullptr, nullptr);
                    ASSERT_TRUE(copy.WriteProduct(id, nullptr, nullptr, values));
                }
                ASSERT_TRUE(copy.CloseFile());
            }
            eightTruths.push_back(hour.c_str());
        }
    }
    const struct {
        int step;
        std::vector<CString> paths;
        const char* failure;
    } cases[] = {
        {1, {}, "Failed to L2A DataSet List"},
        {0, std::vector<CString>(7, truth.c_str()), "For Daily Composite, L2A DataSet Insufficient. File Count < 8"},
        {0, std::vector<CString>(9, truth.c_str()), "For Daily Composite, L2A DataSet Insufficient. File Count < 8"},
        {0, std::vector<CString>(8, (out + "/none.he5").c_str()), "Failed to Open DataSet L2A"},
        {2, {}, "Failed to Open L3 DataSet"},
        {0, eightTruths, "Failed to Open DataSet L3"},  // the list and L2AUX open first
        {1, eightTruths, "Failed to Open DataSet L3"},  // the list is held now
        {3, {}, "Failed to Open L3 DataSet"},
    };
    for (const auto& c : cases) {
        engine.SetL3Inputs(out.c_str(), talvtest::Utc(2007, 10, 18, 0, 0, 0), "", "", c.paths);
        tagWvParmWork work{};
        CString failure;
        EXPECT_EQ(engine.RunL3Runner(c.step, &work, &failure), 0);
        EXPECT_STREQ(failure.GetString(), c.failure) << WvL2GeneratorEngine::GetL3RunnerName(c.step);
    }

    // With the day's L3 and L3P files the daily composite runs over the
    // eight scenes held since the preparation step's list.
    std::string l3Path;
    {
        WvDataSetL2 shape(3, "");
        ASSERT_TRUE(shape.OpenDataSet(truth.c_str(), SUBTYPE_L2A));
        std::vector<int> l3Ids;
        for (int id = WvProductId::L3_CDOM; id <= WvProductId::L3_MASK; ++id)
            l3Ids.push_back(id);
        const int l3pIds[] = {WvProductId::L3P_SST, WvProductId::L3P_PAR, WvProductId::L3P_DL, WvProductId::L3P_MASK};
        const CTime day = talvtest::Utc(2007, 10, 18, 0, 0, 0);
        WvDataSetL2 l3(1, ""), l3p(1, "");
        ASSERT_TRUE(l3.CreateDataSet(out.c_str(), day, 0, SUBTYPE_L3, static_cast<int>(l3Ids.size()), l3Ids.data(),
                                     &shape, 1, nullptr))
            << l3.GetLastError().GetString();
        ASSERT_TRUE(l3p.CreateDataSet(out.c_str(), day, 0, SUBTYPE_L3P, 4, l3pIds, &shape, 1, nullptr))
            << l3p.GetLastError().GetString();
        l3Path = l3.GetFileName().GetString();
    }
    tagWvParmWork day{};
    day.colEdge = 96;
    day.rowEdge = 300;
    day.processMode = 1;
    std::fill(std::begin(day.productSave), std::end(day.productSave), 1);
    CString dayFailure;
    ASSERT_EQ(engine.RunL3Runner(1, &day, &dayFailure), 1) << dayFailure.GetString();
    EXPECT_EQ(engine.RunNextProcess(), 1);
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    EXPECT_GT(FieldValues(l3Path, "CHL Image Pixel Values").size(), 1u);
    boxes.clear();

    // The current-vector job uses the day's geolocation, which covers the
    // whole grid.
    {
        fs::create_directories(m_work.Path() + "/aux");
        WvDataSetL2 aux(1, "");
        aux.SetFileName((m_work.Path() + "/aux/" +
                         WvDataSet::MakeTALVFileName(SUBTYPE_L2AUX, 0, CTime(2000, 1, 1, 0, 0, 0)).GetString())
                            .c_str());
        const int ids[] = {WvProductId::L2AUX_LANDMASK};
        ASSERT_TRUE(aux.CreateDataSet(SUBTYPE_L2AUX, 1, ids, 0, 0, WvImager::kGridColumns, WvImager::kGridRows,
                                      nullptr, nullptr, nullptr));
        ASSERT_TRUE(aux.CloseFile());
        auto options = std::make_unique<WvUITALVOption>();
        options->SetAuxPath((m_work.Path() + "/aux").c_str());
        engine.SetOptions(std::move(options));
    }
    const struct {
        std::string first, second;
        const char* failure;
    } scenes[] = {
        {out + "/none.he5", truth, "Failed to Open 1st L2A DataSet"},
        {truth, out + "/none.he5", "Failed to Open 2nd L2A DataSet"},
    };
    for (const auto& s : scenes) {
        tagWvParmWork work{};
        CString failure;
        EXPECT_EQ(engine.PrepareL3WCV(s.first.c_str(), s.second.c_str(), (out + "/wcv.txt").c_str(), &work, &failure),
                  0);
        EXPECT_STREQ(failure.GetString(), s.failure);
    }
    EXPECT_TRUE(engine.IsIdle());

    // The job over the whole scene runs; its scenes and the geolocation are
    // closed at its end.
    tagWvParmWork work{};
    work.colEdge = 96;
    work.rowEdge = 300;
    CString failure;
    engine.SetRunKind(WvL2GeneratorEngine::RUN_WCV);
    EXPECT_EQ(engine.PrepareL3WCV(truth.c_str(), truth.c_str(), (out + "/wcv.txt").c_str(), &work, &failure), 1)
        << failure.GetString();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    EXPECT_FALSE(talvtest::ReadText(out + "/wcv.txt").empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"All processes ended."});
    for (const std::string& folder : {s_dir->Path(), m_work.Path(), out})
        EXPECT_EQ(OpenFilesUnder(folder), 0) << folder;
}

}  // namespace

namespace {

// The level-3 chain over one synthetic day: eight hourly level-2A scenes
// (their own clouds and chlorophyll), SST and PAR grids covering the grid
// up to the window, and the day's new L3 and L3P files with the product ids
// of every daily work.
class L3Chain : public L2Generator {
protected:
    static constexpr int kX = 2300, kY = 2900, kW = 48, kH = 40;

    static const std::vector<CString>& Hours()
    {
        // Made once for each suite's folder.
        static std::vector<CString> paths;
        if (!paths.empty() && fs::exists(paths[0].GetString()))
            return paths;
        paths = [] {
            std::vector<CString> made;
            for (int h = 0; h < 8; ++h) {
                const std::string folder = s_dir->Path() + "/day/" + std::to_string(h);
                const std::string time = "200710180" + std::to_string(h) + "0000";
                fs::create_directories(folder);
                int status = -1;
                const std::string out = talvtest::RunProgram(
                    {MAKE_SYNTHETIC_L1B, "--out", folder, "--start", std::to_string(kX), std::to_string(kY), "--size",
                     std::to_string(kW), std::to_string(kH), "--time", time, "--seed", std::to_string(h + 1),
                     "--level2"},
                    &status);
                EXPECT_EQ(status, 0) << out;
                std::istringstream lines(out);
                std::vector<std::string> files;
                for (std::string line; std::getline(lines, line);)
                    files.push_back(line);
                made.push_back(files.size() > 2 ? files[2].c_str() : "");
            }
            return made;
        }();
        return paths;
    }

    // A grid of `kind` from the grid's origin to the window's far corner,
    // a gradient across the window.
    std::string Grid(const char* name, int kind, float base, float step)
    {
        const int columns = kX + kW, rows = kY + kH;
        std::vector<float> grid(static_cast<size_t>(columns) * rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid[static_cast<size_t>(r) * columns + c] = base + step * static_cast<float>((r + c) % 40);
        const std::string path = m_work.Path() + "/" + name;
        WvDataSetL2 set(1, "");
        const int ids[1] = {0};
        void* const buffers[1] = {grid.data()};
        const CTime t = talvtest::Utc(2007, 10, 18, 0, 0, 0);
        EXPECT_TRUE(set.CreateBlank(path.c_str(), columns, rows, kind, 1, ids, buffers, t, t, t) && set.CloseFile());
        return path;
    }

    // Creates the day's files, prepares steps 0 to 5 in the daily
    // schedule's order and runs the queue to its end.
    void RunChain(const std::string& sst, const std::string& par)
    {
        const CTime day = talvtest::Utc(2007, 10, 18, 0, 0, 0);
        {
            WvDataSetL2 shape(3, "");
            ASSERT_TRUE(shape.OpenDataSet(Hours()[0], SUBTYPE_L2A));
            using namespace WvProductId;
            const int l3Ids[] = {L3_NLW_4, L3_CHL, L3_CDOM, L3_TSS, L3_KD, L3_RI, L3_VIS, L3_FGI, L3_GPP, L3_NPP, L3_WQL};
            const int l3pIds[] = {L3P_SST, L3P_PAR, L3P_DL, L3P_MASK};
            WvDataSetL2 l3(1, ""), l3p(1, "");
            ASSERT_TRUE(l3.CreateDataSet(out.c_str(), day, 0, SUBTYPE_L3, static_cast<int>(std::size(l3Ids)), l3Ids,
                                         &shape, 1, nullptr))
                << l3.GetLastError().GetString();
            ASSERT_TRUE(l3p.CreateDataSet(out.c_str(), day, 0, SUBTYPE_L3P, 4, l3pIds, &shape, 1, nullptr))
                << l3p.GetLastError().GetString();
            l3Path = l3.GetFileName().GetString();
            l3pPath = l3p.GetFileName().GetString();
        }
        {
            // One box of every month holding the day's chlorophyll and SST.
            WvDataParmFGI parm((s_dir->Path() + "/config/L3ParameterFGI.ini").c_str(), 1);
            ASSERT_EQ(parm.ReadParameters(), 1);
            for (int species = 0; species < 2; ++species)
                for (int month = 0; month < 12; ++month) {
                    parm.SetChlLower(species, month, 0, 0.0f);
                    parm.SetChlUpper(species, month, 0, 50.0f);
                    parm.SetSstLower(species, month, 0, 0.0f);
                    parm.SetSstUpper(species, month, 0, 40.0f);
                }
            ASSERT_EQ(parm.WriteParameters(), 1);
        }
        engine.SetL3Inputs(out.c_str(), day, sst.c_str(), par.c_str(), Hours());
        for (int step = 0; step <= 5; ++step) {
            tagWvParmWork work{};
            work.processId = step;
            work.colEdge = kW;
            work.rowEdge = kH;
            work.processMode = 1;
            std::fill(std::begin(work.productSave), std::end(work.productSave), 1);
            CString failure;
            ASSERT_EQ(engine.RunL3Runner(step, &work, &failure), 1)
                << WvL2GeneratorEngine::GetL3RunnerName(step) << ": " << failure.GetString();
        }
        EXPECT_EQ(engine.RunNextProcess(), 1);
        ASSERT_TRUE(engine.WaitForIdle(5min));
    }

    // Whether a product field holds anything but the fill value.
    static bool Written(const std::string& path, const char* field)
    {
        std::set<std::string> values = FieldValues(path, std::string(field) + " Image Pixel Values");
        values.erase("-999");
        return !values.empty();
    }

    // The data files of the day and the run are closed; the parameter
    // files the steps read may stay in the profile cache.
    void ExpectDataClosed() const
    {
        for (const std::string& folder : {s_dir->Path() + "/day", s_dir->Path() + "/aux", m_work.Path(), out})
            EXPECT_EQ(OpenFilesUnder(folder), 0) << folder;
    }

    std::string l3Path, l3pPath;
};

// Every step writes its products: the composite's seven bands, the
// fishing-ground index, both productivities and the water-quality level in
// L3; SST, PAR and day length in L3P, all read back by h5dump.
TEST_F(L3Chain, DayRunsEveryStepIntoL3AndL3P)
{
    RunChain(Grid("sst.he5", SUBTYPE_SST, 12.0f, 0.25f), Grid("par.he5", SUBTYPE_PAR, 20.0f, 0.5f));
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    EXPECT_TRUE(engine.IsIdle());
    const std::string log = host.LogText();
    size_t at = 0;
    for (const char* label : {"[L3 PRE]: Process Started", "[L3 DC]: Process Started", "[L3 FGI]: Process Started",
                              "[L3 LCC]: Process Started", "[L3 PP]: Process Started", "[L3 WQL]: Process Started"}) {
        at = log.find(label, at);
        EXPECT_NE(at, std::string::npos) << label << "\n" << log;
    }
    EXPECT_EQ(FieldCount(l3Path), 12);  // the ids of every daily work and the mask
    for (const char* field : {"Band 4 NLW", "CHL", "CDOM", "TSS", "KD490", "RI", "VIS", "FGI", "GPP", "NPP", "WQL"})
        EXPECT_TRUE(Written(l3Path, field)) << field;
    EXPECT_EQ(FieldCount(l3pPath), 4);
    for (const char* field : {"SST", "PAR", "Day Length"})
        EXPECT_TRUE(Written(l3pPath, field)) << field;
    // The day's first scan started at 23:45 on 17 October; the day length is
    // the model's for the file's day, the 18th, near the sun's true one.
    const std::string latitudes = m_work.Path() + "/lat.f32";
    {
        WvDataSetL2 l3p(3, "");
        ASSERT_TRUE(l3p.OpenDataSet(l3pPath.c_str(), SUBTYPE_L3P));
        EXPECT_STREQ(l3p.GetScanTime().FormatGmt("%Y-%m-%d %H:%M:%S").GetString(), "2007-10-17 23:45:00");
        std::vector<float> lat(static_cast<size_t>(kW) * kH), lon(lat.size());
        int start[2] = {0, 0}, edge[2] = {kW, kH};
        ASSERT_TRUE(l3p.GetLatLonDegree(lat.data(), lon.data(), start, edge));
        std::ofstream(latitudes, std::ios::binary)
            .write(reinterpret_cast<const char*>(lat.data()), static_cast<std::streamsize>(lat.size() * sizeof(float)));
    }
    EXPECT_EQ(talvtest::RunPython(LEVEL3_STEPS_ORACLE, {"dl", l3pPath, latitudes, "2007/10/18"}), 0);
    ExpectDataClosed();
}

// A day without its SST grid fails the preparation step; the run ends
// failed, idle, with every file closed and no SST in L3P.
TEST_F(L3Chain, MissingSstGridFailsTheRunCleanly)
{
    RunChain(m_work.Path() + "/none.he5", Grid("par.he5", SUBTYPE_PAR, 20.0f, 0.5f));
    EXPECT_EQ(engine.IsRunFailed(), 1);
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_NE(host.LogText().find("Failed to Load SST"), std::string::npos) << host.LogText();
    // The steps after it are not run: nothing of a failed day is kept.
    for (const char* field : {"FGI", "GPP", "NPP"})
        EXPECT_FALSE(Written(l3Path, field)) << field;
    for (const char* field : {"SST", "PAR", "Day Length"})
        EXPECT_FALSE(Written(l3pPath, field)) << field;
    ExpectDataClosed();
}

}  // namespace

namespace {

// The product ids of a new L3 file from the daily works: the composite's
// saved bands in their order, then FGI, both productivities and WQL;
// works without products add none.
TEST(L3ProductIds, FromTheActivatedDailyWorksAndTheSavedBands)
{
    enum { PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3 };
    const struct {
        std::vector<int> works;
        unsigned bands;  // saved bands of the composite
        std::vector<int> ids;
    } cases[] = {
        {{PREPARE, DAILY_COMP}, 0xFFu, {4, 1, 0, 8, 3, 7, 9}},  // band 7 adds none
        {{PREPARE, FGI, PP, WQL}, 0u, {2, 5, 6, 10}},
        {{PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3}, 0b10010u, {1, 3, 2, 5, 6, 10}},
        {{DAILY_COMP}, 0u, {}},
        {{PREPARE, LCC, WCV, AREA_L3}, 0xFFu, {}},
    };
    for (const auto& c : cases) {
        WvDataScheduleL3 schedule(1);
        ASSERT_TRUE(schedule.InitSchedule());
        for (int w = 0; w < WvDataScheduleL3::kWorkCount; ++w)
            schedule.SetActivate(w, std::find(c.works.begin(), c.works.end(), w) != c.works.end());
        schedule.SetSaving(DAILY_COMP, c.bands);
        EXPECT_EQ(WvL2GeneratorEngine::GetL3ProductIds(schedule), c.ids) << c.bands;
    }
}

// RunL3 over the synthetic day as the command line and the dialogs start
// it: the daily schedule walked into the queue, a refused run leaving
// nothing behind.
class L3Run : public L3Chain {
protected:
    enum { PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3 };

    void SetUp() override
    {
        L3Chain::SetUp();
        engine.SetRunKind(WvL2GeneratorEngine::RUN_L3_COMMAND);
        engine.SetCloseWhenDone(1);
        sst = Grid("sst.he5", SUBTYPE_SST, 12.0f, 0.25f);
        par = Grid("par.he5", SUBTYPE_PAR, 20.0f, 0.5f);
    }
    static std::unique_ptr<WvDataScheduleL3> Daily(std::initializer_list<int> works)
    {
        auto schedule = std::make_unique<WvDataScheduleL3>(1);
        EXPECT_TRUE(schedule->InitSchedule());
        for (int w = 0; w < WvDataScheduleL3::kWorkCount; ++w)
            schedule->SetActivate(w, std::find(works.begin(), works.end(), w) != works.end());
        schedule->SetSaving(DAILY_COMP, 0xFFu);
        return schedule;
    }
    int RunDay(std::vector<CString> paths, TALVEnv* env = nullptr)
    {
        return engine.RunL3(out.c_str(), "L3.he5", "L3P.he5", sst.c_str(), par.c_str(), paths, env);
    }
    static std::vector<OperationRecord> DayLog() { return TakeOperationLog(s_dir->Path()); }

    std::string sst, par;
};

// The whole daily schedule: every step in order into the day's operation
// log, the files with the schedule's ids and the run's provenance.
TEST_F(L3Run, DailyScheduleRunsIntoTheDaysFilesAndOperationLog)
{
    engine.SetScheduleDaily(Daily({PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3}));
    DayLog();
    EXPECT_EQ(RunDay(Hours()), 1);
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    EXPECT_EQ(host.closed, std::vector<int>{0});
    EXPECT_EQ(engine.GetStepTotal(), 6);
    ASSERT_EQ(host.status.size(), 7u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(host.status[i].rfind("[L3 Data processing is running.] ", 0), 0u) << host.status[i];
    EXPECT_NE(host.status[5].find(", 6/6 step"), std::string::npos) << host.status[5];
    std::vector<int> modules;
    for (const OperationRecord& r : DayLog()) {
        EXPECT_EQ(r.group, 2) << r.text;
        if (modules.empty() || modules.back() != r.module)
            modules.push_back(r.module);
    }
    EXPECT_EQ(modules, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ProductIds(out + "/L3.he5"), (std::set<int>{4, 1, 0, 8, 3, 7, 9, 2, 5, 6, 10, 11}));
    EXPECT_EQ(ProductIds(out + "/L3P.he5"), (std::set<int>{0, 1, 2, 3}));
    for (const char* file : {"/L3.he5", "/L3P.he5"}) {
        EXPECT_EQ(FileAttribute(out + file, "ProcessingMode"), "interactive") << file;
        EXPECT_NE(FileAttribute(out + file, "ProcessingAlgorithms").find("DAILY_COMP="), std::string::npos) << file;
        EXPECT_FALSE(FileAttribute(out + file, "ProcessingEndTime").empty()) << file;
    }
    for (const char* field : {"CHL", "FGI", "NPP", "WQL"})
        EXPECT_TRUE(Written(out + "/L3.he5", field)) << field;
    ExpectDataClosed();
}

// Refused runs: every one leaves no file, no open handle, an idle engine
// and a failed close; the step that cannot be prepared is recorded in the
// day's operation log with its label.
TEST_F(L3Run, RefusedRunsLeaveNothingBehind)
{
    TALVEnv noFiles;
    for (int i = 0; i < TALVEnv::kAlgCount; ++i)
        noFiles.SetAlgEnable(i, i != 14);
    std::vector<CString> withMissing = Hours();
    withMissing[0] = (out + "/none.he5").c_str();
    const struct {
        std::vector<CString> paths;
        TALVEnv* env;
        std::string record;  // in the operation log; empty: none
        std::string line;    // in the log window
    } cases[] = {
        {std::vector<CString>(Hours().begin(), Hours().begin() + 7), nullptr,
         "[L3 Pre]: For Daily Composite, L2A DataSet Insufficient. File Count < 8", "Failed to Prepare to Run L3"},
        {Hours(), &noFiles, "[L3 Pre]: Failed to Open DataSet L3" + out + "/L3.he5", "Failed to Prepare to Run L3"},
        {withMissing, nullptr, "", "Failed to Open DataSet L2A: " + out + "/none.he5"},
    };
    for (const auto& c : cases) {
        engine.SetScheduleDaily(Daily({PREPARE, DAILY_COMP, FGI, LCC, PP, WQL}));
        host.closed.clear();
        DayLog();
        EXPECT_EQ(RunDay(c.paths, c.env), 0);
        EXPECT_TRUE(engine.IsIdle());
        EXPECT_EQ(engine.IsRunFailed(), 1);
        EXPECT_EQ(host.closed, std::vector<int>{1});
        EXPECT_NE(host.LogText().find(c.line), std::string::npos) << host.LogText();
        const std::vector<OperationRecord> records = DayLog();
        if (!c.record.empty()) {
            ASSERT_FALSE(records.empty()) << c.record;
            EXPECT_EQ(records.back().text, c.record);
            EXPECT_EQ(records.back().code, -1);
        }
        EXPECT_TRUE(Files(out).empty()) << c.record;
        ExpectDataClosed();
    }
}

// Steps turned off still leave the run its sets and the day's scenes; a
// schedule of works without processes completes at once with its files
// stamped.
TEST_F(L3Run, DisabledAndProcesslessStepsQueueNothing)
{
    TALVEnv noPrepare;
    for (int i = 0; i < TALVEnv::kAlgCount; ++i)
        noPrepare.SetAlgEnable(i, i != 15 && i != 17);
    engine.SetScheduleDaily(Daily({PREPARE, DAILY_COMP, FGI, WQL}));
    DayLog();
    EXPECT_EQ(RunDay(Hours(), &noPrepare), 1) << host.LogText();
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.GetStepTotal(), 2);
    std::vector<int> modules;
    for (const OperationRecord& r : DayLog())
        if (modules.empty() || modules.back() != r.module)
            modules.push_back(r.module);
    EXPECT_EQ(modules, (std::vector<int>{1, 5}));
    EXPECT_FALSE(Written(out + "/L3P.he5", "SST"));
    EXPECT_TRUE(Written(out + "/L3.he5", "CHL"));
    fs::remove(out + "/L3.he5");
    fs::remove(out + "/L3P.he5");

    engine.SetScheduleDaily(Daily({PREPARE, WCV, AREA_L3}));
    host.closed.clear();
    EXPECT_EQ(RunDay(Hours(), &noPrepare), 0);
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    EXPECT_EQ(host.closed, std::vector<int>{0});
    EXPECT_EQ(FieldCount(out + "/L3.he5"), 0);  // no work with products
    EXPECT_FALSE(FileAttribute(out + "/L3P.he5", "ProcessingStartTime").empty());
    ExpectDataClosed();
}

// The current-vector job: scenes that do not open or differ in size are
// refused with a message and nothing queued; two hours of the day run as
// one step into the text file, its sets closed at its end.
TEST_F(L3Run, CurrentVectorJobChecksItsScenesAndRunsOneStep)
{
    engine.SetScheduleDaily(Daily({PREPARE, WCV}));
    engine.SetCloseWhenDone(0);
    {
        // The job reads the geolocation of the whole grid.
        fs::create_directories(m_work.Path() + "/aux");
        WvDataSetL2 aux(1, "");
        aux.SetFileName((m_work.Path() + "/aux/" +
                         WvDataSet::MakeTALVFileName(SUBTYPE_L2AUX, 0, CTime(2000, 1, 1, 0, 0, 0)).GetString())
                            .c_str());
        const int ids[] = {WvProductId::L2AUX_LANDMASK};
        ASSERT_TRUE(aux.CreateDataSet(SUBTYPE_L2AUX, 1, ids, 0, 0, WvImager::kGridColumns, WvImager::kGridRows,
                                      nullptr, nullptr, nullptr));
        ASSERT_TRUE(aux.CloseFile());
        auto options = std::make_unique<WvUITALVOption>();
        options->SetAuxPath((m_work.Path() + "/aux").c_str());
        engine.SetOptions(std::move(options));
    }
    const std::string first = Hours()[0].GetString(), second = Hours()[1].GetString();
    const std::string missing = out + "/none.he5";
    const std::string otherSize = s_dir->Path() + "/l1b/TRUTH_L2A_GA_" + kTime + ".he5";
    const struct {
        std::string first, second, message;
    } refused[] = {
        {missing, second, "Failed to Open 1st L2A DataSet (file=" + missing + ")"},
        {first, missing, "Failed to Open 2st L2A DataSet (file=" + missing + ")"},
        {first, otherSize, "Not equal to size"},
    };
    for (const auto& c : refused) {
        boxes.clear();
        EXPECT_EQ(engine.RunCurrentVector(c.first.c_str(), c.second.c_str(), (out + "/wcv.txt").c_str()), 0);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_TRUE(engine.IsIdle());
    }
    EXPECT_FALSE(fs::exists(out + "/wcv.txt"));

    boxes.clear();
    host.status.clear();
    EXPECT_EQ(engine.RunCurrentVector(first.c_str(), second.c_str(), (out + "/wcv.txt").c_str()), 1);
    ASSERT_TRUE(engine.WaitForIdle(5min));
    EXPECT_EQ(engine.IsRunFailed(), 0) << host.LogText();
    ASSERT_EQ(host.status.size(), 2u);
    EXPECT_EQ(host.status[0].rfind("[L3 Data processing is running.] ", 0), 0u) << host.status[0];
    EXPECT_NE(host.status[0].find(", 1/1 step"), std::string::npos) << host.status[0];
    EXPECT_FALSE(talvtest::ReadText(out + "/wcv.txt").empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"All processes ended."});
    ExpectDataClosed();
}

}  // namespace
