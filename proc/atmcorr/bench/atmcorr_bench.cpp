// Usage: atmcorr_bench SCENE_FOLDER [benchmark options]
// SCENE_FOLDER holds an observation made by MakeSyntheticL1B (--full for the
// whole grid). The bench prepares the level-2 inputs from its truth files,
// then times reading the inputs alone, the whole BELM correction with its
// phases, and the per-pixel core alone on a block of clear water in memory.
#include "WvProc/WvProcL2ABR.h"
#include "WvProc/cWvProcL2ABR_DefaultAC.h"

#include "CorrectionTables.h"
#include "SyntheticScene.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <platform/parallel.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string g_dir;
int g_width = 0, g_height = 0;
double g_readSeconds = 0, g_correctSeconds = 0, g_coreSecondsPerPixel = 0;

std::string Path(const char* level) { return g_dir + "/ARDE_VEXA_" + std::string(level) + "_GA_20071018030000.he5"; }

bool Prepare()
{
    WvDataSetL1B l1b(3);
    if (!l1b.OpenDataSet(Path("L1B").c_str(), SUBTYPE_L1B))
        return false;
    g_width = l1b.GetXDim();
    g_height = l1b.GetYDim();
    const struct {
        const char* level;
        int kind;
        std::vector<int> ids;
    } outputs[] = {{"L2A", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 26}},
                   {"L2B", 5, {40}},
                   {"L2C", 6, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                   {"L2P", 8, {0, 1, 2, 3, 4, 5, 6, 7, 19, 20, 21, 23, 24}}};
    // Created from the level-1B file, so that they carry its scan time
    // (without it every pixel would count as night).
    const CTime time = l1b.GetFileNameTime();
    for (const auto& out : outputs) {
        std::filesystem::remove(Path(out.level));
        WvDataSetL2 set(1, "");
        if (!set.CreateDataSet(g_dir.c_str(), time, 0, out.kind, static_cast<int>(out.ids.size()), out.ids.data(),
                               &l1b, 1, nullptr) ||
            !set.CloseFile())
            return false;
    }
    WvDataSetL2 truth(3, ""), l2p(2, ""), l2a(2, "");
    if (!truth.OpenDataSet((g_dir + "/TRUTH_L2P_GA_20071018030000.he5").c_str(), SUBTYPE_L2P) ||
        !l2p.OpenDataSet(Path("L2P").c_str(), SUBTYPE_L2P) || !l2a.OpenDataSet(Path("L2A").c_str(), SUBTYPE_L2A))
        return false;
    for (int id : {19, 20, 21, 23, 18}) {
        void* values = truth.ReadProduct(id, nullptr, nullptr, nullptr);
        if (values == nullptr)
            return false;
        if (id == 18) {  // the land mask as the mask step leaves it
            if (!l2p.WriteProduct(WvProductId::L2P_MASK, nullptr, nullptr, values) ||
                !l2a.WriteProductFile(WvProductId::L2A_MASK, nullptr, nullptr, values, ""))
                return false;
        } else if (!l2p.WriteProduct(id, nullptr, nullptr, values)) {
            return false;
        }
        truth.RemoveProduct(id);
    }
    return l2p.CloseFile() && correction_tables::WriteCorrectionTables(g_dir + "/aux/dozi1/");
}

// Records when each progress line of the step arrived, for the phases.
class Owner : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        const CString text = reinterpret_cast<WvProcess*>(lParam)->GetErrorMessage();
        lines.emplace_back(std::chrono::steady_clock::now(), text.GetString());
        if (wParam == WORK_STAT_EXIT)
            done = true;
        return 0;
    }
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> lines;
    std::atomic<bool> done{false};
};

// Seconds of the mode's phases, cut where the first line containing each
// mark arrived: start (parameters and sets), block loop, product writes,
// Rayleigh-corrected product.
struct Phases {
    double seconds[4] = {};
    void Cut(std::chrono::steady_clock::time_point begin, const Owner& owner)
    {
        const char* marks[] = {"scan time", "Class cWvProcL2ABR_DefaultAC destroyed", "Generate L2C file"};
        auto last = begin;
        size_t phase = 0;
        for (const auto& [when, text] : owner.lines) {
            if (phase < std::size(marks) && text.find(marks[phase]) != std::string::npos) {
                seconds[phase++] = std::chrono::duration<double>(when - last).count();
                last = when;
            }
        }
        seconds[3] = std::chrono::duration<double>(owner.lines.back().first - last).count();
    }
};
Phases g_phases;

void ReadInputs(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(g_width) * g_height;
    std::vector<float> values(n);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        WvDataSetL1B l1b(3);
        WvDataSetL2 l2p(3, ""), l2a(3, "");
        l1b.OpenDataSet(Path("L1B").c_str(), SUBTYPE_L1B);
        l2p.OpenDataSet(Path("L2P").c_str(), SUBTYPE_L2P);
        l2a.OpenDataSet(Path("L2A").c_str(), SUBTYPE_L2A);
        for (int b = 0; b < 8; ++b)
            l1b.ReadProductPhy(values.data(), b, nullptr, nullptr, 1);
        for (int id : {19, 20, 21, 23, 24}) {
            benchmark::DoNotOptimize(l2p.ReadProductFile(id, nullptr, nullptr, nullptr, 1));
            l2p.RemoveProduct(id);
        }
        benchmark::DoNotOptimize(l2a.ReadProductFile(WvProductId::L2A_MASK, nullptr, nullptr, nullptr, 0));
        g_readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

void CorrectBelm(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(g_width) * g_height;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        WvDataSetL1B l1b(3);
        WvDataSetL2 l2a(2, ""), l2b(2, ""), l2c(2, ""), l2p(2, "");
        l1b.OpenDataSet(Path("L1B").c_str(), SUBTYPE_L1B);
        l2a.OpenDataSet(Path("L2A").c_str(), SUBTYPE_L2A);
        l2b.OpenDataSet(Path("L2B").c_str(), SUBTYPE_L2B);
        l2c.OpenDataSet(Path("L2C").c_str(), SUBTYPE_L2C);
        l2p.OpenDataSet(Path("L2P").c_str(), SUBTYPE_L2P);
        int start[2] = {0, 0}, edge[2] = {g_width, g_height};
        tagWvParmWork work{};
        work.processMode = 1;
        Owner owner;
        auto* step = new WvProcL2ABR(&owner, &work);
        step->Create(8, g_width, g_height, (g_dir + "/L2ParameterAC.ini").c_str(),
                     (g_dir + "/L2ParameterRRS.ini").c_str(), &l1b, &l2a, &l2b, &l2c, &l2p, start, edge,
                     (g_dir + "/aux").c_str(), (g_dir + "/temp").c_str());
        step->Start();
        while (!owner.done)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DWORD exitCode = 1;
        step->Stop(exitCode);
        if (step->GetErrorCode() != 1)
            state.SkipWithError("the correction failed");
        delete step;
        g_correctSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        g_phases.Cut(begin, owner);
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

// The per-pixel core alone: one block of 500 rows of clear water over the
// whole width, made in memory from the synthetic model over a range of
// geometries, corrected again and again.
void CorrectBlock(benchmark::State& state)
{
    constexpr int kRows = 500;
    const int width = g_width;
    const size_t n = static_cast<size_t>(width) * kRows;
    std::vector<float> radiance(8 * n), output(8 * n), mu0(n), mu(n), phi(n);
    std::vector<unsigned char> mask(n);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t p = static_cast<size_t>(y) * width + x;
            const synthetic::Geometry geometry{20.0 + 40.0 * y / kRows, 120.0, 10.0 + 50.0 * x / width,
                                               120.0 + 180.0 * x / width};
            synthetic::Surface water;
            water.chlorophyll = 0.1 + 3.0 * x / width;
            water.tau865 = 0.05 + 0.15 * y / kRows;
            synthetic::Band bands[8];
            synthetic::Observe(water, geometry, 1.0, bands);
            for (int b = 0; b < 8; ++b)
                radiance[b * n + p] = static_cast<float>(bands[b].radiance);
            mu0[p] = static_cast<float>(std::cos(geometry.solarZenith * M_PI / 180));
            mu[p] = static_cast<float>(std::cos(geometry.viewZenith * M_PI / 180));
            phi[p] = static_cast<float>(std::fabs(geometry.viewAzimuth - geometry.solarAzimuth));
        }
    const std::string lutRoot = g_dir + "/aux/dozi1/";
    cWvProcL2ABR_DefaultAC correction;
    double seconds = 0;
    for (auto _ : state) {
        std::fill(mask.begin(), mask.end(), 0);
        const auto begin = std::chrono::steady_clock::now();
        correction.SetBlock(width, kRows, 0.0f, -999.0f, 2007, 10, 18, 3, 0, 0, "", lutRoot.c_str(), radiance.data(),
                            mask.data(), mu0.data(), mu.data(), phi.data(), output.data());
        if (!correction.Run())
            state.SkipWithError("the block failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    g_coreSecondsPerPixel = seconds / static_cast<double>(state.iterations()) / static_cast<double>(n);
    const auto water = std::count(mask.begin(), mask.end(), 0);
    state.counters["water"] = static_cast<double>(water) / static_cast<double>(n);
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SCENE_FOLDER [benchmark options]\n", argv[0]);
        return 2;
    }
    g_dir = argv[1];
    if (!Prepare()) {
        std::fprintf(stderr, "cannot prepare the level-2 inputs in %s\n", g_dir.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("ReadInputs", ReadInputs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("CorrectBelm", CorrectBelm)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("CorrectBlock", CorrectBlock)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    --argc;
    argv[1] = argv[0];
    benchmark::Initialize(&argc, argv + 1);
    benchmark::RunSpecifiedBenchmarks();
    const double pixels = static_cast<double>(g_width) * g_height;
    std::printf("window %d x %d, %lld usable processors\n", g_width, g_height,
                static_cast<long long>(platform::UsableProcessors()));
    if (g_readSeconds > 0)
        std::printf("reading the inputs alone: %.0f pixels/s, %.1f s\n", pixels / g_readSeconds, g_readSeconds);
    if (g_correctSeconds > 0) {
        std::printf("BELM correction: %.0f pixels/s, %.1f s", pixels / g_correctSeconds, g_correctSeconds);
        if (g_readSeconds > 0)
            std::printf(", %.1f times the reading", g_correctSeconds / g_readSeconds);
        std::printf("\nphases: start %.1f s, block loop %.1f s, product writes %.1f s, Rayleigh-corrected product "
                    "%.1f s\n",
                    g_phases.seconds[0], g_phases.seconds[1], g_phases.seconds[2], g_phases.seconds[3]);
    }
    if (g_coreSecondsPerPixel > 0) {
        std::printf("per-pixel core on clear water in memory: %.0f pixels/s", 1.0 / g_coreSecondsPerPixel);
        if (g_correctSeconds > 0)
            std::printf(", the whole window as water %.1f s = %.0f %% of the correction",
                        g_coreSecondsPerPixel * pixels, 100.0 * g_coreSecondsPerPixel * pixels / g_correctSeconds);
        std::printf("\n");
    }
    return 0;
}
