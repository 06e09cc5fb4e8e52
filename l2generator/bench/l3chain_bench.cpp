// Usage: l3chain_bench WORK_FOLDER [--size COLUMNS ROWS]
// Makes in WORK_FOLDER (once; later runs of the same size reuse them) a
// day of eight hourly level-2A files over the whole grid (or the given
// window from the grid's origin) holding the products the daily composite
// and the productivity take, with moving cloud gaps, and the day's SST and
// PAR grids: about 12 GB for the whole grid. Then it
// runs the generator's level-3 chain over them through the run engine, as
// "-L3BAT" does, and prints each step's time, the total and the peak
// memory. In the same run it reads the input files cold and writes as many
// bytes as the chain wrote, fsync'd (RawIoBaseline.h), and prints the
// chain's time as a ratio to that raw I/O; the inputs are dropped from the
// page cache before the chain too.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "ChainBench.h"
#include "RawIoBaseline.h"
#include "WvL2GeneratorEngine/WvLargePages.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"
#include "WvParm/WvRegKey.h"
#include "WvUtil/WvImager.h"

#include "platform/messagebox.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace chainbench;
using namespace WvProductId;

constexpr float kNoValue = -999.0f;
constexpr int kHours = 8;

std::string HourName(int hour)
{
    char name[64];
    std::snprintf(name, sizeof name, "ARDE_VEXA_L2A_GA_200710180%d0000.he5", hour);
    return name;
}

// One hour: smooth water products over the window; a band of cloud that
// moves with the hour leaves fill and the mask's cloud bit.
bool WriteHour(const fs::path& file, int hour, int columns, int rows)
{
    struct Product {
        int id;
        float base, gain;
    };
    // nLw of bands 1 to 5 (the productivity's optics take them), then the
    // composite's products.
    const Product products[] = {{L2A_NLW + 0, 1.6f, 0.8f}, {L2A_NLW + 1, 2.2f, 0.8f}, {L2A_NLW + 2, 2.6f, 0.8f},
                                {L2A_NLW + 3, 2.8f, 0.8f}, {L2A_NLW + 4, 0.4f, 0.3f}, {L2A_CHL, 0.2f, 4.0f},
                                {L2A_CDOM, 0.02f, 0.3f},   {L2A_TSS, 0.5f, 20.0f},    {L2A_KD, 0.03f, 0.5f},
                                {L2A_RI, -0.5f, 1.5f},     {L2A_VIS, 2.0f, 25.0f}};
    std::vector<int> ids;
    for (const Product& p : products)
        ids.push_back(p.id);
    ids.push_back(L2A_MASK);
    WvDataSetL2 set(1, "");
    set.SetFileName(file.c_str());
    if (!set.CreateDataSet(SUBTYPE_L2A, static_cast<int>(ids.size()), ids.data(), 0, 0, columns, rows, nullptr,
                           nullptr, nullptr)) {
        std::fprintf(stderr, "cannot create %s: %s\n", file.c_str(), set.GetLastError().GetString());
        return false;
    }
    const size_t pixels = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<unsigned char> cloud(pixels);
    const int period = std::max(columns / 4, 8);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cloud[static_cast<size_t>(r) * columns + c] = ((c + r / 2 + hour * period / 3) % period) < period / 4;
    int start[2] = {0, 0}, edge[2] = {columns, rows};
    if (!set.WriteProduct(L2A_MASK, start, edge, cloud.data()))
        return false;
    std::vector<float> values(pixels);
    for (const Product& p : products) {
        for (int r = 0; r < rows; ++r) {
            const float y = static_cast<float>(r) / static_cast<float>(rows);
            float* row = values.data() + static_cast<size_t>(r) * columns;
            const unsigned char* gap = cloud.data() + static_cast<size_t>(r) * columns;
            for (int c = 0; c < columns; ++c) {
                const float x = static_cast<float>(c) / static_cast<float>(columns);
                row[c] = gap[c] ? kNoValue : p.base + p.gain * (0.5f + 0.5f * std::sin(6.0f * x + 4.0f * y + 0.1f * hour));
            }
        }
        if (!set.WriteProduct(p.id, start, edge, values.data()))
            return false;
    }
    if (!set.CloseFile()) {
        std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), set.GetLastError().GetString());
        return false;
    }
    return true;
}

bool WriteGrid(const fs::path& file, int kind, int columns, int rows, float base, float gain)
{
    std::vector<float> grid(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid[static_cast<size_t>(r) * columns + c] = base + gain * static_cast<float>(r) / static_cast<float>(rows);
    const int ids[1] = {0};
    void* const buffers[1] = {grid.data()};
    const CTime day(2007, 10, 18, 9, 0, 0);
    WvDataSetL2 set(1, "");
    return set.CreateBlank(file.c_str(), columns, rows, kind, 1, ids, buffers, day, day, day) && set.CloseFile();
}

// The day's inputs and the auxiliary file, made unless a run of the same
// size made them.
bool Prepare(const fs::path& work, int columns, int rows)
{
    const fs::path stamp = work / "day" / "made";
    // The content of this maker, and the size.
    const std::string size = "3:" + std::to_string(columns) + "x" + std::to_string(rows);
    std::ifstream made(stamp);
    std::string madeSize;
    if (made >> madeSize && madeSize == size)
        return true;
    fs::remove_all(work / "day");
    fs::create_directories(work / "day");
    fs::create_directories(work / "aux");
    fs::create_directories(work / "temp");  // the engine's scratch folders go below it
    const auto start = Clock::now();
    for (int h = 0; h < kHours; ++h)
        if (!WriteHour(work / "day" / HourName(h), h, columns, rows))
            return false;
    if (!WriteGrid(work / "day/SST_20071018.he5", SUBTYPE_SST, columns, rows, 26.0f, -14.0f) ||
        !WriteGrid(work / "day/PAR_20071018.he5", SUBTYPE_PAR, columns, rows, 45.0f, -20.0f))
        return false;
    // The chain checks that the land mask covers the window but never reads it.
    WvDataSetL2 aux(1, "");
    aux.SetFileName((work / "aux/ARDE_VEXA_L2AUX_GA_20000101000000.he5").c_str());
    const int landId = L2AUX_LANDMASK;
    if (!aux.CreateDataSet(SUBTYPE_L2AUX, 1, &landId, 0, 0, columns, rows, nullptr, nullptr, nullptr) || !aux.CloseFile())
        return false;
    std::ofstream(stamp) << size << "\n";
    std::printf("made the day's inputs (%s) in %.1f s\n", size.c_str(), Seconds(Clock::now() - start));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the generator program runs.
    RestartWithLargePages(argv);
    int columns = WvImager::kGridColumns, rows = WvImager::kGridRows;
    if (argc == 5 && std::string(argv[2]) == "--size") {
        columns = std::atoi(argv[3]);
        rows = std::atoi(argv[4]);
    }
    if ((argc != 2 && argc != 5) || columns <= 0 || rows <= 0 || columns > WvImager::kGridColumns ||
        rows > WvImager::kGridRows) {
        std::fprintf(stderr, "usage: l3chain_bench WORK_FOLDER [--size COLUMNS ROWS]\n");
        return 2;
    }
    const fs::path work = fs::absolute(argv[1]);
    const fs::path config = work / "config", out = work / "l3chain_out", store = work / "registry";
    fs::create_directories(config);
    fs::remove_all(out);
    fs::create_directories(out);
    // A store of the bench's own, so that the user's system folders stay.
    setenv("TALV_REGISTRY_DIR", store.c_str(), 1);
    if (!SetFolder("TALV_CONF_PATH_INTER", config.string()) || !SetFolder("PATH_AUX", (work / "aux").string()) ||
        !SetFolder("TALV_WORK_LOG_PATH", (work / "log").string()) || !Prepare(work, columns, rows)) {
        std::fprintf(stderr, "cannot prepare the day's files and folders in %s\n", work.c_str());
        return 1;
    }
    platform::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });

    auto daily = std::make_unique<WvDataScheduleL3>(1);
    daily->InitSchedule();
    daily->SetSaving(1, 0x7Fu);  // every band of the composite
    std::vector<CString> hours;
    for (int h = 0; h < kHours; ++h)
        hours.push_back((work / "day" / HourName(h)).c_str());

    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(work / "day"))
        if (e.path().extension() == ".he5")
            inputs.push_back(e.path());
    for (const fs::path& input : inputs)
        rawio::DropFromCache(input);

    TimingHost host;
    WvL2GeneratorEngine engine(&host);
    engine.SetOptions(std::make_unique<WvUITALVOption>());
    engine.SetServerSchedule(std::make_unique<WvDataServerSchedule>(1));
    engine.SetScheduleDaily(std::move(daily));
    engine.SetTempFolder((work / "temp").c_str());
    engine.SetRunKind(WvL2GeneratorEngine::RUN_L3_COMMAND);
    engine.SetCloseWhenDone(1);
    const auto start = Clock::now();
    engine.RunL3(out.c_str(), "ARDE_VEXA_L3_GA_20071018000000.he5", "ARDE_VEXA_L3P_GA_20071018000000.he5",
                 (work / "day/SST_20071018.he5").c_str(), (work / "day/PAR_20071018.he5").c_str(), hours, nullptr);
    engine.WaitForIdle(std::chrono::hours(2));
    const auto end = Clock::now();
    if (host.marks.empty()) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    // The time of a run that failed measures nothing.
    if (host.failed != 0) {
        std::fprintf(stderr, "run FAILED: no figures are given\n");
        return 1;
    }

    std::printf("step times (s), %d x %d:\n", columns, rows);
    std::printf("  %-28s %8.2f\n", "create files and prepare", Seconds(host.marks.front().at - start));
    for (size_t i = 0; i + 1 < host.marks.size(); ++i)
        std::printf("  %-28s %8.2f\n", host.marks[i].status.substr(host.marks[i].status.find(']') + 2).c_str(),
                    Seconds(host.marks[i + 1].at - host.marks[i].at));
    const double total = Seconds(end - start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("total %.2f s, peak memory %.0f MB\n", total, usage.ru_maxrss / 1024.0);

    const rawio::Baseline raw = rawio::Measure(inputs, rawio::TotalBytes(rawio::FilesBelow(out)), work / "raw_io.bin");
    rawio::Print("chain", total, raw, "2");
    return 0;
}
