// The conversion to each projection of the table: the output cells'
// longitudes and latitudes (GCTP on the file's own grid) against PROJ's
// with the same parameters, and every value against a nearest lookup of
// the source through PROJ (convert_check.py).
#include "ConvertScene.h"

#include "WvConvertMapProjection/WvProcConvertMap.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvHdfEos/WvProjTALV.h"

#include "TalvTest/RecordingOwner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// GCTP's longitude and latitude of every cell centre of the file's grid,
// as little-endian float64 pairs row by row.
void WriteCells(const std::string& file, const std::string& cells)
{
    WvDataSetL2 set(WvDataSet::kModeRead, "");
    ASSERT_TRUE(set.OpenDataSet(file.c_str(), 0)) << set.GetLastError().GetString();
    tagHDFPROJ_S grid{};
    ASSERT_TRUE(set.GetProjection(&grid));
    // Widened to long before the multiplication, so that the cell count of a large grid does not
    // overflow int.
    const long n = static_cast<long>(grid.xDim) * grid.yDim;
    std::vector<long> rows(n), cols(n);
    for (long k = 0; k < n; ++k) {
        // Cells are numbered row by row: with an xDim of 96, k = 97 is row 1, column 1. The script
        // reads the pairs back in this same order.
        rows[k] = k / grid.xDim;
        cols[k] = k % grid.xDim;
    }
    std::vector<double> lon(n, -999.0), lat(n, -999.0), pairs(2 * n);
    // The grid's code, zone, parameters and corners all come from the file. Wrong parameters
    // stored by the conversion therefore show up as positions that disagree with PROJ.
    ASSERT_EQ(WvProjTALV::HE5_GDij2ll(grid.projCode, grid.zoneCode, grid.projParm, grid.sphereCode, grid.xDim,
                                      grid.yDim, grid.upLeft, grid.lowRight, n, rows.data(), cols.data(), lon.data(),
                                      lat.data(), 0, 0),
              0);
    for (long k = 0; k < n; ++k) {
        // Cell k fills slots 2k and 2k + 1, longitude first.
        pairs[2 * k] = lon[k];
        pairs[2 * k + 1] = lat[k];
    }
    FILE* out = std::fopen(cells.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(pairs.data(), sizeof(double), pairs.size(), out), pairs.size());
    std::fclose(out);
}

// For each projection the job is run to its end, its reported steps are compared, and the file is
// reopened and handed to the Python check together with the positions from WriteCells.
TEST(ConvertMapTest, EveryProjectionAgreesWithProjAndANearestLookup)
{
    ConvertScene scene;
    struct Case {
        const char* name;
        int gctpCode;
        int projCode;  // of the file's grid
    };
    // The job is asked for gctpCode, and the written file must report projCode as its own grid's
    // projection.
    const Case cases[] = {{"Lambert", 4, 4}, {"UTM", 1, 1}, {"Mercator", 5, 5}, {"Orthographic", 14, 14}};
    const int refX = ConvertScene::kWidth / 2, refY = ConvertScene::kHeight / 2;
    float refLon = 0, refLat = 0;
    int x = refX, y = refY;
    // The job gets the reference point as pixel 48, 40, while the script needs it in degrees. Both
    // must mean the same point, or the two projections would be centred differently.
    ASSERT_TRUE(scene.Header()->GetMeta()->ConvertPixel2Degree(refLon, refLat, x, y, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scene.folder / (std::string(c.name) + ".he5");
        RecordingOwner owner;
        WvProcConvertMap job(&owner);
        // The 40 and 30 given here are repeated as text in the script's arguments below; change
        // them together, or PROJ computes with other parallels than the job.
        job.SetData({path, scene.Header(), refX, refY, c.gctpCode, 40.0f, 30.0f, "converted"});
        const StepRun run = RunToExit(job, owner);
        ASSERT_EQ(run.result, RESULT_FINISHED) << ::testing::PrintToString(run.notices);
        // The steps as the progress tells them, percentages aside.
        std::vector<std::string> steps;
        // Only notices with wParam 2 and this prefix count as steps, and those with a percentage
        // are left out because their number may vary. "[Convert Map Projection]: Prepare dataset"
        // is kept as "Prepare dataset", and the order of the steps is compared too.
        const std::string prefix = "[Convert Map Projection]: ";
        for (const Notice& n : run.notices)
            if (n.wParam == 2 && n.message.rfind(prefix, 0) == 0 && n.message.find('%') == std::string::npos)
                steps.push_back(n.message.substr(prefix.size()));
        EXPECT_EQ(steps, (std::vector<std::string>{"Prepare dataset", "Initializing dataset...",
                                                   "Copy attribute from source to output dataset...",
                                                   "Create output dataset...", "Calculate output dataset LL...",
                                                   "Preparing copy image", "Finishing Convert Map Projection."}));
        // TakeOutput hands over the data set, so it is held in a unique_ptr. The contents are
        // checked through a second reader opened on the path, which sees only what reached the
        // disk.
        std::unique_ptr<WvDataSet> output(job.TakeOutput());
        ASSERT_NE(output, nullptr);
        WvDataSetL2 written(WvDataSet::kModeRead, "");
        ASSERT_TRUE(written.OpenDataSet(path.c_str(), 0)) << written.GetLastError().GetString();
        EXPECT_EQ(written.GetProjID(), c.projCode) << "a grid of its own";
        EXPECT_EQ(std::string(written.GetHeaderFile()->description), "converted");
        EXPECT_EQ(written.GetStartX(), ConvertScene::kStartX) << "the scene keeps its place";
        float lon = 0, lat = 0;
        EXPECT_EQ(written.GetPixel2LLDeg(0, 0, lon, lat), 0) << "not the system grid's positions";
        // The same cells file is rewritten for each projection, so it has to be filled just before
        // the script runs.
        const std::string cells = scene.folder / "cells.bin";
        WriteCells(path, cells);
        std::string report;
        EXPECT_EQ(talvtest::RunPython(CONVERT_CHECK, {scene.folder / "report.txt", scene.source, path, cells, c.name,
                                                      std::to_string(refLon), std::to_string(refLat), "40", "30"}),
                  0);
        // Agreement means exit code 0 and an empty report; comparing the text puts the script's
        // findings into the failure message.
        EXPECT_EQ(talvtest::ReadText(scene.folder / "report.txt"), "");
    }
}

TEST(ConvertMapTest, AFailureLeavesNoFileAndSaysWhy)
{
    ConvertScene scene;
    // The parent folders do not exist, so creating the output fails although the source and the
    // parameters are good.
    const std::string path = scene.folder / "no/such/folder/out.he5";
    RecordingOwner owner;
    WvProcConvertMap job(&owner);
    job.SetData({path, scene.Header(), 10, 10, 4, 40.0f, 30.0f, "converted"});
    const StepRun run = RunToExit(job, owner);
    EXPECT_EQ(run.result, RESULT_FAILED);
    EXPECT_TRUE(run.Reported("Can't create dataset.")) << ::testing::PrintToString(run.notices);
    // A failed job has no data set to hand over, so a caller must test for null.
    EXPECT_EQ(job.TakeOutput(), nullptr);
}

}  // namespace
