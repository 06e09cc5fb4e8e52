/*
 * Sets up the five L2_POST works, which have no needs among themselves, so each may start at any
 * time. InitKeyString has to run before InitSchedule, because it sets the check time handed to
 * CreateWorks.
 */
#include "WvParm/WvDataScheduleL2S.h"

IMPLEMENT_DYNAMIC(WvDataScheduleL2S, WvDataSchedule)

namespace {

constexpr WvScheduleWorkDef kL2SWorks[] = {
    {"LRIT", 0}, {"AREA_L1B", 0}, {"AREA_L2A", 0}, {"AREA_L2B", 0}, {"AREA_L2C", 0},
};
static_assert(std::size(kL2SWorks) == WvDataScheduleL2S::kWorkCount);

}  // namespace

WvDataScheduleL2S::WvDataScheduleL2S(CString path, int writeDefault)
    : WvDataSchedule(path, writeDefault, kWorkCount)
{
    InitKeyString();
}

WvDataScheduleL2S::WvDataScheduleL2S(int writeDefault) : WvDataSchedule(writeDefault, kWorkCount)
{
    InitKeyString();
}

int WvDataScheduleL2S::InitKeyString()
{
    SetSectionPrefix("L2_POST");
    m_tmWorkCheck = CTime();
    return WvDataSchedule::InitKeyString();
}

int WvDataScheduleL2S::InitSchedule()
{
    if (!CreateWorks("WvDataScheduleL2S", kL2SWorks, m_tmWorkCheck))
        return 0;
    // Starts at 1, which leaves LRIT as CreateWorks set it.
    for (int i = 1; i < kWorkCount; ++i)
        SetActivate(i, 0);
    return 1;
}

int WvDataScheduleL2S::IsEnableWorkProcess(int) { return 1; }
