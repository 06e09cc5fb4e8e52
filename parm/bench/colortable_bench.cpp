// Mapping a full scene (5567 x 5685, about 31 million floats) through a
// colour table into a 24-bit image, as the image loaders do per pixel.
#include "WvParm/WvParmColorTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t kPixels = size_t{5567} * 5685;

// Built once on the first call, which each benchmark makes before its timed loop, then shared, so
// generating the values is never timed.
const std::vector<float>& Scene()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(kPixels);
        // The fixed seed repeats the same sequence on each run, so timings stay comparable.
        std::mt19937 random(42);
        // Reaches past the 5.0 the benchmarks pass as upper limit, so about one non-fill value in
        // six lies above it.
        std::uniform_real_distribution<float> chl(0.0f, 6.0f);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = (i % 7 == 0) ? -999.0f : chl(random);  // one pixel in seven is fill
        return v;
    }();
    return values;
}

void BM_ColorFromPos(benchmark::State& state)
{
    const std::vector<float>& values = Scene();
    std::vector<uint8_t> bgr(values.size() * 3);
    WvParmColorTable table("CHL", 0, state.range(0), 0.0f, 5.0f, -999.0f, 0);
    for (auto _ : state) {
        uint8_t* pixel = bgr.data();
        for (float v : values) {
            // The output pointers run backwards, from byte 2 to byte 0, to fill the pixel in BGR
            // order.
            table.GetColorFromPos(v, 0.0f, 5.0f, pixel + 2, pixel + 1, pixel);
            pixel += 3;
        }
        // Nothing reads the buffer, so without these two calls the compiler could drop the stores.
        benchmark::DoNotOptimize(bgr.data());
        benchmark::ClobberMemory();
    }
    // Items are pixels, so the reported rate is pixels per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_ColorFromPos)->Arg(0)->Arg(1)->ArgName("autoRange")->Unit(benchmark::kMillisecond);

void BM_ColorIndexFromPos(benchmark::State& state)
{
    const std::vector<float>& values = Scene();
    std::vector<uint8_t> index(values.size());
    for (auto _ : state) {
        // No fill value is passed here: -999 goes in like any other number.
        for (size_t i = 0; i < values.size(); ++i)
            index[i] = WvParmColorTable::GetColorIndexFromPos(values[i], 0.0, 5.0);
        benchmark::DoNotOptimize(index.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_ColorIndexFromPos)->Unit(benchmark::kMillisecond);

void BM_Equalization(benchmark::State& state)
{
    const std::vector<float>& values = Scene();
    std::vector<uint8_t> output(values.size());
    unsigned char levels[256];
    for (auto _ : state) {
        // One call takes the whole scene; its count, 31,648,395, fits an int.
        WvParmColorTable::Equalization(values.data(), output.data(),
                                       static_cast<int>(values.size()), -999.0, 0.0, 5.0, levels);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_Equalization)->Unit(benchmark::kMillisecond);

}  // namespace
