// A production schedule: the works (steps) of one production chain, which
// of them run, in which order they may run, their processing modes, which
// outputs they save and on which processing server they run. The work
// index is a work's identity everywhere; a schedule subclass fixes the
// works, their built-in values and their prerequisites.
//
// File (no FILE_INFO header): one section <prefix>_WORK_FLAG_<i> per work
// and <prefix>_TIME_INFO. States and the start and finish times live only
// in memory.
#pragma once

#include "WvParm/WvDataParm.h"
#include "WvUtil/WvImager.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

struct tagWvScheduleWork {
    static constexpr int kMaxName = 259;

    CString name;                 // at most kMaxName characters
    std::int32_t activated = 0;   // not 0: the work belongs to the run
    std::uint32_t productSave = 0;  // bit k (0..7): output k is saved
    std::int32_t state = 0;       // -1 not run in this cycle; 1 or 2 done
    std::int32_t mode = 0;        // processing mode (algorithm variant)
    std::int32_t modeSave = 0;    // bit m: also run and save mode m
    std::int32_t serverId = 0;    // server in the server plan
};

// A work of a schedule's table: its built-in name and the works that must
// be done before it runs, as a bit set of work indices (WvWorkSet).
struct WvScheduleWorkDef {
    const char* name;
    std::uint32_t needs;
};

// A product-order rule over a selection of product flags: when any flag of
// `when` is set, every flag of `needs` must be set too.
struct WvProductRule {
    std::uint32_t when;
    std::uint32_t needs;
    const char* message;
};

// A bit set of indices, for the tables above.
constexpr std::uint32_t WvWorkSet(std::initializer_list<int> indices)
{
    std::uint32_t set = 0;
    for (int i : indices)
        set |= 1u << i;
    return set;
}

class WvDataSchedule : public WvDataParm {
    DECLARE_DYNAMIC(WvDataSchedule)
public:
    static constexpr int kBandCount = WvImager::kBandCount;

    WvDataSchedule(CString path, int writeDefault);
    explicit WvDataSchedule(int writeDefault = 1);

    // Missing file: writes the schedule held and returns 1. Otherwise every
    // work's keys (the values held as defaults), then the three times; 0
    // when a time is missing (not written back) or does not parse.
    int ReadParameters() override;
    // Every work's keys, then the three times; 0 without works to write or
    // at the first failed write.
    int WriteParameters() override;
    // Key names; 0 when the schedule has no works.
    int InitKeyString() override;

    // The built-in works. The base resets the works that exist (activated,
    // state -1, mode 0, server 0, all outputs saved) and the times.
    virtual int InitSchedule();
    // 1 when the work's prerequisites are done; the base never runs a work.
    virtual int IsEnableWorkProcess(int work);
    // The base part, the work count, the times, the names and a copy of the
    // works (all zero when the source has none).
    virtual WvDataSchedule& operator=(const WvDataSchedule& other);

    int ReadListParameter(int count);
    int WriteListParameter();

    // ---- works: an invalid index gives 0 (an empty name); setters then
    // return 0 and change nothing ----
    int CheckWork(int work) const;
    int CheckBand(int bit) const;
    int GetWorkCount() const { return m_v.workCount; }

    CString GetWorkName(int work) const;
    // Refuses a name longer than 259 characters.
    int SetWorkName(int work, CString name);
    int IsActivated(int work) const;
    int SetActivate(int work, int activated);
    int GetStat(int work) const;
    int SetStat(int work, int state);
    int WorkFinish(int work, int state);
    // Every work back to "not run in this cycle".
    int InitWorkFlag();
    int GetMode(int work) const;
    int SetMode(int work, int mode);
    int GetModeSave(int work) const;
    int SetModeSave(int work, int mask);
    int GetServerID(int work) const;
    int SetServerID(int work, int server);

    unsigned GetSaving(int work) const;
    int SetSaving(int work, unsigned mask);
    // The bit's own value (1 << k) when output k is saved, else 0.
    int IsSaving(int work, int k) const;
    // Sets or clears bit k; bits above 7 are dropped.
    int SetSaving(int work, int k, int flag);
    // All outputs of AC, BD and RRS and the four of IOP, or none.
    int SetAutoSaving(int ac, int bd, int rrs, int iop);

    // Activated and in state 1 or 2.
    int IsWorkDone(int work) const;
    int GetWorkDoneCount(int server) const;
    int IsAllWorkDone() const;
    // The lowest activated work not yet run on the server (any server for
    // -1) whose prerequisites are done; -1 when none.
    int GetNextWork(int server);

    // ---- times ----
    CTime GetDataTime() const { return m_v.data; }
    int SetDataTime(CTime time);
    std::int64_t GetDataTimeT() const { return m_v.data.GetTime(); }
    int SetDataTime(std::int64_t time);
    CTime GetSourceFileTime() const { return m_v.sourceFile; }
    int SetSourceFileTime(CTime time);
    std::int64_t GetSourceFileTimeT() const { return m_v.sourceFile.GetTime(); }
    int SetSourceFileTime(std::int64_t time);
    CTime GetWorkStartTime() const { return m_v.workStart; }
    int SetWorkStartTime(CTime time);
    CTime GetWorkFinishTime() const { return m_v.workFinish; }
    int SetWorkFinishTime(CTime time);
    // The data time in local time as fourteen digits, YYYYMMDDhhmmss.
    CString GetDataTimeString() const;

protected:
    WvDataSchedule(CString path, int writeDefault, int workCount);
    WvDataSchedule(int writeDefault, int workCount);

    void DeclareKeys(WvParmKeys& keys) override;

    // A subclass's section names: <prefix>_WORK_FLAG and <prefix>_TIME_INFO.
    void SetSectionPrefix(const CString& prefix);
    // A subclass's InitSchedule: new zeroed works named from the table, the
    // work check time, then the base values. 0 (logged) when memory runs out.
    int CreateWorks(const char* className, std::span<const WvScheduleWorkDef> works,
                    CTime checkTime);
    // The work's prerequisites in the table are done; 0 outside the table.
    int ArePrerequisitesDone(std::span<const WvScheduleWorkDef> works, int work) const;
    // The works of the set (WvWorkSet) that are not done.
    std::uint32_t UnfinishedWorks(std::uint32_t works) const;
    // The works visited for the mode text, in its order.
    CString WorkModeString(std::span<const int> works) const;

    // The message of the first rule the flags break, in the rules' order;
    // null when they keep them all.
    static const char* BrokenProductRule(std::span<const int> flags, std::span<const WvProductRule> rules);
    // Shows a broken rule's message: 0 for one, 1 for none.
    static int ShowBrokenRule(const char* message);

    CTime m_tmWorkCheck;

private:
    // The keys of the time section, in file order, with their times.
    std::array<std::pair<const char*, CTime*>, 3> TimeKeys();
    tagWvScheduleWork* Work(int work);
    const tagWvScheduleWork* Work(int work) const;

    struct Values {
        int workCount = 0;
        std::vector<tagWvScheduleWork> works;  // empty until InitSchedule
        CTime data;
        CTime sourceFile;
        CTime workStart;
        CTime workFinish;
        CString workSection;
        CString timeSection;
    } m_v;
};
