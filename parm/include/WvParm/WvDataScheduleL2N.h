// The level-2 normal schedule (workschedule_normal.ini): fifteen works from
// BF to the product merge, in an order fixed by their prerequisites.
#pragma once

#include "WvParm/WvComboItems.h"
#include "WvParm/WvDataSchedule.h"

#include <span>

class WvDataScheduleL2N : public WvDataSchedule {
    DECLARE_DYNAMIC(WvDataScheduleL2N)
public:
    static constexpr const char* kFileName = "workschedule_normal.ini";
    static constexpr int kWorkCount = 15;

    WvDataScheduleL2N(CString path, int writeDefault);
    explicit WvDataScheduleL2N(int writeDefault = 1);

    // Sections L2_NORMAL_WORK_FLAG_<i> and L2_NORMAL_TIME_INFO.
    int InitKeyString() override;
    // BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND,
    // PROUCT_MERGE: all activated with their default modes; IOP saves four
    // outputs, the others eight.
    int InitSchedule() override;
    int IsEnableWorkProcess(int work) override;

    // The mode a work runs in unless told otherwise: 1 for AC, CDOM, TSS
    // and RI, 2 for CHL, 3 for DUST, 0 for every other value.
    static int GetDefaultMode(int work);
    // The names of the work's modes, mode 0 first; empty for works that
    // have mode 0 only.
    static std::span<const char* const> GetModeNames(int work);
    // Fills the combo with the texts, the default mode's marked
    // " (default)", each item holding its mode value.
    static void ResetModeCombo(WvComboItems& combo, int work, int count, const CString texts[],
                               const int values[]);
    // Shows the first broken rule of the product order and returns 0; 1 when
    // the selection is consistent.
    int CheckProductOrder(int bf, int mask, int lw, int nlw, int rrs, int iop, int cdom, int tss,
                          int chl, int kd, int ri, int vis, int dust, int land);
    // The message CheckProductOrder shows; null when the selection is
    // consistent.
    static const char* ProductOrderFault(int bf, int mask, int lw, int nlw, int rrs, int iop, int cdom,
                                         int tss, int chl, int kd, int ri, int vis, int dust, int land);
    // Every activated work but the merge is done.
    int IsEnableMerge() const;
    // The works the work waits for, as a set of work indices (WvWorkSet):
    // its prerequisites that are not done, for the merge every other
    // activated work not done; empty when it may run.
    std::uint32_t GetAwaitedWorks(int work) const;
    // "AC=1, CHL=2, ..." over the activated works that have modes.
    CString GetWorkModeString() const;
    int GetEnableWorkCount() const;
};
