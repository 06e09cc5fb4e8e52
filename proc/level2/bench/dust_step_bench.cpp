// Usage: dust_step_bench SCENE_FOLDER [MODE]
// The step's texts go to stderr with the seconds since its start.
// SCENE_FOLDER holds an observation made by MakeSyntheticL1B (--full for the
// whole grid), its geometry set as dust_geometry_bench --prepare leaves it,
// and the dust tables in SCENE_FOLDER/dust (MakeDustTables --out). The run
// drops its input files from the page cache, runs the dust step (MODE,
// default 3: 12 x 12 blocks) on the whole observation, then reads cold
// every file the step reads (the level-1B, the geometry set's header,
// latitude, longitude and land mask, the tables and the parameter file)
// and writes, fsync'd, as many bytes as the step left in the level-2A files
// of the scene (header, products, pictures: RawIoBaseline.h), and prints
// both times, their ratio and the process's peak resident memory.
// Goal: under 3 times the raw I/O, under 2 GB.
#include "WvProc/WvProcL2Dust.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "RawIoBaseline.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

const char* const kTime = "20071018030000";

std::string File(const std::string& folder, const char* level, const char* product = nullptr)
{
    return folder + "/ARDE_VEXA_" + level + "_GA_" + kTime + (product ? std::string("_") + product : "") + ".he5";
}

// The scene's level-2A files: the header the bench creates and whatever
// the step writes beside it (products under the header's title, pictures).
std::vector<rawio::fs::path> LevelTwoAFiles(const std::string& folder)
{
    const std::string title = "ARDE_VEXA_L2A_GA_" + std::string(kTime);
    std::vector<rawio::fs::path> files;
    for (const auto& e : rawio::fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string().rfind(title, 0) == 0)
            files.push_back(e.path());
    return files;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The owner of a headless run: failures on stderr, the outcome at the exit.
class Owner : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        const auto* process = reinterpret_cast<const WvProcess*>(lParam);
        // Every text with the seconds since the start, to see where the time goes.
        if (wParam != WORK_STAT_EXIT)
            std::fprintf(stderr, "%7.2f %s\n", Seconds(m_start), process->GetErrorMessage().GetString());
        if (wParam == WORK_STAT_EXIT) {
            std::lock_guard lock(m_mutex);
            m_result = process->GetErrorCode();
            m_done = true;
            m_changed.notify_all();
        }
        return 0;
    }
    int WaitForResult()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
        return m_result;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_done = false;
    int m_result = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: dust_step_bench SCENE_FOLDER [MODE]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int mode = argc == 3 ? std::atoi(argv[2]) : 3;
    WvDataSetL1B l1b(3);
    WvDataSetL2 l2p(3, "");
    if (!l1b.OpenDataSet(File(folder, "L1B").c_str(), SUBTYPE_L1B) ||
        !l2p.OpenDataSet(File(folder, "L2P").c_str(), SUBTYPE_L2P)) {
        std::fprintf(stderr, "%s %s (run dust_geometry_bench --prepare first)\n", l1b.GetLastError().GetString(),
                     l2p.GetLastError().GetString());
        return 1;
    }
    int start[2] = {0, 0}, edge[2] = {l1b.GetXDim(), l1b.GetYDim()};

    WvDustParam tables;
    tables.m_strMergedLut = (folder + "/dust/LUT_merge.data").c_str();
    tables.m_strRayleighLut = (folder + "/dust/LUT_ray.data").c_str();
    tables.m_strTransmittance = (folder + "/dust/trans_ori.data").c_str();
    const std::string parameters = folder + "/L2ParameterDUST.ini";

    const std::vector<rawio::fs::path> inputs = {File(folder, "L1B"),
                                                 File(folder, "L2P"),
                                                 File(folder, "L2P", "LAT"),
                                                 File(folder, "L2P", "LON"),
                                                 File(folder, "L2P", "LANDMASK"),
                                                 tables.m_strMergedLut.GetString(),
                                                 tables.m_strRayleighLut.GetString(),
                                                 tables.m_strTransmittance.GetString(),
                                                 parameters};
    for (const auto& input : inputs)
        rawio::DropFromCache(input);

    // Only what this run writes counts as its output.
    for (const auto& old : LevelTwoAFiles(folder))
        std::filesystem::remove(old);
    WvDataSetL2 l2a(1, "");
    const int ids[] = {WvProductId::L2A_DUST_AOT, WvProductId::L2A_DUST_FMF, WvProductId::L2A_MASK};
    if (!l2a.CreateDataSet(folder.c_str(), l1b.GetFileNameTime(), 0, SUBTYPE_L2A, 3, ids, &l1b, 1, nullptr)) {
        std::fprintf(stderr, "%s\n", l2a.GetLastError().GetString());
        return 1;
    }
    tagWvParmWork work;
    work.processMode = mode;
    Owner owner;
    const auto t0 = std::chrono::steady_clock::now();
    int result = 0;
    {
        WvProcL2Dust step(&owner, &work);
        step.Create(8, edge[0], edge[1], parameters.c_str(), "", &l1b, &l2a, nullptr, &l2p, start, edge, tables,
                    folder.c_str());
        step.Start();
        result = owner.WaitForResult();
        DWORD exitCode = 0;
        step.Stop(exitCode);
    }
    const double run = Seconds(t0);
    const rawio::Baseline raw = rawio::Measure(inputs, rawio::TotalBytes(LevelTwoAFiles(folder)), folder + "/raw_io.bin");

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("window %d x %d, mode %s\n", edge[0], edge[1], WvProcL2Dust::GetProcessModeName(mode).GetString());
    std::printf("dust step: %.2f s, result %d\n", run, result);
    rawio::Print("dust step", run, raw, "3");
    std::printf("peak resident memory: %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return result == 1 ? 0 : 1;
}
