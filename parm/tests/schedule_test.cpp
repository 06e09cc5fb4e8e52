// The production schedules: built-in files, dispatch order against the
// prerequisite tables, saving masks, product-order checks and mode texts.
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL2S.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"
#include "TalvTest/TestSupport.h"

#include "ScheduleTestSupport.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;
using schedtest::IniEntry;

// The works dispatched in one cycle, as the production generator runs it.
std::vector<int> Dispatch(WvDataSchedule& schedule, int server = -1)
{
    // Server -1 asks for works whatever their server id; a number from 0 up restricts the cycle to
    // that server's works.
    std::vector<int> order;
    // The limit is one pass per work and one for the closing -1, 16 for a schedule of 15 works. It
    // ends the loop even if a schedule kept handing out the same work.
    for (int pass = 0; pass <= schedule.GetWorkCount(); ++pass) {
        const int work = schedule.GetNextWork(server);
        if (work < 0)
            break;
        order.push_back(work);
        // Marking the work done is what lets the next call move on, both past this work and to
        // those that wait for it.
        schedule.WorkFinish(work, 1);
    }
    return order;
}

// Gives a schedule with its built-in works, in memory only, as no path is passed. InitSchedule has
// to run before anything else, since the constructor alone leaves no works to address.
template <class Schedule>
std::unique_ptr<Schedule> Fresh()
{
    auto schedule = std::make_unique<Schedule>(0);
    EXPECT_EQ(schedule->InitSchedule(), 1);
    return schedule;
}

// ---- built-in files ----

struct WorkRow {
    // The tables below fill a row in this order, which is not the order of the keys in the file:
    // {"IOP", 0, 15, 1} is mode 0, saving mask 15, activated.
    const char* name;
    int mode;
    int save;
    int activated;
};

// Builds the expected content of a schedule file as a flat list. The lists are compared as
// vectors, so the order of sections and of keys inside them counts: first the works by index, then
// the times.
std::vector<IniEntry> ScheduleFile(const std::string& prefix, const std::vector<WorkRow>& works,
                                   const std::string& checkTime)
{
    std::vector<IniEntry> entries;
    for (std::size_t i = 0; i < works.size(); ++i) {
        const std::string section = prefix + "_WORK_FLAG_" + std::to_string(i);
        const WorkRow& w = works[i];
        entries.push_back({section, "WORK_NAME", w.name});
        entries.push_back({section, "ACTIVATE", std::to_string(w.activated)});
        entries.push_back({section, "PRODUCT_SAVE", std::to_string(w.save)});
        entries.push_back({section, "PROCESS_MODE", std::to_string(w.mode)});
        entries.push_back({section, "PROCESS_MODE_SAVE", "0"});
        entries.push_back({section, "SERVER_ID", "0"});
    }
    const std::string times = prefix + "_TIME_INFO";
    entries.push_back({times, "WORK_CHECK_TIME", checkTime});
    entries.push_back({times, "LAST_FILE_TIME", "1970-01-01 00:00:00"});  // zero, in UTC
    entries.push_back({times, "LAST_DATA_TIME", "1970-01-01 00:00:00"});
    return entries;
}

TEST(Schedule, BuiltInFilesCarryThePartsValues)
{
    TempFolder folder;
    struct Case {
        std::unique_ptr<WvDataSchedule> schedule;
        std::vector<IniEntry> expected;
    };
    const std::string l2n = folder.File(WvDataScheduleL2N::kFileName);
    const std::string l2s = folder.File(WvDataScheduleL2S::kFileName);
    const std::string l3 = folder.File(WvDataScheduleL3::kFileName);
    Case cases[3];
    // Names are compared letter for letter with what the schedule writes, so a row must keep the
    // spelling used in the file. IOP is the one work whose mask is 15 and not 255.
    cases[0] = {std::make_unique<WvDataScheduleL2N>(l2n.c_str(), 1),
                ScheduleFile("L2_NORMAL",
                             {{"BF", 0, 255, 1},   {"MASK", 0, 255, 1},
                              {"AC", 1, 255, 1},   {"BD", 0, 255, 1},
                              {"RRS", 0, 255, 1},  {"CDOM", 1, 255, 1},
                              {"TSS", 1, 255, 1},  {"CHL", 2, 255, 1},
                              {"IOP", 0, 15, 1},   {"KD", 0, 255, 1},
                              {"VIS", 0, 255, 1},  {"RI", 1, 255, 1},
                              {"DUST", 3, 255, 1}, {"LAND", 0, 255, 1},
                              {"PROUCT_MERGE", 0, 255, 1}},
                             "2000-01-01 00:00:00")};
    // Only LRIT is activated here, which is why a fresh schedule of this type dispatches work 0
    // and nothing else.
    cases[1] = {std::make_unique<WvDataScheduleL2S>(l2s.c_str(), 1),
                ScheduleFile("L2_POST",
                             {{"LRIT", 0, 255, 1},
                              {"AREA_L1B", 0, 255, 0},
                              {"AREA_L2A", 0, 255, 0},
                              {"AREA_L2B", 0, 255, 0},
                              {"AREA_L2C", 0, 255, 0}},
                             "1970-01-01 00:00:00")};
    cases[2] = {std::make_unique<WvDataScheduleL3>(l3.c_str(), 1),
                ScheduleFile("L2_DAILY",
                             {{"PREPARE", 0, 255, 1}, {"DAILY_COMP", 0, 255, 1},
                              {"FGI", 0, 255, 1}, {"LCC", 0, 255, 1}, {"PP", 0, 255, 1},
                              {"WQL", 0, 255, 1}, {"WCV", 0, 255, 1}, {"AREA_L3", 0, 255, 1}},
                             "2000-01-01 20:00:00")};
    for (Case& c : cases) {
        const std::string path = c.schedule->GetPathname().str();
        SCOPED_TRACE(path);
        ASSERT_EQ(c.schedule->InitSchedule(), 1);
        // No file exists yet. Because the schedule was constructed with 1, reading writes the
        // built-in values, and the comparison below sees that file. InitSchedule must come first,
        // as it supplies those values.
        EXPECT_EQ(c.schedule->ReadParameters(), 1);
        EXPECT_EQ(schedtest::ReadIni(folder, path), c.expected);
        EXPECT_EQ(ReadText(path).find("FILE_INFO"), std::string::npos);
    }
}

TEST(Schedule, EditsSurviveAWriteAndARead)
{
    TempFolder folder;
    const std::string path = folder.File("workschedule_normal.ini");
    {
        // The block ends this object before the second one reads, so the edits can only travel
        // through the file.
        WvDataScheduleL2N schedule(path.c_str(), 1);
        schedule.InitSchedule();
        schedule.SetActivate(12, 0);
        schedule.SetMode(7, 5);
        schedule.SetModeSave(7, 0x11);
        schedule.SetServerID(9, 1);
        // The two-argument form replaces the whole mask; the form with three arguments changes a
        // single bit.
        schedule.SetSaving(4, 0x0Fu);
        schedule.SetDataTime(CTime(2012, 3, 4, 5, 6, 7));
        schedule.SetSourceFileTime(std::int64_t{1000000000});
        ASSERT_EQ(schedule.WriteParameters(), 1);
    }
    // Constructed with 0, and set to the built-in values by InitSchedule, so each edit must
    // replace a default: mode 7, for example, goes from 2 to 5.
    WvDataScheduleL2N schedule(path.c_str(), 0);
    schedule.InitSchedule();
    ASSERT_EQ(schedule.ReadParameters(), 1);
    EXPECT_EQ(schedule.IsActivated(12), 0);
    EXPECT_EQ(schedule.GetMode(7), 5);
    EXPECT_EQ(schedule.GetModeSave(7), 0x11);
    EXPECT_EQ(schedule.GetServerID(9), 1);
    EXPECT_EQ(schedule.GetSaving(4), 0x0Fu);
    EXPECT_EQ(schedule.GetDataTime(), CTime(2012, 3, 4, 5, 6, 7));
    EXPECT_EQ(schedule.GetSourceFileTimeT(), 1000000000);
    // States are not stored: every loaded work waits to run.
    for (int i = 0; i < schedule.GetWorkCount(); ++i)
        EXPECT_EQ(schedule.GetStat(i), -1);
}

// ---- dispatch ----

// The prerequisite tables, written out by hand (merge: every other
// activated work).
const std::vector<std::set<int>> kL2NNeeds = {
    {}, {0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {4}, {4}, {4}, {}, {4, 7, 8}, {9}, {2}, {0, 1}, {4},
};
// The merge has no row in the table above, which ends at work 13, because what it needs depends on
// which works are activated.
constexpr int kMerge = 14;
// Row 3, LCC, needs nothing, so it runs even with PREPARE switched off. Rows 2, 4 and 5 also need
// the daily composite, work 1.
const std::vector<std::set<int>> kL3Needs = {{}, {0}, {0, 1}, {}, {0, 1}, {0, 1}, {0}, {0}};

// The works that one cycle reaches when only the works of `active` are
// activated: a work runs once its prerequisites have run.
std::vector<int> Reachable(const std::vector<std::set<int>>& needs, unsigned active, bool merge)
{
    std::set<int> reached;
    // Sweeps over the works until a whole sweep adds none, so the result does not depend on the
    // order of the table's rows.
    for (bool grew = true; grew;) {
        grew = false;
        for (int w = 0; w < static_cast<int>(needs.size()); ++w) {
            if (!(active & (1u << w)) || reached.count(w))
                continue;
            bool ready = true;
            // A deactivated prerequisite never gets into the reached set, so it blocks its
            // dependents. With MASK off, only works 0 and 8 remain of the first fourteen.
            for (int n : needs[static_cast<std::size_t>(w)])
                ready = ready && reached.count(n);
            if (ready) {
                reached.insert(w);
                grew = true;
            }
        }
    }
    // The merge is judged last, when the rest is settled. Deactivated works do not hold it up, but
    // an activated work that cannot run does; with no other work activated it runs at once.
    if (merge && (active & (1u << kMerge))) {
        bool all = true;
        for (int w = 0; w < kMerge; ++w)
            all = all && (!(active & (1u << w)) || reached.count(w));
        if (all)
            reached.insert(kMerge);
    }
    // A set lists its members in ascending order, so comparing this with Dispatch also demands
    // that works are handed out by rising index.
    return {reached.begin(), reached.end()};
}

TEST(Schedule, DispatchOrderOfThePartsCases)
{
    struct Case {
        const char* what;
        std::vector<int> deactivated;
        std::vector<int> order;
    };
    // With CHL off, KD lacks work 7 and never runs, VIS then lacks KD, and the merge waits for
    // both: 9, 10 and 14 are missing along with 7. With AC off, DUST still runs because it needs
    // works 0 and 1 only.
    const Case l2n[] = {
        {"fresh", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"MASK off", {1}, {0, 8}},
        {"AC off", {2}, {0, 1, 8, 12}},
        {"CHL off", {7}, {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13}},
        {"IOP off", {8}, {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13}},
        {"merge off", {14}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const Case& c : l2n) {
        SCOPED_TRACE(c.what);
        // Each case needs a new schedule, because Dispatch leaves the works marked as done.
        auto schedule = Fresh<WvDataScheduleL2N>();
        for (int w : c.deactivated)
            schedule->SetActivate(w, 0);
        EXPECT_EQ(Dispatch(*schedule), c.order);
    }
    const Case l3[] = {
        {"fresh", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"DAILY_COMP off", {1}, {0, 3, 6, 7}},
        {"PREPARE off", {0}, {3}},
    };
    for (const Case& c : l3) {
        SCOPED_TRACE(c.what);
        auto schedule = Fresh<WvDataScheduleL3>();
        for (int w : c.deactivated)
            schedule->SetActivate(w, 0);
        EXPECT_EQ(Dispatch(*schedule), c.order);
    }

    // PREPARE already done, DAILY_COMP off: LCC, WCV, AREA_L3.
    auto l3Prepared = Fresh<WvDataScheduleL3>();
    l3Prepared->SetActivate(1, 0);
    // A work finished from outside counts as a prerequisite just like a dispatched one, and it is
    // not handed out again.
    l3Prepared->WorkFinish(0, 1);
    EXPECT_EQ(Dispatch(*l3Prepared), (std::vector<int>{3, 6, 7}));

    EXPECT_EQ(Dispatch(*Fresh<WvDataScheduleL2S>()), std::vector<int>{0});
    // The base runs nothing.
    WvDataSchedule base(0);
    EXPECT_EQ(base.GetNextWork(-1), -1);
}

// Every combination of activated works against the prerequisite tables.
TEST(Schedule, DispatchFollowsThePrerequisiteTables)
{
    // Each number from 0 to 32767 is one choice of activated works, bit w standing for work w. A
    // failure prints it: mask 257, for example, has bits 0 and 8 set, BF and IOP.
    for (unsigned active = 0; active < (1u << 15); ++active) {
        auto schedule = Fresh<WvDataScheduleL2N>();
        for (int w = 0; w < 15; ++w)
            schedule->SetActivate(w, (active >> w) & 1u);
        // Stops at the first mismatch, since going on could repeat the same fault for thousands of
        // masks.
        ASSERT_EQ(Dispatch(*schedule), Reachable(kL2NNeeds, active, true)) << "mask " << active;
    }
    for (unsigned active = 0; active < (1u << 8); ++active) {
        auto schedule = Fresh<WvDataScheduleL3>();
        for (int w = 0; w < 8; ++w)
            schedule->SetActivate(w, (active >> w) & 1u);
        ASSERT_EQ(Dispatch(*schedule), Reachable(kL3Needs, active, false)) << "mask " << active;
    }
}

// After a cycle, each activated work left undone names what it waits for:
// its prerequisites not done, for the merge the other works not done.
TEST(Schedule, UndoneWorksNameWhatTheyWaitFor)
{
    // The values are the work indexes of the level-2 schedule, so the order of these names must
    // not change.
    enum { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };
    const struct {
        // Only direct prerequisites are expected: CHL alone waits for RRS, not for the whole chain
        // before it. DUST names both BF and MASK, although MASK is itself waiting for BF.
        std::vector<int> activated;
        std::vector<std::pair<int, std::uint32_t>> awaited;  // every undone work and what it waits for
    } cases[] = {
        {{CHL, MERGE}, {{CHL, WvWorkSet({RRS})}, {MERGE, WvWorkSet({CHL})}}},
        {{BF, MASK, AC, BD, RRS, CHL, KD, VIS, MERGE},
         {{KD, WvWorkSet({IOP})}, {VIS, WvWorkSet({KD})}, {MERGE, WvWorkSet({KD, VIS})}}},
        {{MASK, DUST, RI}, {{MASK, WvWorkSet({BF})}, {RI, WvWorkSet({AC})}, {DUST, WvWorkSet({BF, MASK})}}},
        {{BF, MASK, AC, RI, MERGE}, {}},
    };
    for (const auto& c : cases) {
        auto schedule = Fresh<WvDataScheduleL2N>();
        for (int w = 0; w < 15; ++w)
            schedule->SetActivate(w, std::find(c.activated.begin(), c.activated.end(), w) != c.activated.end());
        Dispatch(*schedule);
        std::vector<std::pair<int, std::uint32_t>> awaited;
        // Undone works are collected by rising index, so the expected lists must be in that order
        // too, RI before DUST.
        for (int w = 0; w < 15; ++w) {
            // Deactivated works fall through both branches: they are neither done nor waiting, and
            // so are not listed.
            if (schedule->IsWorkDone(w))
                EXPECT_EQ(schedule->GetAwaitedWorks(w), 0u) << w;
            else if (schedule->IsActivated(w))
                awaited.emplace_back(w, schedule->GetAwaitedWorks(w));
        }
        EXPECT_EQ(awaited, c.awaited) << "first work " << c.activated.front();
    }
    // Index 15 is the first past the last work and gives an empty set.
    EXPECT_EQ(Fresh<WvDataScheduleL2N>()->GetAwaitedWorks(15), 0u);
}

TEST(Schedule, ServersAndStates)
{
    auto schedule = Fresh<WvDataScheduleL2N>();
    EXPECT_EQ(schedule->GetNextWork(1), -1);  // every work is on server 0

    // IOP on server 1: server 0 runs its chain up to KD, which waits for IOP.
    schedule->SetServerID(8, 1);
    EXPECT_EQ(Dispatch(*schedule, 0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13}));
    // States are shared between the servers: once server 1 has finished IOP, server 0 can go on
    // with KD, VIS and the merge.
    EXPECT_EQ(Dispatch(*schedule, 1), std::vector<int>{8});
    EXPECT_EQ(Dispatch(*schedule, 0), (std::vector<int>{9, 10, 14}));
    // The finished works are counted by the server they are assigned to: 14 on server 0, and IOP
    // alone on server 1.
    EXPECT_EQ(schedule->GetWorkDoneCount(0), 14);
    EXPECT_EQ(schedule->GetWorkDoneCount(1), 1);
    EXPECT_EQ(schedule->IsAllWorkDone(), 1);

    // State 2 counts as done, other values as neither.
    schedule->InitWorkFlag();
    EXPECT_EQ(schedule->IsAllWorkDone(), 0);
    EXPECT_EQ(schedule->IsEnableMerge(), 0);
    // Sets works 0 to 13 and leaves the merge out, because IsEnableMerge asks about the works that
    // the merge waits for.
    for (int w = 0; w < 14; ++w)
        schedule->SetStat(w, 2);
    EXPECT_EQ(schedule->IsEnableMerge(), 1);
    schedule->SetStat(3, 0);
    EXPECT_EQ(schedule->IsWorkDone(3), 0);
    EXPECT_EQ(schedule->IsEnableMerge(), 0);
    // Switching the unfinished work off takes it out of what the merge waits for, without making
    // it done.
    schedule->SetActivate(3, 0);
    EXPECT_EQ(schedule->IsEnableMerge(), 1);
    // Counts the activated works: 15 less the one just switched off.
    EXPECT_EQ(schedule->GetEnableWorkCount(), 14);
}

// ---- saving masks ----

TEST(Schedule, SavingMasks)
{
    auto schedule = Fresh<WvDataScheduleL2N>();
    // 0x1F0 loses bit 8 and becomes 0xF0. Setting bit 3 in the next call adds 8, which gives 0xF8.
    ASSERT_EQ(schedule->SetSaving(5, 0x1F0u), 1);
    ASSERT_EQ(schedule->SetSaving(5, 3, 1), 1);
    EXPECT_EQ(schedule->GetSaving(5), 0xF8u);  // bit 8 dropped
    // The answer is the value of the bit, 8 for bit 3, and not 1, so callers must test it against
    // zero.
    EXPECT_EQ(schedule->IsSaving(5, 3), 8);
    EXPECT_EQ(schedule->IsSaving(5, 2), 0);
    // Clearing bit 7 takes 0x80 from 0xF8 and leaves 0x78.
    ASSERT_EQ(schedule->SetSaving(5, 7, 0), 1);
    EXPECT_EQ(schedule->GetSaving(5), 0x78u);
    // These are the numbers just outside bits 0 to 7. Both calls refuse them, and the mask stays
    // as it is.
    for (const int k : {-1, 8}) {
        EXPECT_EQ(schedule->SetSaving(5, k, 1), 0);
        EXPECT_EQ(schedule->IsSaving(5, k), 0);
    }
    EXPECT_EQ(schedule->GetSaving(5), 0x78u);

    // Sets whole masks for works 2, 3, 4 and 8: 0 when switched off, every bit when switched on.
    // For IOP that is 15 and not 255, as in the built-in file. Work 5 is not touched.
    ASSERT_EQ(schedule->SetAutoSaving(0, 1, 0, 1), 1);
    EXPECT_EQ(schedule->GetSaving(2), 0u);
    EXPECT_EQ(schedule->GetSaving(3), 255u);
    EXPECT_EQ(schedule->GetSaving(4), 0u);
    EXPECT_EQ(schedule->GetSaving(8), 15u);
    EXPECT_EQ(schedule->GetSaving(5), 0x78u);
}

TEST(Schedule, InvalidIndexesAndMissingWorks)
{
    WvDataScheduleL2N noWorks(0);  // InitSchedule not called
    // Without works even index 0 is invalid. Getters and setters answer with 0, an empty text or
    // -1 instead of reaching for a work that is not there.
    EXPECT_EQ(noWorks.CheckWork(0), 0);
    EXPECT_EQ(noWorks.CheckBand(0), 0);
    EXPECT_EQ(noWorks.SetActivate(0, 1), 0);
    EXPECT_EQ(noWorks.GetWorkName(0), "");
    EXPECT_EQ(noWorks.GetNextWork(-1), -1);
    EXPECT_EQ(noWorks.WriteParameters(), 0);  // no path either

    auto schedule = Fresh<WvDataScheduleL3>();
    // Valid indexes are 0 to 7 here, so -1 and 8 are the nearest invalid ones.
    for (const int i : {-1, 8, 15}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(schedule->CheckWork(i), 0);
        EXPECT_EQ(schedule->SetWorkName(i, "X"), 0);
        EXPECT_EQ(schedule->SetActivate(i, 1), 0);
        EXPECT_EQ(schedule->SetStat(i, 1), 0);
        EXPECT_EQ(schedule->SetMode(i, 1), 0);
        EXPECT_EQ(schedule->SetModeSave(i, 1), 0);
        EXPECT_EQ(schedule->SetServerID(i, 1), 0);
        EXPECT_EQ(schedule->SetSaving(i, 1u), 0);
        EXPECT_EQ(schedule->GetWorkName(i), "");
        EXPECT_EQ(schedule->GetMode(i), 0);
        EXPECT_EQ(schedule->IsWorkDone(i), 0);
        EXPECT_EQ(schedule->IsEnableWorkProcess(i), 0);
    }
    // The level-3 schedule has no IOP work 8.
    EXPECT_EQ(schedule->SetAutoSaving(1, 1, 1, 1), 0);

    // Names longer than the work's field are refused.
    EXPECT_EQ(schedule->SetWorkName(0, CString('x', 259)), 1);
    // A name that is too long is neither stored nor cut: the length read back is still the 259 of
    // the name before.
    EXPECT_EQ(schedule->SetWorkName(0, CString('y', 260)), 0);
    EXPECT_EQ(schedule->GetWorkName(0).GetLength(), 259);
}

// ---- product order ----

TEST(Schedule, ProductOrderOfTheLevel2Schedule)
{
    struct Case {
        const char* what;
        // These are the parameters of CheckProductOrder and not work indexes: IOP is at position 5
        // here but is work 8 in the schedule. Positions left out at the end of a row are 0.
        int flags[14];  // BF MASK Lw nLw Rrs IOP CDOM TSS CHL KD RI VIS DUST LAND
        const char* message;
    };
    // A message lists everything its product needs, not just what is missing. For KD without IOP,
    // only position 5 is lacking, yet Lw, nLw, Rrs and CHL are named too.
    const Case cases[] = {
        {"all", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, nullptr},
        {"none", {}, nullptr},
        {"only the first rule shows", {0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1},
         "Mask product is in need of Bf."},
        {"Lw", {1, 0, 1}, "Lw product is in need of Bf and Mask."},
        {"nLw", {1, 1, 0, 1}, "nNlw product is in need of Lw."},
        {"Rrs", {1, 1, 1, 0, 1}, "Rrs product is in need of Lw and nLw."},
        {"CDOM", {1, 1, 1, 1, 0, 0, 1}, "aDOM product is in need of Lw and nLw and Rrs."},
        {"TSS", {1, 1, 1, 1, 0, 0, 0, 1}, "TSS product is in need of Lw and nLw and Rrs."},
        {"CHL", {1, 1, 1, 1, 0, 0, 0, 0, 1}, "CHL product is in need of Lw and nLw and Rrs."},
        {"KD without IOP", {1, 1, 1, 1, 1, 0, 0, 0, 1, 1},
         "KD product is in need of Lw and nLw and Rrs and CHL and IOP."},
        {"VIS without KD", {1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1},
         "VIS product is in need of Lw and nLw and Rrs and CHL and IOP and KD."},
        {"RI", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "RI product is in need of Lw."},
        {"DUST", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "Dust product is in need of Bf and Mask."},
        {"LAND", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "Land product is in need of Lw and nLw and Rrs."},
        {"RI needs Lw only", {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, nullptr},
    };
    auto schedule = Fresh<WvDataScheduleL2N>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so its list starts empty and the texts below belong to this
        // check alone.
        schedtest::MessageBoxRecorder boxes;
        const int* f = c.flags;
        const int result = schedule->CheckProductOrder(f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                                                       f[7], f[8], f[9], f[10], f[11], f[12],
                                                       f[13]);
        if (c.message == nullptr) {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            EXPECT_EQ(result, 0);
            // Comparing the whole list also requires that exactly one box is shown, even where
            // several rules are broken.
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        }
    }
}

TEST(Schedule, ProductOrderOfTheLevel3Schedule)
{
    struct Case {
        const char* what;
        // PRE nLw CHL CDOM TSS Kd490 RI VIS DAILY FGI LCC PP WQL WCV AREA
        int flags[15];
        const char* message;
    };
    // DAILY_COMP alone passes, while a single daily product such as VIS, at position 7, is refused
    // without PRE. The PP row has PRE and CHL but no Kd490, and the WQL row lacks only TSS.
    const Case cases[] = {
        {"only DAILY_COMP", {0, 0, 0, 0, 0, 0, 0, 0, 1}, nullptr},
        {"LCC, WCV, AREA_L3 untested", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}, nullptr},
        {"a daily product", {0, 0, 0, 0, 0, 0, 0, 1}, "DAILY product is in need of PRE."},
        {"FGI", {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "FGI product is in need of PRE and Daily-CHL."},
        {"PP", {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "PP product is in need of PRE and Daily-CHL and Daily-Kd490."},
        {"WQL", {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "WQL product is in need of PRE and Daily-CHL and Daily-CDOM and Daily-TSS."},
        {"all", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, nullptr},
    };
    auto schedule = Fresh<WvDataScheduleL3>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schedtest::MessageBoxRecorder boxes;
        const int* f = c.flags;
        const int result =
            schedule->CheckProductOrder(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8],
                                        f[9], f[10], f[11], f[12], f[13], f[14]);
        EXPECT_EQ(result, c.message == nullptr ? 1 : 0);
        EXPECT_EQ(boxes.Texts(), c.message == nullptr ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.message});
    }
}

// ---- modes ----

class RecordingCombo : public WvComboItems {
public:
    void ResetContent() override { items.clear(); }
    int AddString(const CString& text) override
    {
        // The data starts at -1, a value that no mode in these tests has, so an entry whose
        // SetItemData call never came would show.
        items.push_back({text.str(), -1});
        return static_cast<int>(items.size()) - 1;
    }
    void SetItemData(int index, std::intptr_t data) override
    {
        // The checked access throws for an index that AddString never returned, instead of writing
        // outside the list.
        items.at(static_cast<std::size_t>(index)).second = data;
    }
    std::vector<std::pair<std::string, std::intptr_t>> items;
};

TEST(Schedule, ModeCombo)
{
    RecordingCombo combo;
    // An old entry that has to be gone afterwards: ResetModeCombo must empty the list before
    // filling it.
    combo.items.push_back({"left over", 99});

    const auto chl = WvDataScheduleL2N::GetModeNames(7);
    ASSERT_EQ(chl.size(), 6u);
    std::vector<CString> texts(chl.begin(), chl.end());
    const int values[] = {0, 1, 2, 3, 4, 5};
    // Passes the work, the number of modes, and their texts and values. The entry with value 2
    // gets the default mark, since 2 is the default mode of work 7.
    WvDataScheduleL2N::ResetModeCombo(combo, 7, 6, texts.data(), values);
    const std::vector<std::pair<std::string, std::intptr_t>> expected = {
        {"Fluorescence (Area)", 0}, {"Fluorescence (Difference)", 1}, {"OC2 (default)", 2},
        {"OC3G", 3}, {"Band Ratio V2010", 4}, {"Yoc", 5}};
    EXPECT_EQ(combo.items, expected);

    // A work whose default is 0 marks the entry whose value is 0.
    const CString bd[] = {"two", "zero"};
    // Position and value are crossed on purpose: position 0 holds value 2. Marking by position
    // would tag two, while marking by value tags zero.
    const int bdValues[] = {2, 0};
    WvDataScheduleL2N::ResetModeCombo(combo, 3, 2, bd, bdValues);
    EXPECT_EQ(combo.items, (std::vector<std::pair<std::string, std::intptr_t>>{
                               {"two", 2}, {"zero (default)", 0}}));
}

TEST(Schedule, DefaultModesAndModeNames)
{
    struct Case {
        int work;
        int defaultMode;
        std::size_t modes;
        const char* defaultName;
    };
    const Case cases[] = {
        {2, 1, 3, "BELM Standard"}, {5, 1, 2, "Yoc"},        {6, 1, 2, "Yoc"},
        {7, 2, 6, "OC2"},           {9, 0, 3, "Mueller(2000)"}, {11, 1, 3, "Exponential"},
        {12, 3, 5, "12  x 12"},     {0, 0, 0, nullptr},      {14, 0, 0, nullptr},
        {-1, 0, 0, nullptr},        {99, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        EXPECT_EQ(WvDataScheduleL2N::GetDefaultMode(c.work), c.defaultMode);
        const auto names = WvDataScheduleL2N::GetModeNames(c.work);
        ASSERT_EQ(names.size(), c.modes);
        // Works without modes and invalid indexes also report default 0, but their list of names
        // is empty. The default may serve as an index only after the size has been checked.
        if (c.defaultName != nullptr) {
            EXPECT_STREQ(names[static_cast<std::size_t>(c.defaultMode)], c.defaultName);
        }
    }
}

TEST(Schedule, WorkModeStrings)
{
    auto l2n = Fresh<WvDataScheduleL2N>();
    // The order of the parts is fixed and is not that of the work indexes: KD comes before TSS and
    // CDOM. A mode of 0 is still listed.
    EXPECT_EQ(l2n->GetWorkModeString(), "AC=1, CHL=2, KD=0, DUST=3, TSS=1, CDOM=1, RI=1");
    // A deactivated work drops out of the text together with its separator, so the string then
    // starts with CHL.
    l2n->SetActivate(2, 0);
    l2n->SetMode(7, 4);
    EXPECT_EQ(l2n->GetWorkModeString(), "CHL=4, KD=0, DUST=3, TSS=1, CDOM=1, RI=1");
    for (int w = 0; w < 15; ++w)
        l2n->SetActivate(w, 0);
    EXPECT_EQ(l2n->GetWorkModeString(), "");

    auto l3 = Fresh<WvDataScheduleL3>();
    l3->SetMode(1, 2);
    // Of the eight level-3 works, all of them active here, only DAILY_COMP shows a mode.
    EXPECT_EQ(l3->GetWorkModeString(), "DAILY_COMP=2");
}

// ---- times ----

class ScheduleInSeoul : public ::testing::Test {
protected:
    // As a member it is set before the test body runs and lives until after it, so every
    // conversion in the test uses this zone.
    talvtest::ScopedZone m_zone{"Asia/Seoul"};
};

TEST_F(ScheduleInSeoul, DataTimeStringIsLocal)
{
    auto schedule = Fresh<WvDataScheduleL2N>();
    schedule->SetDataTime(CTime(2012, 3, 4, 5, 6, 7));
    // The fourteen digits are year, month, day, hour, minute and second, with leading zeros, in
    // the local zone.
    EXPECT_EQ(schedule->GetDataTimeString(), "20120304050607");
    // 2012-03-03 20:06:07 UTC.
    EXPECT_EQ(schedule->GetDataTimeT(), 1330805167);
}

// ---- files of others ----

TEST(Schedule, ANameFromTheFileReplacesTheBuiltInOne)
{
    TempFolder folder;
    const std::string path = folder.File("workschedule_normal.ini");
    // Only work 1 has a section. The other works keep what InitSchedule gave them, and the read
    // still returns 1 because all three times are present.
    WriteText(path, "[L2_NORMAL_WORK_FLAG_1]\nWORK_NAME=OTHER\nACTIVATE=1\n"
                    "[L2_NORMAL_TIME_INFO]\nWORK_CHECK_TIME=2000-01-01 00:00:00\n"
                    "LAST_FILE_TIME=2001-02-03 04:05:06\nLAST_DATA_TIME=2001-02-03 04:05:06\n");
    WvDataScheduleL2N schedule(path.c_str(), 0);
    schedule.InitSchedule();
    ASSERT_EQ(schedule.ReadParameters(), 1);
    EXPECT_EQ(schedule.GetWorkName(1), "OTHER");
    EXPECT_EQ(schedule.GetDataTime(), CTime(2001, 2, 3, 4, 5, 6));
    // The prerequisites follow the index, not the name.
    EXPECT_EQ(Dispatch(schedule), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                    13, 14}));
}

// Server ids and modes from a file are data: the lookups they feed refuse
// them instead of reading outside their tables.
TEST(Schedule, ServerIdsAndModesFromAFileAreCheckedWhereUsed)
{
    TempFolder folder;
    const std::string path = folder.File("workschedule_normal.ini");
    // Nothing is corrected on loading: the odd server ids and the mode 42 are kept as read, so
    // whoever uses them as an index has to check them.
    WriteText(path, "[L2_NORMAL_WORK_FLAG_0]\nSERVER_ID=5\n[L2_NORMAL_WORK_FLAG_7]\n"
                    "PROCESS_MODE=42\n[L2_NORMAL_WORK_FLAG_12]\nSERVER_ID=-3\n");
    WvDataScheduleL2N schedule(path.c_str(), 0);
    schedule.InitSchedule();
    schedule.ReadParameters();  // the time keys are missing: 0, the works are read
    ASSERT_EQ(schedule.GetServerID(0), 5);
    ASSERT_EQ(schedule.GetMode(7), 42);

    WvDataServerSchedule plan(0);
    // A server id that the plan does not have, too large or negative, gives a null pointer, which
    // callers must test for.
    EXPECT_EQ(plan.GetServerSchedule(schedule.GetServerID(0)), nullptr);
    EXPECT_EQ(plan.GetServerSchedule(schedule.GetServerID(12)), nullptr);
    // Mode 42 lies past the end of the list of names, so a lookup must compare it with the size
    // first.
    EXPECT_LT(WvDataScheduleL2N::GetModeNames(7).size(), 42u);
    EXPECT_EQ(schedule.GetNextWork(0), 8);  // BF is not on server 0, IOP needs nothing
    // With -1 the server id does not matter, so BF comes first although it is assigned to server
    // 5.
    EXPECT_EQ(schedule.GetNextWork(-1), 0);
}

TEST(Schedule, AFileOfAnotherScheduleIsNotRead)
{
    TempFolder folder;
    const std::string path = folder.File("schedule.ini");
    {
        WvDataScheduleL2N normal(path.c_str(), 1);
        normal.InitSchedule();
        // Index 1 exists in both schedules. If the sections were shared, DAILY_COMP would come
        // back deactivated below.
        normal.SetActivate(1, 0);
        ASSERT_EQ(normal.WriteParameters(), 1);
    }
    WvDataScheduleL3 daily(path.c_str(), 1);
    daily.InitSchedule();
    // The file has no section for this schedule, but the read succeeds: constructed with 1, it
    // writes its own defaults and uses them.
    ASSERT_EQ(daily.ReadParameters(), 1);
    EXPECT_EQ(daily.IsActivated(1), 1);
    EXPECT_EQ(daily.GetWorkName(1), "DAILY_COMP");
    // Its own defaults were written beside the other schedule's sections.
    EXPECT_EQ(IniValue(path, "L2_DAILY_WORK_FLAG_7", "WORK_NAME"), "AREA_L3");
    EXPECT_EQ(IniValue(path, "L2_DAILY_TIME_INFO", "WORK_CHECK_TIME"), "2000-01-01 20:00:00");
    // Writing those defaults must leave the other schedule's edit as it was.
    EXPECT_EQ(IniValue(path, "L2_NORMAL_WORK_FLAG_1", "ACTIVATE"), "0");
}

TEST(Schedule, TimesThatAreMissingOrBad)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::string times;
        int result;
    };
    // Two good times shared by the cases, so that only WORK_CHECK_TIME decides the result. It
    // fails for a date without a time of day, and for a day that February does not have.
    const std::string later =
        "LAST_FILE_TIME=2001-01-01 00:00:00\nLAST_DATA_TIME=2002-01-01 00:00:00\n";
    const Case cases[] = {
        {"all present", "WORK_CHECK_TIME=2000-01-01 00:00:00\n" + later, 1},
        {"one missing", "WORK_CHECK_TIME=2000-01-01 00:00:00\nLAST_FILE_TIME=2001-01-01 00:00:00\n",
         0},
        {"unparsable", "WORK_CHECK_TIME=2000-01-01\n" + later, 0},
        {"no valid date", "WORK_CHECK_TIME=2000-02-32 00:00:00\n" + later, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("times.ini");
        WriteText(path,
                  "[L2_NORMAL_WORK_FLAG_3]\nPROCESS_MODE=4\n[L2_NORMAL_TIME_INFO]\n" + c.times);
        WvDataScheduleL2N schedule(path.c_str(), 0);
        schedule.InitSchedule();
        // A result of 0 does not mean that nothing was loaded: one bad time is enough for it,
        // while the works have already changed.
        EXPECT_EQ(schedule.ReadParameters(), c.result);
        EXPECT_EQ(schedule.GetMode(3), 4);  // the works were read first
    }
}

TEST(Schedule, AssignmentCopiesTheWorks)
{
    auto source = Fresh<WvDataScheduleL2N>();
    source->SetMode(7, 5);
    source->WorkFinish(0, 1);
    source->SetDataTime(std::int64_t{12345});

    // Constructed with 1, so the 0 read back below shows that assignment takes over the
    // write-default flag too.
    WvDataScheduleL2N target(1);
    target = *source;
    EXPECT_EQ(target.GetMode(7), 5);
    // Assignment carries the states along, unlike a write and a read, after which every work waits
    // again.
    EXPECT_EQ(target.GetStat(0), 1);
    EXPECT_EQ(target.GetDataTimeT(), 12345);
    EXPECT_EQ(target.IsWriteDefault(), 0);
    source->SetMode(7, 1);  // a copy, not a share
    EXPECT_EQ(target.GetMode(7), 5);

    // From a schedule without works: the work count's works, all zero.
    WvDataScheduleL3 empty(0);
    WvDataScheduleL3 daily(0);
    // Filled first, so that the zeros below must come from the assignment and not from works that
    // were never set.
    daily.InitSchedule();
    daily = empty;
    // Work 7 is still valid, so the eight works exist afterwards. They hold no built-in values:
    // AREA_L3, activated by default, is now off.
    ASSERT_EQ(daily.CheckWork(7), 1);
    EXPECT_EQ(daily.IsActivated(7), 0);
    EXPECT_EQ(daily.GetWorkName(0), "");
    EXPECT_EQ(daily.GetSaving(0), 0u);
}

}  // namespace
