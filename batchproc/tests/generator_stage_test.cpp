// The level-2 stage with the real generator as its child over two
// synthetic observations; the products read back with h5ls.
#include "WvBatchProc/WvBatchStageRun.h"

#include "GeneratorScene.h"

#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL2N.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Name(const char* level, const std::string& time)
{
    return std::string("ARDE_VEXA_") + level + "_GA_" + time + ".he5";
}

TEST(GeneratorStage, LevelTwoStageMakesEachObservationsProducts)
{
    talvtest::TempFolder root("talv-batch-gen-");
    const std::vector<std::string> times = {generator_scene::Hour(1), generator_scene::Hour(2)};
    for (const std::string& time : times) {
        generator_scene::Make(root.Path(), MAKE_SYNTHETIC_L1B, time.c_str());
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
    const std::string schedule = root.Path() + "/schedule.ini";
    {
        // A few steps (by work index: 0-3, 8 and 11): enough to make every
        // product file, quick enough for a test.
        WvDataScheduleL2N s(schedule.c_str(), 1);
        ASSERT_TRUE(s.InitSchedule());
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            s.SetActivate(w, w <= 3 || w == 8 || w == 11);
        ASSERT_TRUE(s.WriteParameters());
    }
    // The runner finds its children beside itself.
    fs::create_directories(root.Path() + "/bin");
    fs::create_symlink(WV_L2GENERATOR, root.Path() + "/bin/WvL2Generator");
    fs::create_directories(root.Path() + "/out");

    WvBatchStageJob job;
    job.stage = WvBatchStageJob::kL2;
    job.programFolder = (root.Path() + "/bin").c_str();
    job.workPath = (root.Path() + "/out").c_str();
    job.schedule = schedule.c_str();
    std::vector<WvBatchFileList::Row> rows;
    for (const std::string& time : times)
        rows.push_back({(root.Path() + "/l1b/" + Name("L1B", time)).c_str(), {}, -1, {}, {}, {}});
    // A missing observation fails on its own; the others still run.
    rows.push_back({(root.Path() + "/l1b/" + Name("L1B", "20071018090000")).c_str(), {}, -1, {}, {}, {}});
    WvBatchFileList list(std::move(rows));
    WvBatchRunFlags flags;
    flags.stop = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i)
        workers.emplace_back([&] { WvBatchRunStage(job, list, flags); });
    for (std::thread& worker : workers)
        worker.join();

    const std::vector<WvBatchFileList::Row> done = list.Snapshot();
    EXPECT_EQ(done[0].status, "Finish");
    EXPECT_EQ(done[1].status, "Finish");
    EXPECT_EQ(done[2].status, "Fail");
    for (const std::string& time : times) {
        for (const char* level : {"L2A", "L2C", "L2P"}) {
            int status = -1;
            const std::string listing =
                talvtest::RunProgram({"h5ls", "-r", root.Path() + "/out/" + Name(level, time)}, &status);
            EXPECT_EQ(status, 0) << level << " " << time << "\n" << listing;
            EXPECT_NE(listing.find("Data\\ Fields"), std::string::npos) << listing;
        }
    }
}

}  // namespace
