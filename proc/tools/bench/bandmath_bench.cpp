// Usage: bandmath_bench [EXPRESSION]
// Times a band-math expression (by default the normalised difference of
// two bands) over two full-grid bands, next to reading those bands from raw
// files and writing the result as raw bytes, and next to the same
// expression written as a plain loop on every core. Prints the best of
// five runs of each and the ratios; the goal is evaluation under twice the
// input and output time.
#include "WvProc/WvDataBandMath.h"
#include "WvProc/WvPixelLoop.h"

#include "WvUtil/WvImager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kNoData = -999.0f;

double Best(const std::function<bool()>& run)
{
    double best = 1e30;
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        if (!run()) {
            std::fprintf(stderr, "bandmath_bench: a run failed\n");
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

bool WriteRaw(const std::string& path, const std::vector<float>& v)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(v.data(), sizeof(float), v.size(), f) == v.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadRaw(const std::string& path, std::vector<float>& v)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    const bool ok = std::fread(v.data(), sizeof(float), v.size(), f) == v.size();
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* expression = argc > 1 ? argv[1] : "(<A>-<B>)/(<A>+<B>)";
    const size_t n = static_cast<size_t>(WvImager::kGridColumns) * WvImager::kGridRows;
    std::vector<float> a(n), b(n), out(n);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (size_t k = 0; k < n; ++k) {
        a[k] = k % 50 == 0 ? kNoData : value(random);
        b[k] = value(random);
    }

    char folder[] = "/tmp/bandmath_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string pathA = std::string(folder) + "/a.raw", pathB = std::string(folder) + "/b.raw",
                      pathOut = std::string(folder) + "/out.raw";
    if (!WriteRaw(pathA, a) || !WriteRaw(pathB, b))
        return 1;

    const double io = Best([&] { return ReadRaw(pathA, a) && ReadRaw(pathB, b) && WriteRaw(pathOut, out); });

    WvDataBandMath math;
    math.SetFunctBand(1, a.data());
    math.SetFunctBand(2, b.data());
    math.SetOutBand(static_cast<int>(n), out.data(), kNoData);
    math.SetEquation(expression);
    const double evaluate = Best([&] { return math.Calculate(1) == 1; });

    // The plain loop is the default expression's.
    const double hand = Best([&] {
        return wvproc::ForEachPixelChunk(static_cast<int64_t>(n), [&](int64_t begin, int64_t end) {
            for (int64_t k = begin; k < end; ++k) {
                const double x = a[k], y = b[k];
                out[k] = x == kNoData || y == kNoData || x + y == 0 ? kNoData : static_cast<float>((x - y) / (x + y));
            }
        });
    });

    std::filesystem::remove_all(folder);
    std::printf("grid %d x %d, expression %s\n", WvImager::kGridColumns, WvImager::kGridRows, expression);
    std::printf("read 2 bands + write 1 (raw): %8.3f s\n", io);
    std::printf("band math                   : %8.3f s  ratio to I/O %.2f (goal < 2)\n", evaluate, evaluate / io);
    std::printf("hand-written loop (A-B)/(A+B): %8.3f s  band math / loop %.2f\n", hand, evaluate / hand);
    return 0;
}
