// The folder the unattended-opener tests share: one observation at a scan
// time, the synthetic day under day/ and the level-3 schedule over it.
#pragma once

#include "GeneratorScene.h"

#include "WvParm/WvDataScheduleL3.h"

#include <gtest/gtest.h>

#include <string>

namespace scheduled_day {

// The level-3 schedule the day's runs are given.
inline std::string Daily(const std::string& root) { return root + "/daily.ini"; }

// The level-2A scene of hour h of the day.
inline std::string L2A(const std::string& root, int h)
{
    return root + "/day/" + std::to_string(h) + "/TRUTH_L2A_GA_" + generator_scene::Hour(h) + ".he5";
}

// makeSyntheticL1B, makeSyntheticGrids: the paths of the maker programs;
// time: the scan time (%Y%m%d%H%M%S) of the observation.
inline void Make(const std::string& root, const char* makeSyntheticL1B, const char* makeSyntheticGrids,
                 const char* time)
{
    generator_scene::Make(root, makeSyntheticL1B, time);
    if (::testing::Test::HasFatalFailure())
        return;
    generator_scene::MakeDay(root, makeSyntheticL1B, makeSyntheticGrids, "2400", "3000");
    if (::testing::Test::HasFatalFailure())
        return;
    WvDataScheduleL3 schedule(Daily(root).c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule());
    ASSERT_TRUE(schedule.WriteParameters());
}

}  // namespace scheduled_day
