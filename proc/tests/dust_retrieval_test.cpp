// The dust retrieval on tables whose reflectance is linear in optical
// thickness, so that the planted optical thickness and model are the exact
// answer; the mask stage's counts on a small scene built cell by cell; the
// block means, the FMF of the index mosaics and the block expansion at the
// edges of the window.
#include "WvProc/WvDustCorners.h"
#include "WvProc/WvDustGeometry.h"
#include "WvProc/WvDustLut.h"
#include "WvProc/WvDustMask.h"
#include "WvProc/WvDustRetrieval.h"
#include "WvProc/WvProcL2Dust.h"

#include "DustTables.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kFill = -999.0f;
constexpr double kWavelength[8] = {412, 443, 490, 555, 660, 680, 745, 865};

// Every model has its own spectral slope (Angstrom exponent); at 865 nm
// all agree, so the band-8 optical thickness of any model is the planted one.
double Slope(int band, int model)
{
    const double alpha = -1.0 + 0.1 * model;
    return 0.05 * std::pow(kWavelength[band] / 865.0, -alpha);
}

// Linear in the node indices of the three angles, so trilinear
// interpolation reproduces it exactly.
double Base(int band, double satZenith, double relAzimuth, double solZenith)
{
    return 0.02 + 0.002 * satZenith / 10 + 0.0005 * relAzimuth / 10 + 0.001 * solZenith / 10 + 0.005 * band;
}

class LinearTables : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        std::vector<float> merged, rayleigh;
        for (int m = 0; m < 32; ++m)
            for (int b = 0; b < 8; ++b)
                for (int a = 0; a < 9; ++a)
                    for (int z = 0; z < 8; ++z)
                        for (int r = 0; r < 19; ++r)
                            for (int s = 0; s < 8; ++s)
                                merged.push_back(static_cast<float>(Base(b, 10 * s, 10 * r, 10 * z) +
                                                                    WvDustLut::kTauNode[a] * Slope(b, m)));
        for (int b = 0; b < 8; ++b)
            for (int z = 0; z < 8; ++z)
                for (int r = 0; r < 19; ++r)
                    for (int s = 0; s < 8; ++s)
                        rayleigh.push_back(static_cast<float>(Base(b, 10 * s, 10 * r, 10 * z)));
        ASSERT_TRUE(dust_tables::WriteFloats(Path("merge"), merged));
        ASSERT_TRUE(dust_tables::WriteFloats(Path("ray"), rayleigh));
        ASSERT_TRUE(dust_tables::WriteFloats(Path("trans"), dust_tables::TransmittanceTable()));
        WvDustParam p;
        p.m_strMergedLut = Path("merge").c_str();
        p.m_strRayleighLut = Path("ray").c_str();
        p.m_strTransmittance = Path("trans").c_str();
        ASSERT_TRUE(m_lut.ReadLut(p));
    }

    WvDustLut m_lut;
};

struct Planted {
    float tau;
    int model;
    // What comes out.
    float aot;
    int ssaClass;
    int step;  // in that class
};

struct Cell {
    float solarZenith = 31.0f, scattering = 120.0f, land = 0.0f;
    int fillBand = -1;  // a band left at fill
};

struct Cells {
    explicit Cells(int n)
        : reflectance(n, 1, 8), land(n, 1), solarZenith(n, 1), satelliteZenith(n, 1), relativeAzimuth(n, 1),
          scattering(n, 1)
    {
    }
    void Set(int i, const Planted& p, const Cell& c = {})
    {
        const float tv = 23.0f, phi = 57.0f;
        for (int b = 0; b < 8; ++b)
            reflectance.Set3D(b == c.fillBand ? kFill
                                              : static_cast<float>(Base(b, tv, phi, c.solarZenith) +
                                                                   p.tau * Slope(b, p.model)),
                              i, 0, b);
        land.SetAt(c.land, i);
        solarZenith.SetAt(c.solarZenith, i);
        satelliteZenith.SetAt(tv, i);
        relativeAzimuth.SetAt(phi, i);
        scattering.SetAt(c.scattering, i);
    }
    WvDustCells In() const
    {
        WvDustCells in;
        in.reflectance = &reflectance;
        in.land = &land;
        in.solarZenith = &solarZenith;
        in.satelliteZenith = &satelliteZenith;
        in.relativeAzimuth = &relativeAzimuth;
        in.scattering = &scattering;
        return in;
    }
    WvArrayIDL<float> reflectance, land, solarZenith, satelliteZenith, relativeAzimuth, scattering;
};

// Optical thickness to float rounding of the table and the inversion.
constexpr float kAotTolerance = 1e-4f;

// Cells that agree with one model exactly: the band-8 optical thickness
// and, when a second pass runs, the albedo class and FMF step of that model.
const Planted kPlanted[] = {
    {0.10f, 4, 0.10f, 0, 4},     // thin: class 0 only
    {0.14f, 20, 0.14f, 0, -1},   // at 0.14 the class-2 model is never tried
    {0.16f, 27, 0.16f, 3, 2},    // just above 0.15: the second pass finds it
    {0.80f, 12, 0.80f, 1, 3},
    {2.00f, 20, 2.00f, 2, 3},
    {4.00f, 30, 4.00f, 3, 5},    // above the last node: extrapolated
    {-0.05f, 3, -0.05f, 0, 3},   // below the clear sky of the table: negative
    {1.20f, 5, 1.20f, -1, -1},   // class 0 with a second pass: a class 1..3 model wins (class 0 never does)
};

}  // namespace

TEST_F(LinearTables, RetrievesThePlantedOpticalThicknessAndModel)
{
    const int n = static_cast<int>(std::size(kPlanted));
    Cells cells(n);
    for (int i = 0; i < n; ++i)
        cells.Set(i, kPlanted[i]);
    WvArrayIDL<float> aot, step, ssa;
    ASSERT_TRUE(WvDustRetrieval::Retrieve(m_lut, cells.In(), kFill, &aot, &step, &ssa));
    for (int i = 0; i < n; ++i) {
        const Planted& p = kPlanted[i];
        SCOPED_TRACE(testing::Message() << "tau " << p.tau << " model " << p.model);
        EXPECT_NEAR(aot.GetAt(i), p.aot, kAotTolerance);
        // The first pass always keeps its class-0 step.
        const int step0 = static_cast<int>(step.Get3D(i, 0, 0));
        EXPECT_GE(step0, 0);
        EXPECT_LE(step0, 8);
        if (p.ssaClass == 0) {
            EXPECT_EQ(ssa.GetAt(i), 0.0f);
            if (p.step >= 0) {
                EXPECT_EQ(step0, p.step);
            }
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ(step.Get3D(i, 0, c), kFill) << c;
        } else if (p.ssaClass > 0) {
            EXPECT_EQ(ssa.GetAt(i), static_cast<float>(p.ssaClass));
            EXPECT_EQ(step.Get3D(i, 0, p.ssaClass), static_cast<float>(p.step));
        } else {
            EXPECT_GE(ssa.GetAt(i), 1.0f);
            EXPECT_LE(ssa.GetAt(i), 3.0f);
        }
    }
}

// Cells the retrieval must not touch keep the fill value in every output.
TEST_F(LinearTables, InvalidCellsKeepFill)
{
    Cell cases[6];
    cases[0].solarZenith = 70.0f;
    cases[1].scattering = 40.0f;
    cases[2].land = 1.0f;
    cases[3].fillBand = 2;
    cases[4].solarZenith = std::numeric_limits<float>::quiet_NaN();
    const int n = static_cast<int>(std::size(cases));
    Cells cells(n);
    for (int i = 0; i < n; ++i)
        cells.Set(i, {0.8f, 12, 0, 0, 0}, cases[i]);
    cells.reflectance.Set3D(std::numeric_limits<float>::infinity(), n - 1, 0, 6);
    WvArrayIDL<float> aot, step, ssa;
    ASSERT_TRUE(WvDustRetrieval::Retrieve(m_lut, cells.In(), kFill, &aot, &step, &ssa));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(aot.GetAt(i), kFill) << i;
        EXPECT_EQ(ssa.GetAt(i), kFill) << i;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(step.Get3D(i, 0, c), kFill) << i;
    }
}

// More cells than one batch holds: every cell, in every batch, is retrieved.
TEST_F(LinearTables, RunsInBatches)
{
    const int n = WvDustRetrieval::kBatch + 1234;
    Cells cells(n);
    const Planted p[] = {{0.5f, 14, 0, 0, 0}, {0.1f, 7, 0, 0, 0}, {1.5f, 28, 0, 0, 0}};
    for (int i = 0; i < n; ++i)
        cells.Set(i, p[i % 3]);
    WvArrayIDL<float> aot, step, ssa;
    ASSERT_TRUE(WvDustRetrieval::Retrieve(m_lut, cells.In(), kFill, &aot, &step, &ssa));
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        const Planted& q = p[i % 3];
        const int cls = dust_tables::ModelClass(q.model);
        wrong += std::abs(aot.GetAt(i) - q.tau) > kAotTolerance || ssa.GetAt(i) != static_cast<float>(cls) ||
                 step.Get3D(i, 0, cls) != static_cast<float>(q.model - dust_tables::kClassOffset[cls]);
    }
    EXPECT_EQ(wrong, 0);
}

// A cell comes out the same whatever cells share its batch and chunk (the
// inversion works on several cells at once): each of cells of differing
// angles, retrieved together, against the same cell retrieved alone.
TEST_F(LinearTables, EachCellAsIfRetrievedAlone)
{
    const int n = 27;
    Cells cells(n);
    for (int i = 0; i < n; ++i) {
        Cell c;
        c.solarZenith = 12.0f + 2.1f * static_cast<float>(i);
        cells.Set(i, kPlanted[i % std::size(kPlanted)], c);
        cells.satelliteZenith.SetAt(5.0f + 2.7f * static_cast<float>(i), i);
        cells.relativeAzimuth.SetAt(3.0f + 6.3f * static_cast<float>(i), i);
    }
    WvArrayIDL<float> aot, step, ssa;
    ASSERT_TRUE(WvDustRetrieval::Retrieve(m_lut, cells.In(), kFill, &aot, &step, &ssa));
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int retrieved = 0;
    for (int i = 0; i < n; ++i) {
        Cells one(1);
        for (int b = 0; b < 8; ++b)
            one.reflectance.Set3D(cells.reflectance.Get3D(i, 0, b), 0, 0, b);
        for (auto [from, to] : {std::pair{&cells.land, &one.land}, {&cells.solarZenith, &one.solarZenith},
                                {&cells.satelliteZenith, &one.satelliteZenith},
                                {&cells.relativeAzimuth, &one.relativeAzimuth}, {&cells.scattering, &one.scattering}})
            to->SetAt(from->GetAt(i), 0);
        WvArrayIDL<float> aot1, step1, ssa1;
        ASSERT_TRUE(WvDustRetrieval::Retrieve(m_lut, one.In(), kFill, &aot1, &step1, &ssa1));
        EXPECT_TRUE(same(aot.GetAt(i), aot1.GetAt(0))) << i;
        EXPECT_TRUE(same(ssa.GetAt(i), ssa1.GetAt(0))) << i;
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(same(step.Get3D(i, 0, c), step1.Get3D(0, 0, c))) << i << " " << c;
        retrieved += aot1.GetAt(0) != kFill;
    }
    EXPECT_GT(retrieved, n / 2);
}

// ---- the mask stage on a 12 x 12 scene, geometry everywhere the same ----
//
// Band 8 is bright (0.9, above the heaviest aerosol) in columns 0-5 and
// dark (0.02) in 6-11. Uniformity windows start at columns 0, 2, 4, 6, 8:
// cell column 0 is judged by the window at 2 (bright, uniform), column 1 by
// the one at 4 (across the edge: not uniform), column 2 by the one at 8
// (dark, uniform); cell column 3 and cell row 3 no window reaches, so
// columns and rows 9-11 are not usable. Band 3 is bright in row 0. Of the
// bright (cloud) pixels, rows 1-4 have the spectrum of dust.
TEST_F(LinearTables, MaskCountsCloudsAndDust)
{
    ASSERT_TRUE(dust_tables::WriteDustTables(Path("real")));
    WvDustParam p;
    p.m_strMergedLut = Path("real/LUT_merge.data").c_str();
    p.m_strRayleighLut = Path("real/LUT_ray.data").c_str();
    p.m_strTransmittance = Path("real/trans_ori.data").c_str();
    WvDustLut lut;
    ASSERT_TRUE(lut.ReadLut(p));

    constexpr int w = 12, h = 12;
    WvArrayIDL<float> ts(w, h), tv(w, h), phi(w, h);
    for (int i = 0; i < w * h; ++i) {
        ts.SetAt(30.0f, i);
        tv.SetAt(40.0f, i);
        phi.SetAt(100.0f, i);
    }
    WvArrayIDL<float> slice;
    ASSERT_TRUE(lut.SliceMerged(8, 7, 31, &slice));
    ASSERT_LT(WvDustLut::AtGeometry(slice, 40.0f, 100.0f, 30.0f), 0.9f);  // bright is cloud
    ASSERT_GT(WvDustLut::AtGeometry(slice, 40.0f, 100.0f, 30.0f), 0.02f);

    int unreadable = 0;
    WvArrayIDL<float> bands[9];
    const WvDustMask::BandReader read = [&](int band) -> const WvArrayIDL<float>* {
        if (band == unreadable)
            return nullptr;
        WvArrayIDL<float>* out = &bands[band];
        out->Create2D(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool bright = x < 6, dust = bright && y >= 1 && y <= 4;
                float v = 0.05f;
                if (band == 8)
                    v = bright ? 0.9f : 0.02f;
                else if (band == 3)
                    v = y == 0 ? 0.5f : 0.1f;
                else if (band == 1)
                    v = dust ? 0.2f : 0.6f;
                else if (band == 5)
                    v = dust ? 0.6f : 0.4f;
                out->Set2D(v, x, y);
            }
        }
        return out;
    };
    WvDustMask stage;
    WvArrayIDL<unsigned char> mask;
    ASSERT_TRUE(stage.Make(lut, ts, tv, phi, read, &mask));
    EXPECT_EQ(stage.GetCloudCount(), 3 * 8);  // columns 0-2, rows 1-8
    EXPECT_EQ(stage.GetDustCount(), 3 * 4);   // of those, rows 1-4
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool usable = y >= 1 && y <= 8 && ((x <= 2 && y <= 4) || (x >= 6 && x <= 8));
            EXPECT_EQ(mask.Get2D(x, y), usable ? 1 : 0) << x << "," << y;
        }
    }

    // A band that cannot be read fails the stage; it is never taken as dark.
    for (int band : {8, 3, 1, 5}) {
        unreadable = band;
        EXPECT_FALSE(stage.Make(lut, ts, tv, phi, read, &mask)) << band;
    }
}

// The uniformity test on images whose sides are no multiple of 3 or of 2:
// cells of 3 x 3 pixels, judged by their last window of the windows that
// start every 2 pixels (simulated here window by window, in order, as the
// rule says: the last written stands); pixels of no cell, and bright band-3
// pixels, out. Dark pixels of another value spoil the windows holding them.
TEST_F(LinearTables, MaskJudgesEachCellByItsLastWindow)
{
    const struct {
        int w, h;
    } sizes[] = {{12, 12}, {13, 11}, {14, 10}, {17, 16}, {7, 5}, {3, 3}, {2, 9}};
    for (const auto& size : sizes) {
        const int w = size.w, h = size.h;
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        auto odd = [&](int x, int y) { return (x * 7 + y * 13) % 11 == 0; };
        auto bright = [&](int x, int y) { return (x * 5 + y * 3) % 17 == 4; };
        WvArrayIDL<float> ts(w, h), tv(w, h), phi(w, h);
        for (int i = 0; i < w * h; ++i) {
            ts.SetAt(30.0f, i);
            tv.SetAt(40.0f, i);
            phi.SetAt(100.0f, i);
        }
        WvArrayIDL<float> bands[9];
        const WvDustMask::BandReader read = [&](int band) -> const WvArrayIDL<float>* {
            WvArrayIDL<float>* out = &bands[band];
            if (!out->IsValid()) {
                out->Create2D(w, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        out->Set2D(band == 8 ? (odd(x, y) ? 0.06f : 0.02f) : band == 3 && bright(x, y) ? 0.5f : 0.1f,
                                   x, y);
            }
            return out;
        };
        std::vector<int> uniform((w / 3) * (h / 3), 0);
        for (int y = 0; y <= h - 3; y += 2) {
            for (int x = 0; x <= w - 3; x += 2) {
                bool clean = true;
                for (int k = 0; k < 9; ++k)
                    clean = clean && !odd(x + k % 3, y + k / 3);
                uniform[(y / 3) * (w / 3) + x / 3] = clean;
            }
        }
        WvDustMask stage;
        WvArrayIDL<unsigned char> mask;
        ASSERT_TRUE(stage.Make(m_lut, ts, tv, phi, read, &mask));
        EXPECT_EQ(stage.GetCloudCount(), 0);
        int usable = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inCell = x < 3 * (w / 3) && y < 3 * (h / 3);
                const bool want = inCell && uniform[(y / 3) * (w / 3) + x / 3] && !bright(x, y);
                EXPECT_EQ(mask.Get2D(x, y), want ? 1 : 0) << x << "," << y;
                usable += want;
            }
        }
        if (w >= 12) {
            EXPECT_GT(usable, 0);
        }
    }
}

// The mask on real tables with angles that differ from pixel to pixel (NaN
// and beyond the tables in places) and radiances missing in places (NaN
// reflectance), against the rule worked out here one pixel at a time with
// the corner and transmittance routines: the same mask and counts,
// whatever the stage does with several pixels at once.
TEST(DustMask, PixelByPixelRuleOnVaryingAngles)
{
    talvtest::TempFolder folder;
    ASSERT_TRUE(dust_tables::WriteDustTables(folder / "real"));
    WvDustParam param;
    param.m_strMergedLut = (folder / "real/LUT_merge.data").c_str();
    param.m_strRayleighLut = (folder / "real/LUT_ray.data").c_str();
    param.m_strTransmittance = (folder / "real/trans_ori.data").c_str();
    WvDustLut lut;
    ASSERT_TRUE(lut.ReadLut(param));

    constexpr int w = 61, h = 47;
    WvArrayIDL<float> ts(w, h), tv(w, h), phi(w, h), bands[9];
    for (int b : {1, 3, 5, 8})
        bands[b].Create2D(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Smooth angles leave uniform cells; a corner runs off the tables.
            ts.Set2D(x > 50 && y > 40 ? 75.0f + x : 25.0f + 0.031f * x + 0.017f * y, x, y);
            tv.Set2D(x < 4 && y > 40 ? -3.0f : 35.0f + 0.023f * y, x, y);
            phi.Set2D(y < 3 ? 182.0f + x : 60.0f + 0.05f * x, x, y);
            const bool cloudy = (x / 9 + y / 7) % 2 == 0, dusty = cloudy && (x + y) % 5 < 2;
            bands[8].Set2D(cloudy ? 0.85f + 0.0001f * x : 0.03f + 0.00002f * y + ((x * 7 + y * 13) % 23 == 0 ? 0.05f : 0.0f),
                           x, y);
            bands[3].Set2D((x * 5 + y * 3) % 19 == 4 ? 0.5f : 0.1f, x, y);
            bands[1].Set2D(dusty ? 0.2f : 0.6f, x, y);
            bands[5].Set2D(dusty ? 0.6f : 0.4f + 0.001f * x, x, y);
        }
    }
    for (int p : {5 * w + 7, 20 * w + 33, 33 * w + 12})
        tv.SetAt(std::nanf(""), p);
    phi.SetAt(std::nanf(""), 9 * w + 40);
    ts.SetAt(std::nanf(""), 30 * w + 2);
    // Missing radiances (NaN reflectance) in each band the mask reads: a
    // window is judged on the pixels it has, and the pixel is not usable.
    for (int p : {14 * w + 16, 15 * w + 17, 26 * w + 44, 41 * w + 20, 41 * w + 21, 41 * w + 22})
        bands[8].SetAt(std::nanf(""), p);
    for (int b : {1, 3, 5})
        for (int p : {b * w + 10 * b, 11 * w + 3 * b, 36 * w + 50 - b})
            bands[b].SetAt(std::nanf(""), p);

    const auto surface = [&](int b, int p, const WvDustCorners& corners) {
        return WvDustGeometry::SurfaceReflectance(bands[b == 7 ? 8 : b == 0 ? 1 : 5].GetAt(p),
                                                  corners.At(lut.RayleighSlice(b)), lut.Coupling(b),
                                                  lut.Transmittance(b, ts.GetAt(p)), lut.Transmittance(b, tv.GetAt(p)));
    };
    const auto corners = [&](int p) {
        WvDustCorners c;
        c.Set(tv.GetAt(p), phi.GetAt(p), ts.GetAt(p));
        return c;
    };
    // Windows every 2 pixels, each judging the cell of its first pixel; the last written stands.
    const int cw = w / 3, ch = h / 3;
    std::vector<int> uniform(cw * ch, 0);
    int uniformWithMissing = 0;  // windows judged on fewer than nine pixels
    for (int y = 0; y <= h - 3; y += 2) {
        for (int x = 0; x <= w - 3; x += 2) {
            float v[9], mean = 0.0f, sum = 0.0f;
            int n = 0;
            for (int j = 0; j < 9; ++j) {
                const int p = (y + j / 3) * w + x + j % 3;
                if (std::isnan(bands[8].GetAt(p)))
                    continue;
                v[n] = surface(7, p, corners(p));
                mean += v[n++];
            }
            mean /= static_cast<float>(n);
            for (int j = 0; j < n; ++j)
                sum += (v[j] - mean) * (v[j] - mean);
            uniform[(y / 3) * cw + x / 3] =
                n >= 2 && std::sqrt(sum / static_cast<float>(n - 1)) <= WvDustMask::kUniformity;
            uniformWithMissing += n < 9 && uniform[(y / 3) * cw + x / 3];
        }
    }
    const float* heaviest = lut.MergedSlice(WvDustLut::kTauNodes - 1, 7, WvDustLut::kModels - 1);
    std::vector<unsigned char> want(w * h, 0);
    int clouds = 0, dusts = 0;
    for (int y = 0; y < 3 * ch; ++y) {
        for (int x = 0; x < 3 * cw; ++x) {
            const int p = y * w + x;
            const bool missing = std::isnan(bands[1].GetAt(p)) || std::isnan(bands[3].GetAt(p)) ||
                                 std::isnan(bands[5].GetAt(p)) || std::isnan(bands[8].GetAt(p));
            if (!uniform[(y / 3) * cw + x / 3] || bands[3].GetAt(p) > WvDustMask::kBright || missing)
                continue;
            want[p] = 1;
            const WvDustCorners c = corners(p);
            if (!(bands[8].GetAt(p) > c.At(heaviest)))
                continue;
            ++clouds;
            want[p] = surface(0, p, c) / surface(4, p, c) < WvDustMask::kDustRatio;
            dusts += want[p];
        }
    }
    ASSERT_GT(uniformWithMissing, 0);
    ASSERT_GT(clouds, 50);
    ASSERT_GT(dusts, 10);
    ASSERT_GT(std::count(want.begin(), want.end(), 1) - dusts, 200);

    WvDustMask stage;
    WvArrayIDL<unsigned char> mask;
    ASSERT_TRUE(stage.Make(lut, ts, tv, phi, [&](int band) { return &bands[band]; }, &mask));
    EXPECT_EQ(stage.GetCloudCount(), clouds);
    EXPECT_EQ(stage.GetDustCount(), dusts);
    for (int p = 0; p < w * h; ++p)
        ASSERT_EQ(mask.GetAt(p), want[p]) << p % w << "," << p / w;

    // The bands the mask does not read: a usable pixel missing one leaves it.
    for (int b : {2, 4, 6, 7})
        bands[b].Create2D(w, h);
    const WvArrayIDL<float>* all[8];
    for (int b = 1; b <= 8; ++b)
        all[b - 1] = &bands[b];
    std::vector<int> usable;
    for (int p = 0; p < w * h; ++p)
        if (want[p] == 1)
            usable.push_back(p);
    ASSERT_GT(usable.size(), 40u);
    for (int b : {2, 4, 6, 7}) {
        const int p = usable[static_cast<size_t>(b) * 5];
        bands[b].SetAt(std::nanf(""), p);
        want[p] = 0;
    }
    ASSERT_TRUE(WvDustMask::DropMissing(all, &mask));
    for (int p = 0; p < w * h; ++p)
        ASSERT_EQ(mask.GetAt(p), want[p]) << p % w << "," << p / w;
}

// ---- block means ----

TEST(DustPieces, BlockMeanLeavesOutTheDarkestAndBrightestQuarters)
{
    const struct {
        int block, usable;
        float mean;  // of band 2 (twice the key): fill when the block is skipped
    } cases[] = {
        {12, 49, kFill},          // not more than 50: skipped
        {12, 50, kFill},
        {12, 51, 2 * 24.5f},      // ranks 12..37 of keys 0..50
        {4, 5, kFill},            // not more than 5: skipped
        {4, 6, 2 * 2.0f},         // ranks 1..3 (1.5 -> 1, 4.5 -> 4)
        {16, 89, 2 * 43.5f},      // ranks 22..65 (22.25 -> 22, 66.75 -> 66)
        {1, 1, 0.0f},             // one usable pixel, fewer than 5: its own value
        {1, 0, kFill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << ", " << c.usable << " usable");
        const int size = 12 * c.block;  // one cell across and down
        WvArrayIDL<float> key(size, size), rho(size, size), cells(1, 1, 8);
        WvArrayIDL<unsigned char> mask(size, size);
        for (int i = 0; i < cells.GetCount(); ++i)
            cells.SetAt(kFill, i);
        // Keys 0..usable-1 scattered over the block in an order unlike theirs.
        for (int k = 0; k < c.usable; ++k) {
            const int pos = (k * 37) % (c.block * c.block);
            const int x = pos % c.block, y = pos / c.block;
            mask.Set2D(1, x, y);
            key.Set2D(static_cast<float>(k), x, y);
            rho.Set2D(2.0f * k, x, y);
        }
        WvProcL2Dust::BlockRanks ranks;
        ASSERT_TRUE(WvProcL2Dust::RankBlocks(&key, &mask, 1, 1, c.block, c.block, 0, 0, &ranks));
        ASSERT_TRUE(WvProcL2Dust::MakeRefAll(2, &rho, ranks, &cells));
        EXPECT_FLOAT_EQ(cells.Get3D(0, 0, 1), c.mean);
        EXPECT_EQ(cells.Get3D(0, 0, 0), kFill);  // other bands untouched
    }
}

// A piece away from the image's corner (second across, second down) of
// 2 x 3 cells of 4 x 4 pixels, with equal keys, NaN keys and unusable
// pixels: every band's mean is the float sum, in rank order, of the
// middle half of the usable pixels sorted stably by key, NaNs last.
TEST(DustPieces, BlockMeansOfAPieceFollowAStableRanking)
{
    constexpr int nx = 2, ny = 3, block = 4, posL = 1, posM = 1;
    constexpr int w = 2 * nx * block + 3, h = 2 * ny * block + 1;
    WvArrayIDL<float> key(w, h), cells(nx, ny, 8);
    WvArrayIDL<unsigned char> mask(w, h);
    WvArrayIDL<float> rho[8];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            mask.Set2D((i * 7) % 5 != 0 ? 1 : 0, x, y);  // most pixels usable
            key.Set2D(i % 13 == 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>((i * 31) % 6), x, y);
        }
    }
    mask.Set2D(0, 8, 12);  // cell (0, 0) keeps a few usable pixels only
    for (int b = 0; b < 8; ++b) {
        rho[b].Create2D(w, h);
        for (int i = 0; i < w * h; ++i)
            rho[b].SetAt(0.01f * static_cast<float>((i * (b + 3)) % 97) + 0.001f * b, i);
    }
    for (int y = 12; y < 16; ++y)
        for (int x = 8; x < 12; ++x)
            mask.Set2D(x == 8 || y == 12 ? 1 : 0, x, y);  // 7 usable: more than 5, ranked
    for (int i = 0; i < cells.GetCount(); ++i)
        cells.SetAt(kFill, i);
    WvProcL2Dust::BlockRanks ranks;
    ASSERT_TRUE(WvProcL2Dust::RankBlocks(&key, &mask, nx, ny, block, block, posL, posM, &ranks));
    for (int b = 1; b <= 8; ++b)
        ASSERT_TRUE(WvProcL2Dust::MakeRefAll(b, &rho[b - 1], ranks, &cells));

    int ranked = 0;
    for (int cy = 0; cy < ny; ++cy) {
        for (int cx = 0; cx < nx; ++cx) {
            const int q = posL * block * nx + cx * block, p = posM * block * ny + cy * block;
            std::vector<int> usable;
            for (int y = p; y < p + block; ++y)
                for (int x = q; x < q + block; ++x)
                    if (mask.Get2D(x, y) == 1)
                        usable.push_back(y * w + x);
            std::stable_sort(usable.begin(), usable.end(), [&](int a, int c) {
                const float ka = key.GetAt(a), kc = key.GetAt(c);
                return !std::isnan(ka) && (std::isnan(kc) || ka < kc);
            });
            const int n = static_cast<int>(usable.size());
            for (int b = 0; b < 8; ++b) {
                SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy << " band " << b + 1);
                if (n <= 5) {
                    EXPECT_EQ(cells.Get3D(cx, cy, b), kFill);
                    continue;
                }
                float sum = 0.0f;
                const int lo = n / 4, hi = 3 * n / 4;
                for (int j = lo; j < hi; ++j)
                    sum += rho[b].GetAt(usable[j]);
                EXPECT_EQ(cells.Get3D(cx, cy, b), sum / static_cast<float>(hi - lo));
            }
            ranked += n > 5;
        }
    }
    EXPECT_EQ(ranked, nx * ny);

    // Ranks of a block larger than any mode's are refused.
    EXPECT_FALSE(WvProcL2Dust::RankBlocks(&key, &mask, 1, 1, 17, 17, 0, 0, &ranks));
}

// The ranking of every block size, on keys with many ties, both zeros,
// negatives, infinities and NaNs, is the stable sort of its usable pixels.
TEST(DustPieces, RankingIsTheStableSortOfEveryBlock)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 0.25f, -0.25f, 1e-30f, -1e-30f, inf, -inf, nan, 0.125f, 3.0f};
    for (int block : {1, 4, 8, 12, 16}) {
        SCOPED_TRACE(testing::Message() << "block " << block);
        constexpr int nx = 3, ny = 2;
        const int w = nx * block + 1, h = ny * block + 2;
        WvArrayIDL<float> key(w, h);
        WvArrayIDL<unsigned char> mask(w, h);
        for (int i = 0; i < w * h; ++i) {
            mask.SetAt(i % 7 == 3 ? 0 : 1, i);
            key.SetAt(values[(i * 5 + i / 3) % std::size(values)], i);
        }
        WvProcL2Dust::BlockRanks ranks;
        ASSERT_TRUE(WvProcL2Dust::RankBlocks(&key, &mask, nx, ny, block, block, 0, 0, &ranks));
        for (int c = 0; c < nx * ny; ++c) {
            const int q = (c % nx) * block, p = (c / nx) * block;
            std::vector<int> usable;  // places in the block, row order
            for (int y = p; y < p + block; ++y)
                for (int x = q; x < q + block; ++x)
                    if (mask.Get2D(x, y) == 1)
                        usable.push_back((y - p) * block + (x - q));
            const auto keyOf = [&](int place) { return key.Get2D(q + place % block, p + place / block); };
            std::stable_sort(usable.begin(), usable.end(), [&](int a, int b) {
                const float ka = keyOf(a), kb = keyOf(b);
                return !std::isnan(ka) && (std::isnan(kb) || ka < kb);
            });
            ASSERT_EQ(ranks.count[c], usable.size()) << c;
            const unsigned char* order = ranks.order.get() + static_cast<size_t>(c) * block * block;
            for (size_t j = 0; j < usable.size(); ++j)
                ASSERT_EQ(order[j], usable[j]) << c << " " << j;
        }
    }
}

TEST(DustPieces, FineModeFractionOfTheIndexMosaics)
{
    const struct {
        float ssaClass, step[4], fmf;
    } cases[] = {
        {kFill, {3, 3, 3, 3}, kFill},
        {std::numeric_limits<float>::quiet_NaN(), {3, 3, 3, 3}, kFill},
        {0, {0, kFill, kFill, kFill}, 0.15f},
        {0, {8, kFill, kFill, kFill}, 0.95f},
        {1, {2, 7, kFill, kFill}, 0.95f},
        {2, {2, 1, 0, kFill}, 0.25f},
        {3, {2, 1, 0, 6}, 0.95f},
        {3, {2, 1, 0, 7}, kFill},   // class 3 has no step 7
        {3, {2, 1, 0, kFill}, kFill},
    };
    const int n = static_cast<int>(std::size(cases));
    // A mosaic of n x 2 cells, the cases in the second row.
    WvArrayIDL<float> index(n, 2, 4), ssa(n, 2), fmf;
    for (int i = 0; i < n; ++i) {
        ssa.Set2D(kFill, i, 0);
        ssa.Set2D(cases[i].ssaClass, i, 1);
        for (int c = 0; c < 4; ++c)
            index.Set3D(cases[i].step[c], i, 1, c);
    }
    ASSERT_TRUE(WvProcL2Dust::MakeFMFFromIndex(n, &index, &ssa, &fmf, kFill));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(fmf.Get2D(i, 0), kFill);
        EXPECT_FLOAT_EQ(fmf.Get2D(i, 1), cases[i].fmf) << i;
    }
}

// ---- expansion: every pixel either the value of its cell or fill ----

TEST(DustPieces, ExpansionFillsWhatTheMosaicDoesNotCover)
{
    const struct {
        const char* what;
        int mosaicW, mosaicH, w, h, block;
        int coveredW, coveredH;  // pixels that get a cell's value
    } cases[] = {
        {"exact fit", 10, 10, 120, 120, 12, 120, 120},
        {"partial block at the right and bottom", 10, 10, 125, 130, 12, 120, 120},
        {"mosaic narrower than the window's cells", 30, 30, 124, 126, 4, 120, 120},
        {"only the rows short", 31, 30, 124, 126, 4, 124, 120},
        {"block 1", 120, 120, 124, 120, 1, 120, 120},
        {"block 16: seven cells of ten", 10, 10, 120, 120, 16, 112, 112},
        {"block 4 on the full grid", 1389, 1419, 5567, 5685, 4, 5556, 5676},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WvArrayIDL<float> mosaic(c.mosaicW, c.mosaicH), image(c.w, c.h);
        for (int i = 0; i < mosaic.GetCount(); ++i)
            mosaic.SetAt(static_cast<float>(i % 97) * 0.01f, i);
        ASSERT_TRUE(WvProcL2Dust::ExpandByBlock(&mosaic, &image, c.w / c.block, c.h / c.block, c.block, c.block, kFill));
        int wrong = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const float want = x < c.coveredW && y < c.coveredH ? mosaic.Get2D(x / c.block, y / c.block) : kFill;
                wrong += image.Get2D(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DustPieces, ModeNamesAndBlocks)
{
    const struct {
        int mode;
        const char* name;
        int block;
    } cases[] = {{0, "1X1", 1}, {1, "4X4", 4}, {2, "8X8", 8}, {3, "12X12", 12}, {4, "16X16", 16}, {5, "", 12}, {-1, "", 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(WvProcL2Dust::GetProcessModeName(c.mode).GetString()), c.name) << c.mode;
        EXPECT_EQ(WvProcL2Dust::GetBlockSize(c.mode), c.block) << c.mode;
    }
}
