// The SST, PAR and NOAA SST readers run in a forked child, which has only
// the forking thread: a lock of the C library that another thread held at
// the fork stays held in the child for ever. These imports read the seed
// sources while a thread of this process keeps such a lock held most of
// the time; each must finish, with its period.
#include "WvProc/WvDataNoaaSST.h"
#include "WvProc/WvDataPAR.h"
#include "WvProc/WvDataSST.h"

#include "level3/ImportTestSupport.h"

#include "TalvTest/HeldLibcLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using importtest::TextOwner;
using talvtest::HeldLibcLock;

const std::string kSeeds = FUZZ_SEEDS;

// read(stopFlag), stopped when it takes more than 20 s (a child waiting for
// ever would otherwise take the readers' own limit of minutes).
int ReadWithin(const std::function<int(int* stopFlag)>& read)
{
    int stopFlag = 0;
    std::atomic<bool> finished {false};
    std::thread watch([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!finished.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!finished.load())
            std::atomic_ref<int>(stopFlag).store(1);
    });
    const int result = read(&stopFlag);
    finished = true;
    watch.join();
    return result;
}

void ImportsFinishWhile(HeldLibcLock::Lock lock)
{
    const HeldLibcLock held(lock);
    TextOwner owner;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<float> par(36 * 18);
        ReadWithin([&](int* stopFlag) {
            WvDataPAR reader(&owner, stopFlag);
            reader.SetSourceSize(36, 18);
            EXPECT_EQ(reader.ReadPar((kSeeds + "/par_import_fuzz/par-36x18.hdf").c_str(), par.data(), CSize(36, 18)),
                      1);
            // Day 183 of 2020.
            EXPECT_EQ(reader.GetStartTime(), CTime(2020, 1, 1, 0, 0, 0) + CTimeSpan(182, 0, 0, 0));
            return 0;
        });
        std::vector<short> sst(36 * 32);
        ReadWithin([&](int* stopFlag) {
            WvDataSST reader(&owner, stopFlag);
            reader.SetSourceSize(72, 32);
            EXPECT_EQ(reader.ReadSst((kSeeds + "/sst_import_fuzz/sst-72x32-nc4.nc").c_str(), sst.data(),
                                     CPoint(36, 0), CSize(36, 32)),
                      1);
            EXPECT_EQ(reader.GetStartTime(), CTime(2020, 7, 1, 0, 0, 0));
            EXPECT_EQ(reader.GetStopTime(), CTime(2020, 7, 2, 0, 0, 0));
            return 0;
        });
        WvDataNoaaSST noaa;
        EXPECT_EQ(noaa.ReadData((kSeeds + "/noaa_sst_fuzz/noaa-mercator.hdf").c_str(), -999.0f), 1);
        if (::testing::Test::HasFailure())
            return;
    }
    for (const std::string& text : owner.texts)
        EXPECT_EQ(text.find("Import failed"), std::string::npos) << text;
}

TEST(ImportLocks, ReadersFinishWhileAnotherThreadMakesLocalTimes)
{
    ImportsFinishWhile(HeldLibcLock::kTimeZone);
}

TEST(ImportLocks, ReadersFinishWhileAnotherThreadWalksTheExitWork)
{
    ImportsFinishWhile(HeldLibcLock::kExitWork);
}

}  // namespace
