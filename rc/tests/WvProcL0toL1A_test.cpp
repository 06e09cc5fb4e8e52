// The conversion job driven as a host program drives it: created with its
// paths, started, its notifications and log lines collected. The level-1A
// files are checked against rc_l1a_check.py, which recomputes them with
// NumPy float32.
#include "RcTables.h"
#include "RcTestFiles.h"

#include "TalvTest/RecordingOwner.h"
#include "WvRC/WvProcL0toL1A.h"
#include "WvRC/WvRC.h"
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A host's log window that keeps every line.
class LogLines : public WvRCLogWindow {
public:
    bool IsWindow() const override { return true; }
    bool PostMessage(UINT, WPARAM wParam, LPARAM) override
    {
        char* text = reinterpret_cast<char*>(wParam);
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(text);
        delete[] text;
        return true;
    }
    std::vector<std::string> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// The lines of `lines` that are one of `wanted`, in their order.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                 [&](const std::string& l) { return std::find(wanted.begin(), wanted.end(), l) != wanted.end(); });
    return kept;
}

std::string Processing(int slot) { return "processing " + rctest::Stem(slot) + ".hdr"; }

std::string L1A(const std::string& folder, int slot, const char* ext)
{
    return folder + "/VEXA_1A_" + rctest::kTime + "_" + std::to_string(slot) + ext;
}

// The tables every process of the build shares (RcTables.h).
class L0toL1AJob : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        s_tables = rctest::Tables();
        WvRCInit(&s_log, 1);
    }
    static void TearDownTestSuite() { WvRCInit(nullptr, 0); }
    void SetUp() override
    {
        ASSERT_FALSE(s_tables.empty()) << "the tables could not be made";
        s_log.Take();
    }

    static std::string Table(const char* name) { return s_tables + "/" + name; }

    // Runs a conversion to its end: the owner's notices, and the log lines.
    // The conversion table is the one beside the gain file.
    std::vector<Notice> Run(const std::string& in, const std::string& gain, const std::string& out, int dump = 0)
    {
        const std::string conv = (std::filesystem::path(gain).parent_path() / "conv.qrts").string();
        RecordingOwner owner;
        auto job = std::make_unique<WvProcL0toL1A>(&owner);
        EXPECT_EQ(job->Create(in.c_str(), gain.c_str(), conv.c_str(), out.c_str(), dump), 1);
        job->Start();
        EXPECT_TRUE(owner.WaitForExit(std::chrono::minutes(15)));
        job.reset();
        m_lines = s_log.Take();
        return owner.Notices();
    }

    int Expect(const std::string& in, int slot, const std::string& out)
    {
        return talvtest::RunPython(RC_L1A_CHECK,
                                   {"expect", in, rctest::Stem(slot), Table("gain.qrts"), Table("conv.qrts"), out});
    }

    std::vector<std::string> m_lines;
    static inline std::string s_tables;
    static inline LogLines s_log;
};

const std::vector<Notice> kSucceeded = {{WORK_STAT_PROGRESS, 0, "[RC L0toL1A]: Process Started"},
                                        {WORK_STAT_EXIT, 1, "[RC L0toL1A]: Success, Products Generated"}};
const std::vector<Notice> kFailed = {{WORK_STAT_PROGRESS, 0, "[RC L0toL1A]: Process Started"},
                                     {WORK_STAT_EXIT, -1, "[RC L0toL1A]: Failed, None Products Generated"}};

// Two slots and a slot of another observation, with the dumps asked for.
TEST_F(L0toL1AJob, ConvertsEverySlotOfTheObservation)
{
    const std::string in = Path("l0");
    const std::string out = Path("l1a");
    rctest::MakeSlots(in, 2);
    ASSERT_EQ(talvtest::RunPython(RC_SLOT_CHECK, {"write", in, "VEXA_LV0_2011-04-01.02-00-00_5", "3"}), 0);
    ASSERT_EQ(platform::MakeDirectories(out), 0);

    // The tables linked into the test's folder, where their dumps go.
    for (const char* table : {"gain.qrts", "conv.qrts"})
        std::filesystem::create_symlink(Table(table), Path(table));
    EXPECT_EQ(Run(in, Path("gain.qrts"), out, 1), kSucceeded);
    const std::vector<std::string> steps = {"L0toL1A - Start", Processing(0), Processing(1), "L0toL1A - End",
                                            "L0toL1A - Fail"};
    EXPECT_EQ(Only(m_lines, steps), std::vector<std::string>(steps.begin(), steps.end() - 1));
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Expect(in, slot, out), 0);
        EXPECT_TRUE(talvtest::Exists(L1A(out, slot, ".hdr")));
        EXPECT_EQ(talvtest::ReadHead(L1A(out, slot, ".pxl_dump.txt"), 43),
                  "#slot data(band:10, line:1430, cell:1413)\n#");
        EXPECT_EQ(talvtest::ReadHead(in + "/" + rctest::Stem(slot) + ".pxl_dump.txt", 51),
                  "#slot data(band:10, line:1430, cell:1413)\n#band(0)\n");
    }
    EXPECT_FALSE(talvtest::Exists(out + "/VEXA_1A_2011-04-01.02-00-00_5.pxl"));
    EXPECT_EQ(talvtest::ReadHead(Path("gain.qrts") + "_dump_b.txt", 49),
              "#b data(band:8, line:1430, cell:1413)\n#b band(0)\n");
    EXPECT_EQ(talvtest::ReadHead(Path("conv.qrts") + "_dump.txt", 27), "band(0)=100\nband(0)=1000.5\n");
}

// A damaged slot fails the run after its reason: the slots before it are
// converted, nothing of it nor of any later slot is in the output folder.
TEST_F(L0toL1AJob, DamagedSlotEndsTheRun)
{
    const std::string in = Path("l0");
    const std::string out = Path("l1a");
    rctest::MakeSlots(in, 5);
    const std::string damaged = in + "/" + rctest::Stem(1) + ".pxl";
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
    ASSERT_EQ(platform::MakeDirectories(out), 0);

    // The outcome names the slot kept.
    std::vector<Notice> keptSlot0 = kFailed;
    keptSlot0.back().message = "[RC L0toL1A]: Failed; these slots are kept whole in " + out + ": VEXA_1A_" +
                            rctest::kTime + "_0";
    EXPECT_EQ(Run(in, Table("gain.qrts"), out), keptSlot0);
    const std::string failed = "Failed to convert slot. [file=" + rctest::Stem(1) + ".hdr]";
    std::vector<std::string> steps = {"L0toL1A - Start", Processing(0), Processing(1), failed, "L0toL1A - Fail"};
    for (int slot = 2; slot < 5; ++slot)
        steps.push_back(Processing(slot));
    EXPECT_EQ(Only(m_lines, steps), std::vector<std::string>(steps.begin(), steps.begin() + 5));
    // The reason, logged just before.
    const auto at = std::find(m_lines.begin(), m_lines.end(), failed);
    ASSERT_NE(at, m_lines.begin());
    EXPECT_NE((at - 1)->find(rctest::Stem(1) + ".pxl"), std::string::npos) << *(at - 1);
    for (const char* ext : {".hdr", ".pxl", ".aux", ".ax2"})
        EXPECT_TRUE(talvtest::Exists(L1A(out, 0, ext))) << ext;
    EXPECT_EQ(Expect(in, 0, out), 0);
    // Nothing of slots 1 to 4, and nothing else.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        left.push_back(entry.path().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{L1A(out, 0, ".aux"), L1A(out, 0, ".ax2"), L1A(out, 0, ".hdr"),
                                              L1A(out, 0, ".pxl")}));
}

// A slot's files are named by its header's contents, whatever the header
// file is called: the slots found already there and those kept are named
// as their files are.
TEST_F(L0toL1AJob, SlotsAreNamedByTheFilesTheyAreWrittenAs)
{
    const std::string in = Path("l0");
    const std::string out = Path("l1a");
    rctest::MakeSlots(in, 3);
    ASSERT_EQ(platform::MakeDirectories(out), 0);
    // Slot 1's header under the name of slot 0's, which is gone.
    std::filesystem::rename(in + "/" + rctest::Stem(1) + ".hdr", in + "/" + rctest::Stem(0) + ".hdr");
    const std::string damaged = in + "/" + rctest::Stem(2) + ".pxl";
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);

    // Slot 1's files are there already: the run is refused as a whole.
    talvtest::WriteText(L1A(out, 1, ".aux"), "kept");
    EXPECT_EQ(Run(in, Table("gain.qrts"), out), kFailed);
    const std::string there = "These slots are already in " + out + "; they are not replaced: VEXA_1A_" +
                              rctest::kTime + "_1";
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), there), m_lines.end()) << ::testing::PrintToString(m_lines);
    EXPECT_EQ(talvtest::ReadText(L1A(out, 1, ".aux")), "kept");
    EXPECT_FALSE(talvtest::Exists(L1A(out, 1, ".pxl")));

    // Without them: slot 1 is written and kept by its own name when slot 2
    // fails.
    std::filesystem::remove(L1A(out, 1, ".aux"));
    std::vector<Notice> keptSlot1 = kFailed;
    keptSlot1.back().message = "[RC L0toL1A]: Failed; these slots are kept whole in " + out + ": VEXA_1A_" +
                               rctest::kTime + "_1";
    EXPECT_EQ(Run(in, Table("gain.qrts"), out), keptSlot1);
    for (const char* ext : {".hdr", ".pxl", ".aux", ".ax2"})
        EXPECT_TRUE(talvtest::Exists(L1A(out, 1, ext))) << ext;
    EXPECT_FALSE(talvtest::Exists(L1A(out, 0, ".pxl")));
}

// Runs that end before any slot: the reason, then "L0toL1A - Fail".
TEST_F(L0toL1AJob, RunsWithoutSlotsOrTablesFail)
{
    const std::string in = Path("l0");
    const std::string out = Path("l1a");
    rctest::MakeSlots(in, 1);
    ASSERT_EQ(platform::MakeDirectories(out), 0);
    ASSERT_EQ(platform::MakeDirectories(Path("empty")), 0);
    struct Case {
        std::string folder;
        std::string gain;
        std::string reason;
    };
    const Case cases[] = {
        {Path("empty"), Table("gain.qrts"), "Can not find *.hdr file."},
        {in, Table("conv.qrts"), "Failed to read G,b file. [file=" + Table("conv.qrts") + "]"},
        {in, Table("gain_short.qrts"), "Failed to read G,b file. [file=" + Table("gain_short.qrts") + "]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(Run(c.folder, c.gain, out), kFailed);
        EXPECT_EQ(Only(m_lines, {"L0toL1A - Start", c.reason, "L0toL1A - Fail", Processing(0)}),
                  (std::vector<std::string>{"L0toL1A - Start", c.reason, "L0toL1A - Fail"}));
        EXPECT_EQ(m_lines.back(), "L0toL1A - Fail");
    }
    EXPECT_TRUE(std::filesystem::is_empty(out));

    WvProcL0toL1A job(nullptr);
    EXPECT_EQ(job.Create(in.c_str(), Table("gain.qrts").c_str(), Table("conv.qrts").c_str(), "", 0), 0);
    EXPECT_EQ(job.Create("", Table("gain.qrts").c_str(), Table("conv.qrts").c_str(), out.c_str(), 0), 0);
    EXPECT_EQ(job.GetProcessName(), "[RC L0toL1A]");
}

}  // namespace
