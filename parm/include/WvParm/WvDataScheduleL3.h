// The level-3 daily schedule (workschedule_daily.ini): preparation, the
// daily composite and the products made from it.
#pragma once

#include "WvParm/WvDataSchedule.h"

class WvDataScheduleL3 : public WvDataSchedule {
    DECLARE_DYNAMIC(WvDataScheduleL3)
public:
    static constexpr const char* kFileName = "workschedule_daily.ini";
    static constexpr int kWorkCount = 8;

    WvDataScheduleL3(CString path, int writeDefault);
    explicit WvDataScheduleL3(int writeDefault = 1);

    // Sections L2_DAILY_WORK_FLAG_<i> and L2_DAILY_TIME_INFO.
    int InitKeyString() override;
    // PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3, all activated.
    int InitSchedule() override;
    int IsEnableWorkProcess(int work) override;

    // The flags in order: PREPARE; the daily nLw, CHL, CDOM, TSS, Kd490, RI
    // and VIS; DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3. Shows the first
    // broken rule and returns 0; 1 when the selection is consistent.
    int CheckProductOrder(int prepare, int nlw, int chl, int cdom, int tss, int kd490, int ri,
                          int vis, int dailyComp, int fgi, int lcc, int pp, int wql, int wcv,
                          int areaL3);
    // The message CheckProductOrder shows; null when the selection is
    // consistent.
    static const char* ProductOrderFault(int prepare, int nlw, int chl, int cdom, int tss, int kd490,
                                         int ri, int vis, int dailyComp, int fgi, int lcc, int pp, int wql,
                                         int wcv, int areaL3);
    // "DAILY_COMP=<mode>" when the daily composite is activated.
    CString GetWorkModeString() const;
};
