// Usage: chart_bench [--size COLUMNS ROWS]
// The scatter diagram of two full-grid bands (a tenth of the pixels fill
// values, every pixel taken), as a ratio to a plain copy of both bands'
// bytes in the same run (the best of three runs each). Goal: under 10.
#include "WvDC/WvDCScatterDiagram.h"

#include "BestTime.h"

#include <WvUtil/WvImager.h>

#include <QGuiApplication>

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
    // The chart measures its labels in installed fonts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    int columns = WvImager::kGridColumns, rows = WvImager::kGridRows;
    if (argc == 4 && std::string(argv[1]) == "--size") {
        columns = std::atoi(argv[2]);
        rows = std::atoi(argv[3]);
    }
    const std::size_t n = static_cast<std::size_t>(columns) * rows;
    constexpr float kFill = -999.0f;
    std::vector<float> x(n), y(n), copyX(n), copyY(n);
    std::mt19937 random(1);
    std::normal_distribution<float> value(1.0f, 0.3f);
    for (std::size_t i = 0; i < n; ++i) {
        const bool fill = random() % 10 == 0;
        x[i] = fill ? kFill : value(random);
        y[i] = fill ? kFill : 0.8f * x[i] + 0.2f * value(random);
    }
    const CRect rect(0, 0, 640, 480);
    const double plain = benchtime::Best([&] {
        std::memcpy(copyX.data(), x.data(), n * sizeof(float));
        std::memcpy(copyY.data(), y.data(), n * sizeof(float));
    });
    const double scatter = benchtime::Best([&] {
        WvDCScatterDiagram chart(nullptr, &rect);
        chart.SetMargin(10, 10);
        chart.DrawScatterDiagram(x.data(), y.data(), static_cast<int>(n), 1, kFill, kFill);
    });
    std::printf("bands %d x %d (%.0f MB), copy %.1f ms\n", columns, rows, 2.0 * n * sizeof(float) / 1e6,
                plain * 1e3);
    std::printf("scatter     %7.1f ms  %5.2f x copy (goal < 10)\n", scatter * 1e3, scatter / plain);
    return 0;
}
