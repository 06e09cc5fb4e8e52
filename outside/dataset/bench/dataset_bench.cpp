// Full-scene products (5567 x 5685) written and read through the data set
// against the same bytes written and read as a raw file, for each storage
// layout worth considering: a float product (chlorophyll) and a byte
// product (the mask). The counter "ratio" is product time over raw time;
// the goal is at most 2 for float products in the layout the library uses
// (marked "chosen").
//
// Run: build/bin/dataset_bench [--benchmark_filter=chosen]
#include "WvUtil/WvImager.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "../src/He5File.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = WvImager::kGridColumns;
constexpr int kHeight = WvImager::kGridRows;

// One array to write and read. data points into the static vector of Scene or Mask, which is not
// changed after it is built, so the pointer holds for the whole run.
struct Product {
    const char* name;
    int id;
    const void* data;
    size_t bytes;
};

struct Layout {
    const char* name;
    dataset::StoragePolicy policy;
};

// The library's layout first; the others are what it was chosen against.
const Layout kLayouts[] = {
    {"chosen", dataset::FieldStorage()},
    {"chunk512_none", {512, 512, 0, false, 0}},
    {"rows128_none", {128, kWidth, 0, false, 0}},
    {"chunk1024_none", {1024, 1024, 0, false, 0}},
    {"chunk512_deflate1", {512, 512, 1, false, 1}},
    {"chunk512_shuffle_deflate1", {512, 512, 1, true, 1}},
};

// A chlorophyll-like field: smooth, with land and cloud holes at the fill value.
const std::vector<float>& Scene()
{
    // Built once, on the first call. At 5567 x 5685 it holds 31,648,395 floats, about 127 MB.
    static const std::vector<float> values = [] {
        std::vector<float> v(static_cast<size_t>(kWidth) * kHeight);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                const double x = c / 300.0, y = r / 250.0;
                const double chl = std::exp(0.8 * std::sin(x) * std::cos(y) + 0.1 * std::sin(7 * x + 3 * y));
                // The land is a wedge along the left edge that widens downwards: in row 3000 it
                // covers columns 0 to 999.
                const bool hole = std::sin(c / 90.0) * std::cos(r / 70.0) > 0.7 || c < r / 3;
                // The remainder runs from 0 to 96, so the factor lies between 1 and 1.096 and
                // neighbouring values differ in their low digits. The int sum stays below 700
                // million and cannot overflow; the index is computed in size_t.
                v[static_cast<size_t>(r) * kWidth + c] =
                    hole ? -999.0f : static_cast<float>(chl * (1.0 + 1e-3 * ((r * 7919 + c * 104729) % 97)));
            }
        return v;
    }();
    return values;
}

// The mask of the same scene: 0 water, 1 cloud, 2 land.
const std::vector<uint8_t>& Mask()
{
    static const std::vector<uint8_t> values = [] {
        std::vector<uint8_t> m(static_cast<size_t>(kWidth) * kHeight);
        // Uses the same two tests as Scene, so a mask value other than 0 falls exactly where the
        // float field has its fill value. Land is tested first and wins where both apply.
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
                m[static_cast<size_t>(r) * kWidth + c] =
                    c < r / 3 ? 2 : std::sin(c / 90.0) * std::cos(r / 70.0) > 0.7 ? 1 : 0;
        return m;
    }();
    return values;
}

// Filled before main runs. Scene and Mask build their vectors on demand, so the pointers are ready
// here whatever the order of initialisation.
const Product kProducts[] = {
    {"float", 18, Scene().data(), Scene().size() * sizeof(float)},
    {"mask", 26, Mask().data(), Mask().size()},
};

// One new folder a run, made on the first call. mkdtemp writes the final name over the X's, so it
// needs the string's own writable buffer.
fs::path WorkFolder()
{
    static const fs::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/dataset_benchXXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// For failures of the data set: prints its own text and ends the program with 1.
[[noreturn]] void Die(const WvDataSet& set)
{
    std::fprintf(stderr, "%s\n", set.GetLastError().GetString());
    std::exit(1);
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Times open, write and close together. Nothing forces the bytes to disk, so this is mostly the
// cost of copying into the system's cache. A short write aborts, since its time would cover fewer
// bytes than the product's.
double RawWrite(const fs::path& path, const void* data, size_t bytes)
{
    const auto start = Clock::now();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, data, bytes) != static_cast<ssize_t>(bytes) || close(fd) != 0) std::abort();
    return Seconds(Clock::now() - start);
}

// The caller's buffer must hold the full number of bytes; a file shorter than that aborts the run.
double RawRead(const fs::path& path, void* data, size_t bytes)
{
    const auto start = Clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0 || read(fd, data, bytes) != static_cast<ssize_t>(bytes) || close(fd) != 0) std::abort();
    return Seconds(Clock::now() - start);
}

// A new L2A file holding only the product, in the layout.
fs::path NewProductFile(const Layout& layout, const Product& product)
{
    // FieldStorage gives access to one shared policy, so the layout has to be in place before
    // CreateDataSet and is put back afterwards. kLayouts[0] holds a copy of the library's policy
    // taken at start-up, before anything here changed it.
    dataset::FieldStorage() = layout.policy;
    const fs::path path = WorkFolder() / (std::string("ARDE_VEXA_L2A_GA_20071018050000_") +
                                          layout.name + "_" + product.name + ".he5");
    WvDataSetL2 set(1, "");
    set.SetFileName(path.c_str());
    const int ids[] = {product.id};
    if (!set.CreateDataSet(SUBTYPE_L2A, 1, ids, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr)) Die(set);
    dataset::FieldStorage() = kLayouts[0].policy;
    return path;
}

// Each turn writes the raw file and then the product, so a change in the machine's load touches
// both sums. The file is made once before the loop, and all turns write into it.
void BM_WriteFullScene(benchmark::State& state, const Layout& layout, const Product& product)
{
    const fs::path raw = WorkFolder() / "raw.bin";
    const fs::path path = NewProductFile(layout, product);
    double rawTotal = 0, productTotal = 0;
    for (auto _ : state) {
        rawTotal += RawWrite(raw, product.data, product.bytes);
        WvDataSetL2 set(2, "");
        if (!set.OpenDataSet(path.c_str(), SUBTYPE_L2A)) Die(set);
        // The clock covers WriteProduct alone; opening the data set stays outside.
        const auto start = Clock::now();
        if (!set.WriteProduct(product.id, nullptr, nullptr, const_cast<void*>(product.data))) Die(set);
        const double t = Seconds(Clock::now() - start);
        productTotal += t;
        state.SetIterationTime(t);
    }
    // The ratio is taken over the sums, not turn by turn: product writes of 0.40 s in all against
    // raw writes of 0.25 s give 1.6.
    state.counters["ratio"] = productTotal / rawTotal;
    state.counters["MB_on_disk"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

// Writes both files once and then times only reading them, raw and product in turn, into the same
// buffer.
void BM_ReadFullScene(benchmark::State& state, const Layout& layout, const Product& product)
{
    const fs::path raw = WorkFolder() / "raw.bin";
    RawWrite(raw, product.data, product.bytes);
    const fs::path path = NewProductFile(layout, product);
    {
        // The block ends the writing data set's life before the first one opened for reading.
        WvDataSetL2 set(2, "");
        if (!set.OpenDataSet(path.c_str(), SUBTYPE_L2A) ||
            !set.WriteProduct(product.id, nullptr, nullptr, const_cast<void*>(product.data)))
            Die(set);
    }
    // Touched once up front, so page faults count against neither side.
    std::vector<std::byte> back(product.bytes, std::byte{1});
    double rawTotal = 0, productTotal = 0;
    for (auto _ : state) {
        rawTotal += RawRead(raw, back.data(), product.bytes);
        WvDataSetL2 set(3, "");
        if (!set.OpenDataSet(path.c_str(), SUBTYPE_L2A)) Die(set);
        const auto start = Clock::now();
        if (!set.ReadProduct(product.id, nullptr, nullptr, back.data())) Die(set);
        const double t = Seconds(Clock::now() - start);
        productTotal += t;
        // The benchmark is registered with manual time, so this value is what it reports for the
        // turn.
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = productTotal / rawTotal;
}

// Runs before main, so the benchmarks exist when it starts them. Two products, six layouts and two
// directions make 24, with names such as "Write/float/chosen" that a filter can match.
const bool kRegistered = [] {
    for (const Product& product : kProducts)
        for (const Layout& layout : kLayouts) {
            const std::string suffix = std::string(product.name) + "/" + layout.name;
            benchmark::RegisterBenchmark(("Write/" + suffix).c_str(), BM_WriteFullScene, layout, product)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
            benchmark::RegisterBenchmark(("Read/" + suffix).c_str(), BM_ReadFullScene, layout, product)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes last because the benchmarks keep their files there. If a filter let none run, the call
    // creates the folder and removes it at once.
    fs::remove_all(WorkFolder());
    return 0;
}
