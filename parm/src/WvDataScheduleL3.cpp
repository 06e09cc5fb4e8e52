/*
 * Holds the daily works as a table of needs and a table of product rules. InitSchedule creates the
 * works from kL3Works, and IsEnableWorkProcess tests a work's needs against the same rows. The
 * rules are finer than the needs: the work FGI waits for DAILY_COMP as a whole, while the product
 * FGI asks for the daily CHL in particular.
 */
#include "WvParm/WvDataScheduleL3.h"

IMPLEMENT_DYNAMIC(WvDataScheduleL3, WvDataSchedule)

namespace {

enum L3Work { PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3 };

constexpr WvScheduleWorkDef kL3Works[] = {
    {"PREPARE", 0},
    {"DAILY_COMP", WvWorkSet({PREPARE})},
    {"FGI", WvWorkSet({PREPARE, DAILY_COMP})},
    {"LCC", 0},
    {"PP", WvWorkSet({PREPARE, DAILY_COMP})},
    {"WQL", WvWorkSet({PREPARE, DAILY_COMP})},
    {"WCV", WvWorkSet({PREPARE})},
    {"AREA_L3", WvWorkSet({PREPARE})},
};
// Guards the number of rows only; their order has to match enum L3Work by hand.
static_assert(std::size(kL3Works) == WvDataScheduleL3::kWorkCount);

constexpr int kL3ModeTextWorks[] = {DAILY_COMP};

// Positions of the product flags of CheckProductOrder.
enum L3Flag { L3_PREPARE, L3_NLW, L3_CHL, L3_CDOM, L3_TSS, L3_KD490, L3_RI, L3_VIS, L3_DAILY_COMP, L3_FGI,
            L3_LCC, L3_PP, L3_WQL, L3_WCV, L3_AREA_L3 };

// One rule serves all seven daily products, since PREPARE is their common need. LCC, WCV and
// AREA_L3 have no rule, yet keep their flags so that the positions stay in step with the
// arguments.
constexpr WvProductRule kL3ProductRules[] = {
    {WvWorkSet({L3_NLW, L3_CHL, L3_CDOM, L3_TSS, L3_KD490, L3_RI, L3_VIS}), WvWorkSet({L3_PREPARE}),
     "DAILY product is in need of PRE."},
    {WvWorkSet({L3_FGI}), WvWorkSet({L3_PREPARE, L3_CHL}),
     "FGI product is in need of PRE and Daily-CHL."},
    {WvWorkSet({L3_PP}), WvWorkSet({L3_PREPARE, L3_CHL, L3_KD490}),
     "PP product is in need of PRE and Daily-CHL and Daily-Kd490."},
    {WvWorkSet({L3_WQL}), WvWorkSet({L3_PREPARE, L3_CHL, L3_CDOM, L3_TSS}),
     "WQL product is in need of PRE and Daily-CHL and Daily-CDOM and Daily-TSS."},
};

}  // namespace

WvDataScheduleL3::WvDataScheduleL3(CString path, int writeDefault)
    : WvDataSchedule(path, writeDefault, kWorkCount)
{
    InitKeyString();
}

WvDataScheduleL3::WvDataScheduleL3(int writeDefault) : WvDataSchedule(writeDefault, kWorkCount)
{
    InitKeyString();
}

int WvDataScheduleL3::InitKeyString()
{
    SetSectionPrefix("L2_DAILY");
    return WvDataSchedule::InitKeyString();
}

int WvDataScheduleL3::InitSchedule()
{
    return CreateWorks("WvDataScheduleL3", kL3Works, CTime(2000, 1, 1, 20, 0, 0));
}

int WvDataScheduleL3::IsEnableWorkProcess(int work) { return ArePrerequisitesDone(kL3Works, work); }

int WvDataScheduleL3::CheckProductOrder(int prepare, int nlw, int chl, int cdom, int tss,
                                        int kd490, int ri, int vis, int dailyComp, int fgi,
                                        int lcc, int pp, int wql, int wcv, int areaL3)
{
    return ShowBrokenRule(ProductOrderFault(prepare, nlw, chl, cdom, tss, kd490, ri, vis, dailyComp, fgi, lcc,
                                            pp, wql, wcv, areaL3));
}

const char* WvDataScheduleL3::ProductOrderFault(int prepare, int nlw, int chl, int cdom, int tss,
                                                int kd490, int ri, int vis, int dailyComp, int fgi,
                                                int lcc, int pp, int wql, int wcv, int areaL3)
{
    // Has to list the values in the order of enum L3Flag, because the rules address them by
    // position.
    const int flags[] = {prepare, nlw, chl, cdom, tss, kd490, ri, vis,
                         dailyComp, fgi, lcc, pp, wql, wcv, areaL3};
    return BrokenProductRule(flags, kL3ProductRules);
}

CString WvDataScheduleL3::GetWorkModeString() const { return WorkModeString(kL3ModeTextWorks); }
