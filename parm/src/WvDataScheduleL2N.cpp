/*
 * Holds the L2_NORMAL works as tables and answers from them which work may start. InitSchedule
 * creates the works from kWorks and then applies the default modes. A work's number is its row in
 * kWorks and also its bit in the need sets, so enum and table have to change together. MERGE is
 * handled apart, because it waits for whatever else is activated. The product flags are a second
 * numbering, tested against kProductRules without looking at the state of the works.
 */
#include "WvParm/WvDataScheduleL2N.h"

IMPLEMENT_DYNAMIC(WvDataScheduleL2N, WvDataSchedule)

namespace {

enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };

// The needs are bits numbered by enum Work: KD waits for RRS (4), CHL (7) and IOP (8), which makes
// 0x10 + 0x80 + 0x100 = 0x190. A row may name just the last step of a chain, as VIS does with KD.
constexpr WvScheduleWorkDef kWorks[] = {
    {"BF", 0},
    {"MASK", WvWorkSet({BF})},
    {"AC", WvWorkSet({BF, MASK})},
    {"BD", WvWorkSet({BF, MASK, AC})},
    {"RRS", WvWorkSet({BF, MASK, AC, BD})},
    {"CDOM", WvWorkSet({RRS})},
    {"TSS", WvWorkSet({RRS})},
    {"CHL", WvWorkSet({RRS})},
    {"IOP", 0},
    {"KD", WvWorkSet({RRS, CHL, IOP})},
    {"VIS", WvWorkSet({KD})},
    {"RI", WvWorkSet({AC})},
    {"DUST", WvWorkSet({BF, MASK})},
    {"LAND", WvWorkSet({RRS})},
    {"PROUCT_MERGE", 0},  // every other activated work: IsEnableMerge
};
// Catches a missing or extra row, but not two rows swapped against enum Work.
static_assert(std::size(kWorks) == WvDataScheduleL2N::kWorkCount);

// The modes of the works that have more than one, mode 0 first.
struct Modes {
    int work;
    int defaultMode;
    std::span<const char* const> names;
};
constexpr const char* kAcModes[] = {"DOZI", "BELM Standard", "PLXA"};
constexpr const char* kCdomModes[] = {"Moon(2010)", "Yoc"};
constexpr const char* kChlModes[] = {"Fluorescence (Area)", "Fluorescence (Difference)", "OC2",
                                     "OC3G", "Band Ratio V2010", "Yoc"};
constexpr const char* kKdModes[] = {"Mueller(2000)", "Morel(2007)", "lee(2005)"};
constexpr const char* kRiModes[] = {"Band Ratio", "Exponential", "RCA"};
constexpr const char* kDustModes[] = {" 1  x  1", " 4  x  4", " 8  x  8", "12  x 12", "16  x 16"};
// defaultMode is an index into the names beside it, so reordering a name list moves the default:
// CHL's 2 is "OC2" and DUST's 3 is "12  x 12".
constexpr Modes kModes[] = {
    {AC, 1, kAcModes},  {CDOM, 1, kCdomModes}, {TSS, 1, kCdomModes}, {CHL, 2, kChlModes},
    {KD, 0, kKdModes},  {RI, 1, kRiModes},     {DUST, 3, kDustModes},
};

// Null stands for a work with a single mode; the callers turn it into mode 0 or an empty name
// list.
const Modes* FindModes(int work)
{
    for (const Modes& modes : kModes)
        if (modes.work == work)
            return &modes;
    return nullptr;
}

// The works whose modes the mode text names, in its order.
constexpr int kModeTextWorks[] = {AC, CHL, KD, DUST, TSS, CDOM, RI};

// Positions of the product flags of CheckProductOrder.
enum Flag { F_BF, F_MASK, F_LW, F_NLW, F_RRS, F_IOP, F_CDOM, F_TSS, F_CHL, F_KD, F_RI, F_VIS,
            F_DUST, F_LAND };

constexpr WvProductRule kProductRules[] = {
    {WvWorkSet({F_MASK}), WvWorkSet({F_BF}), "Mask product is in need of Bf."},
    {WvWorkSet({F_LW}), WvWorkSet({F_BF, F_MASK}), "Lw product is in need of Bf and Mask."},
    {WvWorkSet({F_NLW}), WvWorkSet({F_LW}), "nNlw product is in need of Lw."},
    {WvWorkSet({F_RRS}), WvWorkSet({F_LW, F_NLW}), "Rrs product is in need of Lw and nLw."},
    {WvWorkSet({F_CDOM}), WvWorkSet({F_LW, F_NLW, F_RRS}),
     "aDOM product is in need of Lw and nLw and Rrs."},
    {WvWorkSet({F_TSS}), WvWorkSet({F_LW, F_NLW, F_RRS}),
     "TSS product is in need of Lw and nLw and Rrs."},
    {WvWorkSet({F_CHL}), WvWorkSet({F_LW, F_NLW, F_RRS}),
     "CHL product is in need of Lw and nLw and Rrs."},
    {WvWorkSet({F_KD}), WvWorkSet({F_LW, F_NLW, F_RRS, F_CHL, F_IOP}),
     "KD product is in need of Lw and nLw and Rrs and CHL and IOP."},
    {WvWorkSet({F_VIS}), WvWorkSet({F_LW, F_NLW, F_RRS, F_CHL, F_IOP, F_KD}),
     "VIS product is in need of Lw and nLw and Rrs and CHL and IOP and KD."},
    {WvWorkSet({F_RI}), WvWorkSet({F_LW}), "RI product is in need of Lw."},
    {WvWorkSet({F_DUST}), WvWorkSet({F_BF, F_MASK}), "Dust product is in need of Bf and Mask."},
    {WvWorkSet({F_LAND}), WvWorkSet({F_LW, F_NLW, F_RRS}),
     "Land product is in need of Lw and nLw and Rrs."},
};

}  // namespace

WvDataScheduleL2N::WvDataScheduleL2N(CString path, int writeDefault)
    : WvDataSchedule(path, writeDefault, kWorkCount)
{
    InitKeyString();
}

WvDataScheduleL2N::WvDataScheduleL2N(int writeDefault) : WvDataSchedule(writeDefault, kWorkCount)
{
    InitKeyString();
}

int WvDataScheduleL2N::InitKeyString()
{
    SetSectionPrefix("L2_NORMAL");
    return WvDataSchedule::InitKeyString();
}

int WvDataScheduleL2N::InitSchedule()
{
    // The works have to be created before their activation, server and modes are set, so a failure
    // ends here.
    if (!CreateWorks("WvDataScheduleL2N", kWorks, CTime(2000, 1, 1, 0, 0, 0)))
        return 0;
    SetActivate(MERGE, 1);
    SetServerID(MERGE, 0);
    for (const Modes& modes : kModes)
        SetMode(modes.work, modes.defaultMode);
    SetSaving(IOP, 0x0Fu);
    return 1;
}

int WvDataScheduleL2N::IsEnableWorkProcess(int work)
{
    // The empty need set of MERGE in kWorks says nothing about what it waits for, so the activated
    // works decide instead.
    return work == MERGE ? IsEnableMerge() : ArePrerequisitesDone(kWorks, work);
}

int WvDataScheduleL2N::GetDefaultMode(int work)
{
    const Modes* modes = FindModes(work);
    return modes != nullptr ? modes->defaultMode : 0;
}

std::span<const char* const> WvDataScheduleL2N::GetModeNames(int work)
{
    const Modes* modes = FindModes(work);
    return modes != nullptr ? modes->names : std::span<const char* const>();
}

void WvDataScheduleL2N::ResetModeCombo(WvComboItems& combo, int work, int count,
                                       const CString texts[], const int values[])
{
    combo.ResetContent();
    const int defaultMode = GetDefaultMode(work);
    for (int i = 0; i < count; ++i) {
        const int index =
            combo.AddString(values[i] == defaultMode ? texts[i] + " (default)" : texts[i]);
        // The mode is stored at the index AddString returned, not at i, so text and mode stay
        // paired wherever the list puts the entry.
        combo.SetItemData(index, values[i]);
    }
}

int WvDataScheduleL2N::CheckProductOrder(int bf, int mask, int lw, int nlw, int rrs, int iop,
                                         int cdom, int tss, int chl, int kd, int ri, int vis,
                                         int dust, int land)
{
    return ShowBrokenRule(ProductOrderFault(bf, mask, lw, nlw, rrs, iop, cdom, tss, chl, kd, ri, vis, dust, land));
}

const char* WvDataScheduleL2N::ProductOrderFault(int bf, int mask, int lw, int nlw, int rrs, int iop,
                                                 int cdom, int tss, int chl, int kd, int ri, int vis,
                                                 int dust, int land)
{
    // All parameters are ints, so two swapped here would still compile and test the wrong
    // products.
    const int flags[] = {bf, mask, lw, nlw, rrs, iop, cdom, tss, chl, kd, ri, vis, dust, land};
    return BrokenProductRule(flags, kProductRules);
}

int WvDataScheduleL2N::IsEnableMerge() const { return GetAwaitedWorks(MERGE) == 0 ? 1 : 0; }

std::uint32_t WvDataScheduleL2N::GetAwaitedWorks(int work) const
{
    // A work number that CheckWork rejects gives the same 0 as a work with nothing left to wait
    // for.
    if (CheckWork(work) == 0)
        return 0;
    if (work != MERGE)
        return UnfinishedWorks(kWorks[work].needs);
    // MERGE is left out, or it would wait for its own end. With BF, MASK, AC and MERGE activated,
    // others becomes 1 + 2 + 4 = 7.
    std::uint32_t others = 0;
    for (int i = 0; i < GetWorkCount(); ++i)
        if (i != MERGE && IsActivated(i))
            others |= 1u << i;
    return UnfinishedWorks(others);
}

CString WvDataScheduleL2N::GetWorkModeString() const { return WorkModeString(kModeTextWorks); }

int WvDataScheduleL2N::GetEnableWorkCount() const
{
    int count = 0;
    for (int i = 0; i < GetWorkCount(); ++i)
        if (IsActivated(i))
            ++count;
    return count;
}
