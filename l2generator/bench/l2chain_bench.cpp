// Usage: l2chain_bench SCENE_FOLDER
// SCENE_FOLDER holds an observation made by
//   MakeSyntheticL1B --full --out SCENE_FOLDER --aux SCENE_FOLDER/aux
// or of a window, e.g. the middle quarter of the grid:
//   MakeSyntheticL1B --start 1392 1421 --size 2784 2842 --out SCENE_FOLDER --aux SCENE_FOLDER/aux
// with the correction tables below aux/dozi1 and the bidirectional tables
// in aux/ (the bench writes both). The bench runs the
// generator's level-2 chain over its steps on the observation's window
// through the run engine, as a command-line run does, and prints each
// step's time, the total and the peak memory. In the same run it reads the
// level-1B file cold and writes as many bytes as the run wrote, fsync'd like
// the products (RawIoBaseline.h), and prints the chain's time as a ratio to
// that raw I/O. The level-1B is dropped from the page cache before the
// chain too, and the bench runs with the program's large pages.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "ChainBench.h"
#include "RawIoBaseline.h"
#include "WvL2GeneratorEngine/WvLargePages.h"

#include "CorrectionTables.h"
#include "UnitBFTables.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataServerSchedule.h"
#include "WvParm/WvRegKey.h"

#include "platform/messagebox.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace chainbench;

enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };

}  // namespace

int main(int argc, char** argv)
{
    // As the generator program runs.
    RestartWithLargePages(argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: l2chain_bench SCENE_FOLDER\n");
        return 2;
    }
    const fs::path scene = fs::absolute(argv[1]);
    const std::string l1b = "ARDE_VEXA_L1B_GA_20071018030000.he5";
    if (!fs::exists(scene / l1b)) {
        std::fprintf(stderr, "no %s in %s\n", l1b.c_str(), scene.c_str());
        return 2;
    }
    const fs::path config = scene / "config", out = scene / "l2chain_out", store = scene / "registry",
                   work = scene / "work";
    fs::create_directories(config);
    fs::create_directories(work);  // the engine's scratch folders go below it
    fs::remove_all(out);
    fs::create_directories(out);
    // A store of the bench's own, so that the user's system folders stay.
    setenv("TALV_REGISTRY_DIR", store.c_str(), 1);
    if (!unit_bf_tables::Write((scene / "aux").string()) ||
        !correction_tables::WriteCorrectionTables((scene / "aux/dozi1/").string()) ||
        !SetFolder("TALV_CONF_PATH_INTER", config.string()) || !SetFolder("PATH_AUX", (scene / "aux").string()) ||
        !SetFolder("TALV_WORK_LOG_PATH", (scene / "log").string())) {
        std::fprintf(stderr, "cannot prepare the tables and folders\n");
        return 1;
    }
    platform::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });

    // The steps the normal schedule can reach.
    auto schedule = std::make_unique<WvDataScheduleL2N>(1);
    schedule->InitSchedule();
    for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
        schedule->SetActivate(w, w == BF || w == MASK || w == AC || w == BD || w == IOP || w == RI);

    TimingHost host;
    {
        WvL2GeneratorEngine engine(&host);
        engine.SetOptions(std::make_unique<WvUITALVOption>());
        engine.SetServerSchedule(std::make_unique<WvDataServerSchedule>(1));
        engine.SetScheduleL2N(std::move(schedule));
        engine.SetTempFolder(work.c_str());
        engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_DEBUG);  // keeps the side files for the byte count
        engine.SetCloseWhenDone(1);
        rawio::DropFromCache(scene / l1b);
        const auto start = Clock::now();
        WvL2FileSet files;
        files.l1bFolder = scene.c_str();
        files.l1bName = l1b.c_str();
        files.outputFolder = out.c_str();
        files.l2aName = "ARDE_VEXA_L2A_GA_20071018030000.he5";
        files.l2bName = "ARDE_VEXA_L2B_GA_20071018030000.he5";
        files.l2cName = "ARDE_VEXA_L2C_GA_20071018030000.he5";
        files.l2pName = "ARDE_VEXA_L2P_GA_20071018030000.he5";
        engine.RunL2(files, nullptr);
        engine.WaitForIdle(std::chrono::hours(2));
        const auto end = Clock::now();
        if (host.marks.empty()) {
            std::fprintf(stderr, "the chain did not start\n");
            return 1;
        }
        // The time of a run that failed measures nothing.
        if (host.failed != 0) {
            std::fprintf(stderr, "run FAILED: no figures are given\n");
            return 1;
        }

        std::printf("step times (s):\n");
        std::printf("  %-28s %8.2f\n", "create files and prepare", Seconds(host.marks.front().at - start));
        for (size_t i = 0; i + 1 < host.marks.size(); ++i)
            std::printf("  %-28s %8.2f\n", host.marks[i].status.substr(host.marks[i].status.find(']') + 2).c_str(),
                        Seconds(host.marks[i + 1].at - host.marks[i].at));
        const double total = Seconds(end - start);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                           usage.ru_stime.tv_usec / 1e6;
        std::printf("total %.2f s, %.1f processors busy on average, peak memory %.0f MB\n", total, cpu / total,
                    usage.ru_maxrss / 1024.0);

        const rawio::Baseline raw =
            rawio::Measure({scene / l1b}, rawio::TotalBytes(rawio::FilesBelow(out)), scene / "raw_io.bin");
        rawio::Print("chain", total, raw, "2");
    }
    return host.failed == 0 ? 0 : 1;
}
