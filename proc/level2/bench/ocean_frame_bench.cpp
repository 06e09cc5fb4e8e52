// Usage: ocean_frame_bench [pixels]
// The ocean step frame's pixel loop (the chunk loop of a mode row on every
// processor, stop flag read per chunk) against a plain loop over the same
// arrays, for the OC4 and fluorescence rules: pixels per second of each
// and their ratio, once on one processor (what the frame itself costs) and
// once on all of them.
#include "WvProc/WvOceanMode.h"
#include "WvProc/WvOceanPixel.h"

#include "platform/parallel.h"

#include "../../tests/OneProcessor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace wvproc;

constexpr float kFill = -999.0f;
const float kOc4[kOceanCoefficients] = {0.366f, -3.067f, 1.930f, 0.649f, -1.532f};
const float kFlu[kOceanCoefficients] = {1.0f, 1.2f, 688.0f, 660.0f, 680.0f, 745.0f};

float Oc4(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::ChlOC4(k, b[0][p], b[1][p], b[2][p], fill);
}

float FluArea(const float* k, const float* const* b, int64_t p, float fill)
{
    const ocean::Fluorescence peak(k[2], k[3], k[4], k[5]);
    return ocean::ChlFluArea(peak, k[0], k[1], b[0][p], b[1][p], b[2][p], fill);
}

int None(const WvDataParm&, float*) { return 0; }

const OceanMode kOc4Mode = {"OC3G", OceanInput::Rrs, 3, {1, 2, 3}, &None, "", 0, nullptr, nullptr, &OceanChunkOf<Oc4>};
const OceanMode kFluMode = {"FLU_AREA", OceanInput::Rrs, 3, {4, 5, 6}, &None, "", 0, nullptr, nullptr,
                            &OceanChunkOf<FluArea>};

struct Scene {
    std::vector<unsigned char> mask;
    std::vector<float> band[3];
    std::vector<float> product;
    OceanPixels pixels;

    explicit Scene(int64_t n) : mask(n), product(n)
    {
        for (int64_t p = 0; p < n; ++p)
            mask[p] = p % 7 == 0;  // a seventh cloud or land
        for (int b = 0; b < 3; ++b) {
            band[b].resize(n);
            for (int64_t p = 0; p < n; ++p)
                band[b][p] = 0.002f + 0.0003f * static_cast<float>((p * (b + 3)) % 17);
            pixels.band[b] = band[b].data();
        }
        pixels.mask = mask.data();
        pixels.product = product.data();
        pixels.fill = kFill;
    }
};

template <class Loop>
double Seconds(Loop loop)
{
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        loop();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    return best;
}

template <OceanRule Rule>
void Compare(const char* name, const OceanMode& mode, const float* k, Scene& scene, int64_t n)
{
    const double plain = Seconds([&] {
        const float* const* b = scene.pixels.band;
        for (int64_t p = 0; p < n; ++p)
            scene.product[p] = scene.mask[p] != 0 ? kFill : Rule(k, b, p, kFill);
    });
    const std::vector<float> expected = scene.product;
    const double frame = Seconds([&] { RunOceanPixels(mode, k, scene.pixels, n); });
    const bool same = std::memcmp(expected.data(), scene.product.data(), sizeof(float) * n) == 0;
    std::printf("%-9s %2lld processors: plain %8.1f Mpixel/s, frame %8.1f Mpixel/s, ratio %5.2f%s\n", name,
                static_cast<long long>(platform::UsableProcessors()), n / plain / 1e6, n / frame / 1e6, plain / frame,
                same ? "" : "  (PRODUCTS DIFFER)");
}

}  // namespace

int main(int argc, char** argv)
{
    const int64_t n = argc > 1 ? std::atoll(argv[1]) : 8000000;
    Scene scene(n);
    const auto compare = [&] {
        Compare<Oc4>("OC3G", kOc4Mode, kOc4, scene, n);
        Compare<FluArea>("FLU_AREA", kFluMode, kFlu, scene, n);
    };
    {
        OneProcessor pinned;
        compare();
    }
    compare();
    return 0;
}
