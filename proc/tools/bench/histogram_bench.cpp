// Times the colour-scale dialog's histogram of a full-grid band (its range,
// then its 256 bins, over the whole data) next to reading the band's bytes
// cold, and next to the same histogram held to one core. Prints the best of
// three runs and the ratios; the goal is a histogram under the time of
// reading the band.
#include "WvProc/WvDataHistogram.h"

#include "WvUtil/WvImager.h"
#include "platform/parallel.h"

#include "BestTime.h"
#include "RawIoBaseline.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kFill = -999.0f;
constexpr int kBins = 256;

// The dialog's work: the data range and the bins; the pixels counted.
double Histogram(std::vector<float>& values)
{
    WvDataHistogram h(static_cast<int>(values.size()), kBins, values.data(), kFill, 1, 1, 0, 0, 1, 0);
    h.CalculateX();
    h.CalculateY();
    h.CalculateXT();
    h.CalculateYT();
    double total = 0;
    for (int i = 0; i < kBins; ++i)
        total += h.GetY(i);
    return total;
}

}  // namespace

int main()
{
    const size_t n = static_cast<size_t>(WvImager::kGridColumns) * WvImager::kGridRows;
    std::vector<float> values(n);
    std::mt19937 random(5);
    std::lognormal_distribution<float> chl(0.0f, 1.0f);
    for (size_t k = 0; k < n; ++k)
        values[k] = k % 7 == 0 ? kFill : chl(random);

    char folder[] = "/tmp/histogram_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string raw = std::string(folder) + "/band.raw";
    FILE* f = std::fopen(raw.c_str(), "wb");
    if (f == nullptr || std::fwrite(values.data(), sizeof(float), n, f) != n || std::fclose(f) != 0)
        return 1;
    const rawio::Baseline baseline = rawio::Measure({raw}, 0, std::string(folder) + "/scratch");

    double total = 0;
    const double dialog = benchtime::Best([&] { total = Histogram(values); });
    // The same work with the process held to the processor it runs on.
    cpu_set_t all, one;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return 1;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    const double oneCore = benchtime::Best([&] { Histogram(values); });
    sched_setaffinity(0, sizeof all, &all);
    std::filesystem::remove_all(folder);

    std::printf("full grid %zu pixels, %.0f counted: histogram %.3f s on %lld processors, %.3f s on one (x%.1f)\n",
                n, total, dialog, static_cast<long long>(platform::UsableProcessors()), oneCore, oneCore / dialog);
    rawio::Print("histogram", dialog, baseline, "1");
    return 0;
}
