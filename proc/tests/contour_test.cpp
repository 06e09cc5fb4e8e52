// Contour tracing: segments of a cone's level lie on its circle, the end
// points equal contourpy's marching-squares vertices on a Gaussian field,
// the case rules (saddles, NaN corners, a corner on the level), labels
// keeping apart across levels, the grid subsampling and the job, with the
// mask of a real product file.
#include "WvProc/WvDataContour.h"
#include "WvProc/WvProcContour.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Field {
    int w, h;
    std::vector<float> z;
};

// A cone: the distance from (cx, cy), in grid cells.
Field Cone(int w, int h, double cx, double cy)
{
    Field f{w, h, std::vector<float>(static_cast<size_t>(w) * h)};
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            f.z[static_cast<size_t>(j) * w + i] = static_cast<float>(std::hypot(i - cx, j - cy));
    return f;
}

std::vector<float> Points(WvVertex& v)
{
    std::vector<float> p;
    for (int k = 0; k < v.GetCount(); ++k) {
        p.push_back(v.GetX(k));
        p.push_back(v.GetY(k));
    }
    return p;
}

WvDataContour Traced(const Field& f, float level, unsigned char* labels = nullptr, int gridCoordinates = 1)
{
    WvContourStyle style(level, 0x00ff00, 0, "lvl");
    WvDataContour contour(&style);
    EXPECT_EQ(contour.Calculate(f.w, f.h, f.z.data(), labels, gridCoordinates), 1);
    return contour;
}

}  // namespace

TEST(Contour, ConeLevelsLieOnTheirCircles)
{
    const double cx = 50.3, cy = 49.6;
    const Field f = Cone(101, 101, cx, cy);
    for (float r : {7.25f, 30.5f, 45.1f}) {
        SCOPED_TRACE(r);
        WvDataContour c = Traced(f, r);
        EXPECT_EQ(c.GetStyle()->m_fLevel, r);
        EXPECT_EQ(std::string(c.GetStyle()->m_strText), "lvl");
        WvVertex& line = *c.GetLine();
        ASSERT_EQ(line.GetCount() % 2, 0);
        ASSERT_GT(line.GetCount(), 0);
        double length = 0;
        for (int k = 0; k < line.GetCount(); k += 2) {
            for (int e = k; e < k + 2; ++e) {
                // On a cell edge, and on the circle within a small fraction of a cell.
                const float x = line.GetX(e), y = line.GetY(e);
                EXPECT_TRUE(x == std::floor(x) || y == std::floor(y));
                EXPECT_NEAR(std::hypot(x - cx, y - cy), r, 0.02);
            }
            length += std::hypot(line.GetX(k + 1) - line.GetX(k), line.GetY(k + 1) - line.GetY(k));
        }
        // Chords of a circle: just under its circumference.
        EXPECT_LT(length, 2 * M_PI * r);
        EXPECT_GT(length, 2 * M_PI * r * 0.995);
    }

    // Normalised coordinates: the same points scaled onto -1 .. 1.
    WvDataContour grid = Traced(f, 30.5f), normal = Traced(f, 30.5f, nullptr, 0);
    ASSERT_EQ(grid.GetLine()->GetCount(), normal.GetLine()->GetCount());
    for (int k = 0; k < grid.GetLine()->GetCount(); ++k) {
        EXPECT_NEAR(normal.GetLine()->GetX(k), -1 + grid.GetLine()->GetX(k) / 50, 1e-5);
        EXPECT_NEAR(normal.GetLine()->GetY(k), -1 + grid.GetLine()->GetY(k) / 50, 1e-5);
    }
    normal.GetLine()->SetRatio(100, 10);
    EXPECT_EQ(normal.GetLine()->GetPoint(0).x, static_cast<int>(normal.GetLine()->GetX(0) * 100));
    EXPECT_EQ(normal.GetLine()->GetPoint(0).y, static_cast<int>(normal.GetLine()->GetY(0) * 10));
}

TEST(Contour, VerticesEqualContourpy)
{
    // Two Gaussian hills, so that some cells are saddles.
    Field f{80, 60, std::vector<float>(80 * 60)};
    for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i)
            f.z[j * f.w + i] = static_cast<float>(std::exp(-(std::pow(i - 30.2, 2) + std::pow(j - 28.7, 2)) / 150.0) +
                                                  0.8 * std::exp(-(std::pow(i - 52.6, 2) + std::pow(j - 31.1, 2)) / 90.0));
    talvtest::TempFolder folder;
    std::ofstream(folder.File("z.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(f.z.data()), f.z.size() * sizeof(float));
    const char* script = R"(import sys
import numpy as np
import contourpy
out, path, w, h, level = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
z = np.fromfile(path, dtype=np.float32).astype(np.float64).reshape(h, w)
lines = contourpy.contour_generator(z=z, name='serial', corner_mask=False).lines(level)
with open(out, 'w') as f:
    for line in lines:
        for x, y in line:
            f.write('%.9f %.9f\n' % (x, y))
)";
    for (float level : {0.3f, 0.55f, 0.72f}) {
        SCOPED_TRACE(level);
        std::string text;
        ASSERT_EQ(talvtest::RunPythonText(folder, script,
                                          {folder.File("z.raw"), std::to_string(f.w), std::to_string(f.h),
                                           std::to_string(level)},
                                          &text),
                  0);
        std::vector<std::pair<double, double>> reference;
        std::istringstream in(text);
        for (double x, y; in >> x >> y;)
            reference.emplace_back(x, y);
        ASSERT_FALSE(reference.empty());

        WvDataContour c = Traced(f, level);
        std::vector<std::pair<double, double>> ours;
        for (int k = 0; k < c.GetLine()->GetCount(); ++k)
            ours.emplace_back(c.GetLine()->GetX(k), c.GetLine()->GetY(k));
        auto nearest = [](const std::vector<std::pair<double, double>>& set, std::pair<double, double> p) {
            double best = 1e9;
            for (const auto& q : set)
                best = std::min(best, std::hypot(q.first - p.first, q.second - p.second));
            return best;
        };
        for (const auto& p : ours)
            ASSERT_LT(nearest(reference, p), 1e-4) << p.first << "," << p.second;
        for (const auto& p : reference)
            ASSERT_LT(nearest(ours, p), 1e-4) << p.first << "," << p.second;
    }
}

TEST(Contour, CellCases)
{
    auto trace = [](std::vector<float> z, int w, int h, float level) {
        Field f{w, h, std::move(z)};
        return Points(*Traced(f, level).GetLine());
    };
    // 3 x 4 values: 6 cells, too few to trace; 4 x 4: traced.
    EXPECT_TRUE(trace(std::vector<float>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}, 3, 4, 0.5f).empty());
    EXPECT_EQ(trace(std::vector<float>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, 4, 4, 0.5f),
              (std::vector<float>{0.5f, 0, 0.5f, 1, 0.5f, 1, 0.5f, 2, 0.5f, 2, 0.5f, 3}));

    // A NaN corner gives nothing: the first column's top two cells go.
    {
        std::vector<float> z{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
        z[4] = NAN;
        EXPECT_EQ(trace(z, 4, 4, 0.5f), (std::vector<float>{0.5f, 2, 0.5f, 3}));
    }

    // The top-left cell of a 4 x 4 grid whose other values lie far above the
    // level; the first segments are that cell's (cells are visited column by
    // column).
    auto cell = [&](float a, float b, float c, float d, float level, size_t floats) {
        std::vector<float> z(16, 10.0f);
        z[0] = a, z[1] = b, z[4] = c, z[5] = d;
        std::vector<float> p = trace(z, 4, 4, level);
        p.resize(std::min(p.size(), floats));
        return p;
    };
    // Only a below: top to left.
    EXPECT_EQ(cell(0, 2, 2, 2, 1, 4), (std::vector<float>{0.5f, 0, 0, 0.5f}));
    // b on the level counts as not below it: still top to left, through b.
    EXPECT_EQ(cell(0, 1, 2, 2, 1, 4), (std::vector<float>{1, 0, 0, 0.5f}));
    // Saddles: b and c below (case 6); the mean decides which corners join.
    //   mean above the level: a and d join, b and c are cut off (T-R, L-B).
    EXPECT_EQ(cell(4, 0, 0, 4, 1.5f, 8), (std::vector<float>{0.625f, 0, 1, 0.375f, 0, 0.625f, 0.375f, 1}));
    //   mean below: b and c join, a and d are cut off (T-L, R-B).
    EXPECT_EQ(cell(2, 0, 0, 2, 1.5f, 8), (std::vector<float>{0.25f, 0, 0, 0.25f, 1, 0.75f, 0.75f, 1}));
    //   a and d below (case 9) with the mean below: a and d join (T-R, L-B).
    EXPECT_EQ(cell(0, 4, 4, 0, 2.5f, 8), (std::vector<float>{0.625f, 0, 1, 0.375f, 0, 0.625f, 0.375f, 1}));
}

TEST(Contour, LabelsKeepApartAcrossLevels)
{
    const Field f = Cone(300, 240, 150.2, 119.7);
    std::vector<unsigned char> mask(f.z.size(), 0);
    const int bw = (f.w - 2) / 100 + 1, bh = (f.h - 2) / 20 + 1, mw = (f.w - 2) / 8 + 1, mh = (f.h - 2) / 8 + 1;
    std::vector<std::pair<int, int>> placed;
    for (float r : {20.5f, 40.5f, 60.5f, 80.5f, 100.5f}) {
        WvDataContour c = Traced(f, r, mask.data());
        WvVertex& labels = *c.GetLabel();
        EXPECT_GE(labels.GetCount(), 1);
        for (int k = 0; k < labels.GetCount(); ++k) {
            const int i = static_cast<int>(labels.GetX(k)), j = static_cast<int>(labels.GetY(k));
            EXPECT_GE(i, bw);
            EXPECT_LT(i, f.w - bw);
            EXPECT_GE(j, bh);
            EXPECT_LT(j, f.h - bh);
            // On the level: a corner of a crossing cell.
            EXPECT_NEAR(std::hypot(i - 150.2, j - 119.7), r, 1.5);
            // Outside the margin of every label placed before it.
            for (const auto& [pi, pj] : placed) {
                const bool apart = i < pi - bw / 2 - mw || i > pi - bw / 2 + mw + bw - 1 || j < pj - bh / 2 - mh ||
                                   j > pj - bh / 2 + mh + bh - 1;
                EXPECT_TRUE(apart) << i << "," << j << " near " << pi << "," << pj;
            }
            placed.emplace_back(i, j);
        }
    }
    EXPECT_GE(placed.size(), 5u);

    // (W - 1)(H - 1)/4 of 100 or less: no labels.
    const Field small = Cone(21, 21, 10.2, 10.3);
    std::vector<unsigned char> smallMask(small.z.size(), 0);
    EXPECT_EQ(Traced(small, 5.5f, smallMask.data()).GetLabel()->GetCount(), 0);
}

TEST(Contour, GridTakesTheTopLeftPixelOfEachBlock)
{
    std::vector<float> image(20 * 13);
    for (size_t k = 0; k < image.size(); ++k)
        image[k] = static_cast<float>(k);
    std::vector<unsigned char> mask(image.size(), 0);
    mask[4 * 20 + 8] = 3;   // bit 0: masked
    mask[8 * 20 + 12] = 2;  // bit 0 clear: not masked
    WvProcContour job(nullptr, nullptr);
    job.SetGridParm({20, 13, -999.0f, "", "", image.data(), 2.4f, 2.4f, 0.5f, 0.5f});
    ASSERT_EQ(job.MakeGrid(mask.data()), 1);
    EXPECT_EQ(job.GetGridSizeX(), 2.0f);  // 2.4 / 0.5 gives 4 whole pixels
    EXPECT_EQ(job.GetGridSizeY(), 2.0f);
    ASSERT_EQ(job.GetCountX(), 5);
    ASSERT_EQ(job.GetCountY(), 3);
    const float* grid = job.GetGrid();
    EXPECT_EQ(grid[0], 0);
    EXPECT_EQ(grid[1], 4);
    EXPECT_EQ(grid[5], 80);
    EXPECT_EQ(grid[1 * 5 + 2], -999.0f);
    EXPECT_EQ(grid[2 * 5 + 3], 8 * 20 + 12);

    job.SetGridParm({20, 13, -999.0f, "", "", image.data(), 0.4f, 2.4f, 0.5f, 0.5f});
    EXPECT_EQ(job.MakeGrid(nullptr), 0);  // less than a pixel
    job.SetGridParm({20, 13, -999.0f, "", "", nullptr, 2.4f, 2.4f, 0.5f, 0.5f});
    EXPECT_EQ(job.MakeGrid(nullptr), 0);
}

TEST(Contour, JobTracesEveryLevel)
{
    // A cone over a 400 x 400 image, subsampled every 4 pixels.
    std::vector<float> image(400 * 400);
    for (int j = 0; j < 400; ++j)
        for (int i = 0; i < 400; ++i)
            image[j * 400 + i] = static_cast<float>(std::hypot(i - 201.0, j - 198.0));
    WvContourStyle near(60.5f), far(120.5f);
    WvDataContour first(&near), second(&far);
    CTypedPtrList<CPtrList, WvDataContour*> levels;
    levels.AddTail(&first);
    levels.AddTail(&second);

    RecordingOwner owner;
    WvProcContour job(&owner, &levels);
    // A product that does not open: the grid is made without a mask.
    talvtest::TempFolder folder;
    job.SetGridParm({400, 400, -999.0f, "missing.he5", folder.Path().c_str(), image.data(), 2.4f, 2.4f, 0.5f, 0.5f});
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{
                                   {2, 12, "[Compute Contoure Data]: 50.00%... Running"},
                                   {2, 12, "[Compute Contoure Data]: 100.00%... Running"},
                                   {0, 1, "[Compute Contoure Data]: Products Generated"},
                               }));
    EXPECT_EQ(job.GetCountX(), 100);
    for (WvDataContour* level : {&first, &second}) {
        WvVertex& line = *level->GetLine();
        ASSERT_GT(line.GetCount(), 0);
        for (int k = 0; k < line.GetCount(); ++k)
            EXPECT_NEAR(std::hypot(line.GetX(k) * 4 - 201.0, line.GetY(k) * 4 - 198.0), level->GetStyle()->m_fLevel,
                        0.1);
        EXPECT_GE(level->GetLabel()->GetCount(), 1);
    }

    RecordingOwner failing;
    WvProcContour noData(&failing, &levels);
    noData.SetGridParm({400, 400, -999.0f, "", "", nullptr, 2.4f, 2.4f, 0.5f, 0.5f});
    noData.Start();
    ASSERT_TRUE(failing.WaitForExit());
    EXPECT_EQ(failing.Notices().back(), (Notice{0, -1, "[Compute Contoure Data]: None Products Generated"}));
}

TEST(Contour, JobTakesTheMaskOfTheProduct)
{
    // A level-2 product over the image whose mask covers the left quarter
    // (bit 0) and marks the rest with other bits only.
    const int w = 200, h = 120;
    std::vector<unsigned char> mask(static_cast<size_t>(w) * h, 4);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w / 4; ++i)
            mask[j * w + i] = 1 | 8;
    talvtest::TempFolder folder;
    {
        WvDataSetL2 product(WvDataSet::kModeCreate, "");
        const int ids[1] = {WvProductId::L2A_MASK};
        void* const buffers[1] = {mask.data()};
        const CTime time = talvtest::Utc(2020, 6, 1, 3, 0, 0);
        ASSERT_EQ(product.CreateBlank(folder.File("mask.he5").c_str(), w, h, SUBTYPE_L2A, 1, ids, buffers, time, time,
                                      time),
                  1)
            << product.GetLastError().GetString();
        ASSERT_EQ(product.CloseFile(), 1);
    }
    std::vector<float> image(mask.size());
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            image[j * w + i] = static_cast<float>(i);
    WvContourStyle style(120.5f);
    WvDataContour level(&style);
    CTypedPtrList<CPtrList, WvDataContour*> levels;
    levels.AddTail(&level);

    RecordingOwner owner;
    WvProcContour job(&owner, &levels);
    job.SetGridParm({w, h, -999.0f, "mask.he5", folder.Path().c_str(), image.data(), 2.0f, 2.0f, 0.5f, 0.5f});
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    EXPECT_EQ(owner.Notices().back(), (Notice{0, 1, "[Compute Contoure Data]: Products Generated"}));
    ASSERT_EQ(job.GetCountX(), 50);
    ASSERT_EQ(job.GetCountY(), 30);
    for (int j = 0; j < 30; ++j) {
        for (int i = 0; i < 50; ++i) {
            const float cell = job.GetGrid()[j * 50 + i];
            if (4 * i < w / 4)
                ASSERT_EQ(cell, -999.0f) << i << "," << j;
            else
                ASSERT_EQ(cell, 4.0f * i) << i << "," << j;
        }
    }
    // The level line x = 120.5 (grid column 30.125), and the mask's edge.
    WvVertex& line = *level.GetLine();
    ASSERT_GT(line.GetCount(), 0);
    for (int k = 0; k < line.GetCount(); ++k) {
        const float x = line.GetX(k);
        EXPECT_TRUE(std::fabs(x - 30.125f) < 1e-4 || (x > 12 && x < 13)) << x;
    }
}
