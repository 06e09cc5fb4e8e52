// Opening a full-grid band as an image window does: the loader job reads
// the band through the opened file with its statistics, maps it through
// its colour table into the picture and reduces that into the overview,
// against reading the band's bytes raw (both cold: dropped from the page
// cache first).
//   image_load_bench DIR [--size COLUMNS ROWS]
#include "WvMask/WvProcLoadingImage.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCColorMap.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvParmColorTable.h"
#include "WvUtil/WvImager.h"

#include "ChlBenchBand.h"
#include "ExitWaiter.h"
#include "RawIoBaseline.h"

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time from a steady clock, which a change of the system time cannot disturb.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

// Makes or reuses the two band files, measures the raw read, times the whole loader job cold on
// two copies of the product, then times its phases warm. Returns 2 for bad arguments and 1 when a
// file or the job fails.
int main(int argc, char** argv)
{
    // The last 0 keeps a platform the user has already set. It must come before the
    // QGuiApplication, which chooses its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // As the workbench does at its start.
    WvDataSetUtil::PrepareProductCheck();
    // Parsed after the application object, which removes Qt's own options from argc and argv.
    const auto args = benchband::ParseBandArgs(argc, argv, "image_load_bench");
    if (!args)
        return 2;
    const int columns = args->columns, rows = args->rows;
    const fs::path& dir = args->dir;
    // The size is part of the file names, so runs with different sizes do not pick up each other's
    // bands. If either file of a pair is missing, both are made again.
    const std::string tag = std::to_string(columns) + "x" + std::to_string(rows);
    const fs::path product = dir / ("load_chl_" + tag + ".he5");
    const fs::path raw = dir / ("load_chl_" + tag + ".f32");
    if ((!fs::exists(product) || !fs::exists(raw)) && !benchband::MakeChlBand(product, raw, columns, rows))
        return 1;

    // Measured once and used for both passes, which read a band of the same size.
    const rawio::Baseline baseline = rawio::Measure({raw}, 0, dir / "raw_io.bin");
    if (!baseline.ok) {
        std::fprintf(stderr, "cannot read %s\n", raw.c_str());
        return 1;
    }

    // First a copy no program has checked yet, then the product, which an
    // earlier run checked (or this one wrote).
    const fs::path fresh = dir / ("load_chl_" + tag + "_copy.he5");
    // copy_file throws when its target exists, so a copy left by an interrupted run has to go
    // first.
    fs::remove(fresh);
    fs::copy_file(product, fresh);
    std::unique_ptr<WvDCThumbnail> overview;
    for (const auto& [file, what] : {std::pair{fresh, "never checked"}, std::pair{product, "checked before"}}) {
        // Dropped before the clock starts: the fresh copy has just been written and would
        // otherwise still be in the page cache.
        rawio::DropFromCache(file);
        const auto t0 = Clock::now();
        WvObjectHDFMeta meta;
        if (!meta.ReadFileMeta(CString(file.c_str()))) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            return 1;
        }
        WvObjectTreeItem item(&meta, 0);
        item.SetColorTable(WvParmColorTable("CHL", 1, 1, 0, 0, -999.0f, 0, nullptr));
        ExitWaiter owner;
        WvProcLoadingImage job(&owner);
        job.SetData({.item = &item, .keepThumbnail = 1});
        job.Start();
        // The job works on its own thread and uses item and meta, so it must have ended before its
        // results are taken and before this pass's objects are destroyed.
        owner.Wait();
        // Each pass replaces the overview of the one before; the last one stays alive as the
        // target of the warm reduction below.
        overview.reset(job.GetThumbnail());
        std::unique_ptr<WvDCMain> picture(job.GetData());
        // The time is taken before the checks and the printing, so it covers opening, loading,
        // mapping and the overview only.
        const double total = Seconds(t0);
        if (!picture || !overview) {
            std::fprintf(stderr, "the loader drew nothing\n");
            return 1;
        }
        std::printf("full band %d x %d, %s, into a %d x %d picture and a %d x %d overview: %.3f s\n", columns, rows,
                    what, picture->GetRect().Width(), picture->GetRect().Height(), overview->GetRect().Width(),
                    overview->GetRect().Height(), total);
        const std::string line = std::string("open (") + what + "), load with statistics, colour map and overview";
        rawio::Print(line.c_str(), total, baseline, "2");
    }
    fs::remove(fresh);

    // The job's phases once more, warm, one by one.
    WvObjectHDFMeta again;
    // The product was read by the last pass, so these phases mostly measure work in memory rather
    // than the disk.
    auto p = Clock::now();
    again.ReadFileMeta(CString(product.c_str()));
    const double open = Seconds(p);
    p = Clock::now();
    int type = 0;
    again.LoadDataImage(0, type, nullptr, nullptr);
    const double read = Seconds(p);
    // The band is released again, so that the load timed below does not start with it already
    // held.
    again.UnLoadDataImage(0);
    std::printf("read alone %.3f s\n", read);
    WvObjectTreeItem band(&again, 0);
    band.SetColorTable(WvParmColorTable("CHL", 1, 1, 0, 0, -999.0f, 0, nullptr));
    p = Clock::now();
    // The values belong to band and are needed until MapInto has run, so UnLoadData comes at the
    // very end. The load also has to come before GetMin and GetMax, which supply the colour map's
    // range.
    const float* values = band.LoadData(1, 1, nullptr, nullptr);
    const double load = Seconds(p);
    const CRect rect(0, 0, columns, rows);
    p = Clock::now();
    // The surface may start unpainted because MapInto then fills all columns and rows of it; its
    // cost is measured apart from the mapping.
    WvDCMain surface(nullptr, &rect, WvMemDC::Contents::Unpainted);
    const double make = Seconds(p);
    p = Clock::now();
    WvDCColorMap(*band.GetColorTable(), band.GetMin(), band.GetMax(), false)
        .MapInto(surface, values, columns, 1, 1, columns, rows);
    const double map = Seconds(p);
    p = Clock::now();
    // Shrinks the whole full-size picture into an area 200 wide and as high as the overview.
    overview->StretchBltCustom(0, 0, 200, overview->GetRect().Height(), &surface, 0, 0, columns, rows, SRCCOPY,
                               99.0f, FALSE);
    const double reduce = Seconds(p);
    band.UnLoadData(1);
    // The "read alone" time was printed separately, as the load here contains a read of its own
    // and adding both would count it twice.
    std::printf("warm phases: open %.3f s, load with statistics %.3f s, new picture %.3f s, colour map %.3f s, "
                "overview %.3f s\n",
                open, load, make, map, reduce);
    return 0;
}
