// Usage: memdc_bench [--size COLUMNS ROWS]
// Blends a buffer into a full-grid surface (per-pixel weights), blends one
// with a key colour at one opacity, and rotates the surface by 30 degrees;
// each as a ratio to a plain copy of the surface's bytes in the same run
// (the best of three runs each). Goals: blend and key blend under 3,
// rotation under 10.
#include "WvDC/WvMemDC.h"

#include "BestTime.h"

#include <WvUtil/WvImager.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int columns = WvImager::kGridColumns, rows = WvImager::kGridRows;
    if (argc == 4 && std::string(argv[1]) == "--size") {
        columns = std::atoi(argv[2]);
        rows = std::atoi(argv[3]);
    }
    const CRect rect(0, 0, columns, rows);
    WvMemDC dc(nullptr, &rect);
    const int width = dc.GetSurfaceImage().width();
    const std::size_t bytes = static_cast<std::size_t>(width) * 3 * rows;
    std::vector<unsigned char> rgb(bytes), alpha(bytes), copy(bytes);
    std::mt19937 random(1);
    for (std::size_t i = 0; i < bytes; ++i) {
        rgb[i] = static_cast<unsigned char>(random());
        alpha[i] = static_cast<unsigned char>(random());
    }
    void* bits = dc.GetDIBits(width, rows, FALSE);
    if (bits == nullptr) {
        std::fprintf(stderr, "no surface of %d x %d\n", columns, rows);
        return 1;
    }
    std::memcpy(bits, rgb.data(), bytes);
    dc.UpdateDC();

    const double plain = benchtime::Best([&] { std::memcpy(copy.data(), bits, bytes); });
    const double blend = benchtime::Best([&] { dc.BitTrans(rgb.data(), alpha.data()); });
    const double key = benchtime::Best([&] { dc.BitMaskTrans(alpha.data(), RGB(1, 2, 3), 40); });
    const double rotate = benchtime::Best([&] { dc.Rotate(30.0f, RGB(0, 0, 0), 0, 0); });

    std::printf("surface %d x %d (%.0f MB), copy %.1f ms\n", columns, rows, bytes / 1e6, plain * 1e3);
    std::printf("blend       %7.1f ms  %5.2f x copy (goal < 3)\n", blend * 1e3, blend / plain);
    std::printf("key blend   %7.1f ms  %5.2f x copy (goal < 3)\n", key * 1e3, key / plain);
    std::printf("rotate 30   %7.1f ms  %5.2f x copy (goal < 10)\n", rotate * 1e3, rotate / plain);
    return 0;
}
