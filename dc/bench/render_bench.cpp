// The main renderer on a full-grid band: reading a level-2 band and mapping
// it through its colour table, against reading the band's bytes raw (both
// cold: dropped from the page cache first), then redrawing a 1280 x 900
// window with coast line, graticule and current vectors at three zooms.
//   render_bench DIR [--size COLUMNS ROWS]
#include "WvDC/WvDCColorMap.h"
#include "WvDC/WvDCMain.h"

#include "WvCommonObj/WvDataCoastLine.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvImager.h"

#include "ChlBenchBand.h"
#include "RawIoBaseline.h"

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time since the given point as fractional seconds; the steady clock keeps a change of the
// system time out of the figures.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv)
{
    // Labels need fonts, and fonts a GUI application; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const auto args = benchband::ParseBandArgs(argc, argv, "render_bench");
    // Exit code 2 marks unusable arguments; failures in the run itself end with 1.
    if (!args)
        return 2;
    const int columns = args->columns, rows = args->rows;
    const fs::path& dir = args->dir;
    const fs::path product = dir / "render_chl.he5";
    const fs::path raw = dir / "render_chl.f32";
    // An existing product is used as it stands, so the band is generated only when the directory
    // has none.
    if (!fs::exists(product) && !benchband::MakeChlBand(product, raw, columns, rows))
        return 1;

    const rawio::Baseline baseline = rawio::Measure({raw}, 0, dir / "raw_io.bin");
    if (!baseline.ok) {
        std::fprintf(stderr, "cannot read %s\n", raw.c_str());
        return 1;
    }

    // Generating or earlier reading can leave the product's pages in memory, so they are dropped
    // right before the clock starts; otherwise the ratio to the cold raw read would mean little.
    rawio::DropFromCache(product);
    const auto t0 = Clock::now();
    WvDataSetL2 set(3, "");
    if (!set.OpenDataSet(product.parent_path().c_str(), product.filename().c_str(), 0)) {
        std::fprintf(stderr, "cannot open %s\n", product.c_str());
        return 1;
    }
    int type = 0;
    // A null result is not handled here but in the condition that guards MapInto, so band must not
    // be dereferenced before that.
    const auto* band = static_cast<const float*>(set.ReadFileImage(0, &type, nullptr, nullptr, nullptr, nullptr));
    const double readSeconds = Seconds(t0);
    const CRect imageRect(0, 0, columns, rows);
    WvDCMain image(nullptr, &imageRect);
    WvParmColorTable table("CHL", 1, 1, 0, 0, -999.0f, 0, nullptr);
    const auto t1 = Clock::now();
    WvDCColorMap map(table, 0.01f, 30.0f, false);
    // The null test comes first, so MapInto never gets a missing band. Steps of 1 and the full
    // size map each band value to one picture pixel.
    if (band == nullptr || !map.MapInto(image, band, columns, 1, 1, columns, rows)) {
        std::fprintf(stderr, "cannot read or map the band\n");
        return 1;
    }
    const double mapSeconds = Seconds(t1);
    // Counted from t0, so it also holds the creation of the picture surface and the colour table,
    // which neither of the two partial times includes.
    const double total = Seconds(t0);
    std::printf("full band %d x %d: read through the data set %.3f s, colour map %.3f s\n", columns, rows,
                readSeconds, mapSeconds);
    rawio::Print("open, read and colour map", total, baseline, "2");

    // Overlays in buffer pixels: 40 coast polylines, a 10 x 10 graticule,
    // 500 vectors.
    WvDataCoastLine coast;
    std::vector<CPoint> line(200);
    for (int n = 0; n < 40; ++n) {
        // Each polyline runs down the grid with a sideways sawtooth of 0 to 29 pixels. With 4000
        // columns, polyline 3 starts at x = 300 and stays within 300 to 329.
        for (int i = 0; i < 200; ++i)
            line[i] = CPoint(columns / 40 * n + i % 30, rows / 200 * i);
        coast.AddData(line.data(), 200);
    }
    std::vector<int> xs(100), ys(100);
    std::vector<CString> labels(10, "0N");
    // Nodes are stored row by row, and the small offsets slant the lines. On a 5000 x 5000 grid, j
    // = 2 and i = 3 give index 23 at (1514, 1015).
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            xs[j * 10 + i] = columns / 10 * i + j * 7;
            ys[j * 10 + i] = rows / 10 * j + i * 5;
        }
    WvWCVCtrl vectors;
    auto* list = vectors.GetWCVDataListPtr();
    // Vector 1 goes from (37, 53) to (49, 62); the remainders keep both ends inside the grid.
    // Speeds cycle from 0 to 1.9.
    for (int k = 0; k < 500; ++k) {
        auto* v = new WvDataWCV;
        v->SetOriginPos(CPoint(k * 37 % columns, k * 53 % rows));
        v->SetTargetPos(CPoint((k * 37 + 12) % columns, (k * 53 + 9) % rows));
        v->SetVelocity(0.1f * (k % 20));
        list->AddTail(v);
    }
    WvDataParmWCVList* styles = vectors.GetWCVStyeListPtr();
    styles->ClearList();
    // Thresholds are added from 2.0 down to 0, with colours from RGB(200, 55, 128) to RGB(0, 255,
    // 128).
    for (int level = 4; level >= 0; --level)
        styles->AddParameter(0.5f * level, RGB(50 * level, 255 - 50 * level, 128), PS_SOLID, "");
    styles->SetLineSize(1);

    const CRect windowRect(0, 0, 1280, 900);
    for (const float zoom : {0.5f, 1.0f, 4.0f}) {
        constexpr int kFrames = 20;
        double copy = 0, mask = 0, grid = 0, wcv = 0;
        const auto f0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            // A new surface for each frame, so its creation counts in the frame time but in none
            // of the four partial times.
            WvDCMain view(nullptr, &windowRect);
            // The view gets no band values of its own; its picture comes from image through
            // StretchBltCustom.
            view.SetData(nullptr, columns, rows, 0, 1, -999.0f);
            // The origin moves 16 pixels a frame, so successive frames copy different parts of the
            // picture; the remainder keeps it in the left half.
            const int originX = (columns / 3 + f * 16) % (columns / 2);
            const int originY = rows / 3;
            view.CopyAttribute(&image);
            view.SetPositionData(zoom, 0, 0, originX, originY);
            auto p0 = Clock::now();
            // The source area shrinks as the zoom grows: 2560 x 1800 pixels at 0.5, 320 x 225 at
            // 4. The zoom itself is passed as a percentage.
            view.StretchBltCustom(0, 0, 1280, 900, &image, originX, originY, static_cast<int>(1280 / zoom),
                                  static_cast<int>(900 / zoom), SRCCOPY, zoom * 100, FALSE);
            copy += Seconds(p0);
            p0 = Clock::now();
            view.SetCoastLineData(&coast);
            BYTE any = 1;
            view.DrawMaskCloud(&any, RGB(255, 255, 0), 0);
            mask += Seconds(p0);
            p0 = Clock::now();
            view.DrawGridData(TRUE, xs.data(), ys.data(), 10, 10, labels.data(), labels.data(), RGB(0, 255, 0),
                              RGB(255, 255, 255), TRUE, 12, 1);
            grid += Seconds(p0);
            p0 = Clock::now();
            view.DrawWCV(&vectors, CSize(columns, rows));
            wcv += Seconds(p0);
        }
        std::printf("frame at %3.0f %%: %.2f ms (goal under 16): picture %.2f, coast %.2f, graticule %.2f, "
                    "vectors %.2f\n",
                    zoom * 100, Seconds(f0) * 1000 / kFrames, copy * 1000 / kFrames, mask * 1000 / kFrames,
                    grid * 1000 / kFrames, wcv * 1000 / kFrames);
    }
    // Index 0 is the one the band was read under. The frames draw from image, so band is last
    // needed by MapInto.
    set.RemoveImage(0);
    return 0;
}
