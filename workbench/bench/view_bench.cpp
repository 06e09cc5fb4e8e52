// An image window on a full-grid level-2 band: opening it (a copy never
// checked, then the product checked before; load, colour
// map, overview, first paint) against reading the band's bytes raw in the
// same run (both cold), then the frame time of a 1280 x 900 window
// scrolled and zoomed over it with coast line, graticule and annotations.
//   view_bench DIR [--size COLUMNS ROWS]
#include "CChildView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvGshhs.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvUtil/WvImager.h"

#include "ChlBenchBand.h"
#include "RawIoBaseline.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void PutBigEndian(std::ofstream& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const char bytes[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                           static_cast<char>(u)};
    out.write(bytes, 4);
}

// 40 wavy land polygons of 400 points over the imaging area, in the
// shoreline database's binary layout.
void WriteShorelines(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    constexpr int kPoints = 400;
    for (int n = 0; n < 40; ++n) {
        const double west = 118.0 + (n % 8) * 2.5, south = 24.0 + (n / 8) * 4.0;
        const int32_t header[11] = {n, kPoints, 1, static_cast<int32_t>(west * 1e6),
                                    static_cast<int32_t>((west + 2.0) * 1e6), static_cast<int32_t>(south * 1e6),
                                    static_cast<int32_t>((south + 3.0) * 1e6), 1000, 1000, -1, -1};
        for (int32_t v : header)
            PutBigEndian(out, v);
        for (int i = 0; i < kPoints; ++i) {
            const double t = 6.283185 * i / kPoints;
            PutBigEndian(out, static_cast<int32_t>((west + 1.0 + 0.9 * std::cos(t) + 0.05 * std::sin(9 * t)) * 1e6));
            PutBigEndian(out, static_cast<int32_t>((south + 1.5 + 1.4 * std::sin(t)) * 1e6));
        }
    }
}

WvParmAnnotation Annotation(int k, int columns, int rows)
{
    const int type = k % 3 == 0 ? ANNO_RECT : k % 3 == 1 ? ANNO_ELLIPSE : ANNO_POLYGON;
    WvParmAnnotation a(type);
    const int x = (k * 523) % std::max(columns - 200, 1), y = (k * 311) % std::max(rows - 200, 1);
    a.SetShowFill(k % 2);
    a.SetFillColor(RGB(255, 0, 0));
    a.SetLineThickness(2);
    if (type == ANNO_POLYGON) {
        a.AddPoint(WvAnnoPoint(CPoint(x, y)));
        a.AddPoint(WvAnnoPoint(CPoint(x + 150, y + 40)));
        a.AddPoint(WvAnnoPoint(CPoint(x + 60, y + 120)));
        a.CalcAllDistance();
    } else {
        a.SetRect(CRect(x, y, x + 160, y + 110));
    }
    return a;
}

struct Frames {
    double mean = 0, worst = 0;
};

template <class Step>
Frames Time(CChildView& view, int count, Step step)
{
    Frames f;
    for (int i = 0; i < count; ++i) {
        const auto t = Clock::now();
        step(i);
        view.viewport()->repaint();
        const double s = Seconds(t);
        f.mean += s / count;
        f.worst = std::max(f.worst, s);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // As the workbench does at its start.
    WvDataSetUtil::PrepareProductCheck();
    const auto args = benchband::ParseBandArgs(argc, argv, "view_bench");
    if (!args)
        return 2;
    const int columns = args->columns, rows = args->rows;
    const fs::path& dir = args->dir;
    const fs::path product = dir / "view_chl.he5";
    const fs::path raw = dir / "view_chl.f32";
    if (!fs::exists(product) && !benchband::MakeChlBand(product, raw, columns, rows))
        return 1;
    const fs::path shore = dir / "view_shore.b";
    WriteShorelines(shore);

    const rawio::Baseline baseline = rawio::Measure({raw}, 0, dir / "raw_io.bin");
    if (!baseline.ok) {
        std::fprintf(stderr, "cannot read %s\n", raw.c_str());
        return 1;
    }

    // Opening: the file, the loading job, the hand-over and the first paint;
    // first of a copy no program has checked yet, then of the product, which
    // an earlier run checked (or this one wrote).
    const fs::path fresh = dir / "view_chl_copy.he5";
    fs::remove(fresh);
    fs::copy_file(product, fresh);
    WvDataParmColorTable tables(CString(), 0);
    WvUIDataHeaderManager manager;
    WvGshhs coast;
    auto open = [&](CChildView& view, const fs::path& file, const char* what) -> WvObjectTreeItem* {
        rawio::DropFromCache(file);
        view.resize(1280, 900);
        view.show();
        const auto t0 = Clock::now();
        const int index = manager.AddHeader(file.parent_path().c_str(), file.filename().c_str(), &tables);
        WvUIDataHeader* header = index < 0 ? nullptr : manager.GetHeader(index);
        if (header == nullptr || header->GetItemCount() < 1) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            return nullptr;
        }
        const double named = Seconds(t0);
        WvObjectTreeItem* item = header->GetItem(0);
        item->SetLoad(1);
        view.SetItem(item, nullptr, &coast);
        // Asleep between events, as the program's own loop: a polling loop
        // would take a core from the job.
        while (view.GetRenderer() == nullptr || view.IsBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double loaded = Seconds(t0);
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        const double opened = Seconds(t0);
        std::printf("open %d x %d, %s: file %.2f s, loading job and hand-over %.2f s, fit and first paint %.2f s\n",
                    columns, rows, what, named, loaded - named, opened - loaded);
        const std::string line = std::string("open a band in a view, ") + what + " (load, map, overview, first paint)";
        rawio::Print(line.c_str(), opened, baseline, "2.5");
        return item;
    };
    {
        CChildView first;
        if (open(first, fresh, "never checked") == nullptr)
            return 1;
    }
    fs::remove(fresh);
    CChildView view;
    WvObjectTreeItem* item = open(view, product, "checked before");
    if (item == nullptr)
        return 1;

    // Overlays: shorelines, the graticule, 30 annotations, added one by one
    // at 100 %, then all of them at three zooms.
    int count = 0;
    if (!coast.Load(shore.c_str(), WvGshhsPoint(100, 60), WvGshhsPoint(160, 10), -1, nullptr, &count, 1))
        std::fprintf(stderr, "cannot read the shorelines: %s\n", coast.GetLastError().GetString());
    std::printf("%d shoreline polygons, graticule, 30 annotations, window 1280 x 900\n", count);
    auto scroll = [&](float zoom, const char* what) {
        view.SetZoom(zoom, false);
        view.GetScrollHelper()->ScrollToCustom(columns / 3, rows / 3);
        const CSize start = view.GetScrollHelper()->GetScrollPos();
        const Frames f = Time(view, 40, [&](int i) {
            view.GetScrollHelper()->ScrollToCustom(start.cx + 16 * i, start.cy + 8 * i);
        });
        std::printf("scroll at %4.0f %%, %-28s %6.2f ms a frame, worst %6.2f (goal under 16)\n", zoom, what,
                    f.mean * 1000, f.worst * 1000);
        return f;
    };
    scroll(100, "picture only:");
    item->GetMaskConfig()->SetDraw(0, 1);
    item->GetMaskConfig()->SetColor(0, RGB(255, 255, 0));
    scroll(100, "+ coast line:");
    item->SetShowGraticule(1);
    scroll(100, "+ graticule:");
    for (int k = 0; k < 30; ++k)
        item->GetAnnoInfo()->AddParameter(Annotation(k, columns, rows));
    view.SetZoom(50, false);  // renders the annotations
    scroll(100, "+ annotations:");
    // A zoom step against a scroll frame with the same overlays, both
    // measured here: on a busy machine both grow, their ratio less so.
    double scrolled = 0;
    for (const float zoom : {50.0f, 400.0f})
        scrolled += scroll(zoom, "all overlays:").mean / 2;
    const float steps[] = {50, 100, 200, 400, 200, 100, 50, 25};
    const Frames zoom = Time(view, 8, [&](int i) { view.SetZoom(steps[i], false); });
    std::printf("zoom steps, all overlays: %.2f ms a frame, worst %.2f (goal under 16), %.2f x a scroll frame, "
                "load average %.1f\n",
                zoom.mean * 1000, zoom.worst * 1000, zoom.mean / scrolled, rawio::LoadAverage());
    return 0;
}
