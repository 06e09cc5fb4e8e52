// The per-pixel default correction on small blocks: the calendar and
// near-infrared model, the cloud mask with its neighbours, and water-leaving
// reflectance of the synthetic observation model within a stated tolerance.
#include "WvProc/cWvProcL2ABR_DefaultAC.h"
#include "TalvTest/TestSupport.h"

#include "CorrectionTables.h"
#include "TalvTest/RecordingOwner.h"
#include "SyntheticScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

using AC = cWvProcL2ABR_DefaultAC;
constexpr float kFill = -999.9f;

TEST(DefaultCorrection, CalendarAndNearInfraredModel)
{
    EXPECT_EQ(AC::DayOfYear(2008, 2, 29), 60);
    EXPECT_EQ(AC::DayOfYear(2008, 3, 1), 61);
    EXPECT_EQ(AC::DayOfYear(2007, 3, 1), 60);
    EXPECT_EQ(AC::DayOfYear(2000, 12, 31), 366);
    EXPECT_EQ(AC::DayOfYear(1900, 3, 1), 60);
    // Perihelion early in January (r = 0.98329 AU), aphelion early in July.
    EXPECT_NEAR(AC::EarthSunFactor(3), 1.0 / (0.98329 * 0.98329), 2e-4);
    EXPECT_NEAR(AC::EarthSunFactor(185), 1.0 / (1.01671 * 1.01671), 2e-4);

    auto a = [](double x) { return (1.8142 * x * x + 0.179441 * x) / 1.5; };
    auto b = [](double x) {
        return (-8696.96 * std::pow(x, 4) + 1800.29 * std::pow(x, 3) - 112.121 * x * x + 3.03445 * x - 0.0269746) / 1.45;
    };
    EXPECT_NEAR(AC::NearInfraredModel(0.01f), a(0.01), 1e-6);
    EXPECT_NEAR(AC::NearInfraredModel(0.1f), 0.4 * a(0.1) + 0.6 * b(0.1), 1e-5);
    EXPECT_NEAR(AC::NearInfraredModel(0.2f), b(0.2), 1e-3);
}

// A block of w x h pixels over the model's geometry, all water unless changed.
class Block {
public:
    Block(int w, int h) : w(w), h(h), n(w * h), radiance(8 * n), mask(n), mu0(n), mu(n), phi(n), out(8 * n)
    {
        geometry = {35.0, 150.0, 40.0, 300.0};
        for (int p = 0; p < n; ++p) {
            mu0[p] = static_cast<float>(std::cos(geometry.solarZenith * M_PI / 180));
            mu[p] = static_cast<float>(std::cos(geometry.viewZenith * M_PI / 180));
            phi[p] = static_cast<float>(std::fabs(geometry.viewAzimuth - geometry.solarAzimuth));  // above 180
        }
        SetSurface(-1, water);
    }
    // Plants the surface at pixel p (all pixels for -1).
    void SetSurface(int p, const synthetic::Surface& s)
    {
        synthetic::Band bands[8];
        synthetic::Observe(s, geometry, AC::EarthSunFactor(AC::DayOfYear(2007, 10, 18)), bands);
        for (int q = (p < 0 ? 0 : p); q < (p < 0 ? n : p + 1); ++q)
            for (int b = 0; b < 8; ++b)
                radiance[b * n + q] = static_cast<float>(bands[b].radiance);
        for (int b = 0; b < 8; ++b)
            truth[b] = bands[b].rrs;
    }
    bool Run(const std::string& lutRoot)
    {
        AC ac;
        return Run(ac, lutRoot);
    }
    // With the correction of a scene, which keeps what it loaded.
    bool Run(AC& ac, const std::string& lutRoot)
    {
        ac.SetBlock(w, h, 0.0f, kFill, 2007, 10, 18, 3, 0, 0, "", lutRoot.c_str(), radiance.data(), mask.data(),
                    mu0.data(), mu.data(), phi.data(), out.data());
        return ac.Run();
    }

    int w, h, n;
    synthetic::Geometry geometry;
    synthetic::Surface water{false, false, 0, 0.3, 0.02};
    double truth[8] = {};
    std::vector<float> radiance;
    std::vector<unsigned char> mask;
    std::vector<float> mu0, mu, phi, out;
};

class DefaultCorrectionRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(correction_tables::WriteCorrectionTables(root)); }
    talvtest::TempFolder dir;
    std::string root = dir.Path() + "/dozi1/";
};

TEST_F(DefaultCorrectionRun, RetrievesThePlantedWaterReflectance)
{
    Block block(5, 4);
    ASSERT_TRUE(block.Run(root));
    for (int p = 0; p < block.n; ++p) {
        ASSERT_EQ(block.mask[p], 0) << p;
        // Ozone and the aerosol part of the transmittance are not in the
        // correction's model: a few 1e-4 sr-1 in the blue.
        for (int b = 0; b < 6; ++b)
            EXPECT_NEAR(block.out[b * block.n + p], block.truth[b], 6e-4) << "band " << b;
    }
}

TEST_F(DefaultCorrectionRun, MarksCloudsWithTheirNeighboursAndKeepsFlags)
{
    Block block(6, 5);
    const int cloud = 2 * 6 + 3;  // row 2, column 3
    synthetic::Surface bright = block.water;
    bright.cloud = true;
    bright.cloudReflectance = 0.5;
    block.SetSurface(cloud, bright);
    block.mask[0] = 2;                    // land, dark at 412 nm: stays land
    block.mask[6 * 5 - 1] = 4;            // an unknown flag is dropped
    block.mask[6 * 4] = 128;              // carried through
    block.mu0[5] = 0.25f;                 // sun lower than 73 degrees
    ASSERT_TRUE(block.Run(root));
    for (int q : {cloud, cloud - 1, cloud + 1, cloud - 6, cloud + 6})
        EXPECT_EQ(block.mask[q] & 1, 1) << q;
    EXPECT_EQ(block.mask[cloud - 2], 0);
    EXPECT_EQ(block.mask[0], 2);
    EXPECT_EQ(block.mask[1], 2);          // land marks its neighbours
    EXPECT_EQ(block.mask[6 * 5 - 1], 0);
    EXPECT_EQ(block.mask[6 * 4], 128 | 2);
    EXPECT_EQ(block.mask[5] & 1, 1);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(block.out[b * block.n + cloud], kFill);
        EXPECT_EQ(block.out[b * block.n + 5], kFill);
        EXPECT_NE(block.out[b * block.n + 6 * 5 - 1], kFill);
    }
}

// A bright or land pixel marks the cross around it as far as the block
// reaches: at a row's end the cross does not wrap into the next row, at
// the first and last rows it stops.
TEST_F(DefaultCorrectionRun, CrossOfMarksStopsAtTheBlockEdges)
{
    constexpr int w = 6, h = 5;
    const struct {
        int row, column;
        bool land;
    } cases[] = {{1, 5, false}, {2, 0, false}, {0, 2, false}, {4, 5, false}, {0, 0, false},
                 {3, 5, true},  {2, 0, true},  {4, 3, true},  {0, 5, true}};
    for (const auto& c : cases) {
        Block block(w, h);
        const int at = c.row * w + c.column;
        if (c.land) {
            block.mask[at] = 2;
        } else {
            synthetic::Surface bright = block.water;
            bright.cloud = true;
            bright.cloudReflectance = 0.5;
            block.SetSurface(at, bright);
        }
        ASSERT_TRUE(block.Run(root));
        const unsigned char bit = c.land ? 2 : 1;
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                const bool inCross = std::abs(r - c.row) + std::abs(x - c.column) <= 1;
                EXPECT_EQ((block.mask[r * w + x] & bit) != 0, inCross)
                    << (c.land ? "land" : "cloud") << " at " << c.row << "," << c.column << ": pixel " << r << ","
                    << x;
            }
    }
}

// A pixel missing the radiance of any band cannot be corrected: it is
// rejected with bit 0 alone (its neighbours untouched, its land and carried
// flags kept) and gets fill in every band; the rest of the block is
// corrected as if the pixel were whole.
TEST_F(DefaultCorrectionRun, MissingRadianceInAnyBandRejectsThePixel)
{
    constexpr int w = 5, h = 4, at = 2 * w + 2;
    const struct {
        unsigned char mask;  // the pixel's mask byte before the correction
        unsigned char after;
    } flags[] = {{0, 1}, {2, 2 | 1}, {128, 128 | 1}};
    for (const auto& f : flags) {
        Block whole(w, h);
        whole.mask[at] = f.mask;
        ASSERT_TRUE(whole.Run(root));
        for (int band = 0; band < 8; ++band) {
            SCOPED_TRACE("band " + std::to_string(band) + ", mask " + std::to_string(f.mask));
            Block block(w, h);
            block.mask[at] = f.mask;
            block.radiance[band * block.n + at] = 0.0f;  // the level-1B fill
            ASSERT_TRUE(block.Run(root));
            EXPECT_EQ(block.mask[at], f.after);
            for (int p = 0; p < block.n; ++p) {
                if (p != at) {
                    EXPECT_EQ(block.mask[p], whole.mask[p]) << p;
                }
                for (int b = 0; b < 8; ++b)
                    EXPECT_EQ(block.out[b * block.n + p], p == at ? kFill : whole.out[b * block.n + p])
                        << p << " band " << b;
            }
        }
    }
}

TEST_F(DefaultCorrectionRun, MissingTablesFailTheBlock)
{
    Block block(3, 3);
    std::filesystem::remove(root + "Rayleigh/LUT_Ray.lut");
    EXPECT_FALSE(block.Run(root));
    ASSERT_TRUE(correction_tables::WriteCorrectionTables(root));
    std::filesystem::remove(root + "Aerosol/AR01/Aerosol_phase_LUT_AR01.lut");
    EXPECT_FALSE(block.Run(root));
}

// The blocks of a scene share the tables: loaded once, on a thread of
// their own while the first block is read, and not again for the later
// blocks (a scene of the full grid has a dozen), whose results are those
// of a correction that loads them anew.
TEST_F(DefaultCorrectionRun, BlocksOfASceneLoadTheTablesOnce)
{
    Block fresh(5, 4), first(5, 4), later(5, 4);
    ASSERT_TRUE(fresh.Run(root));
    AC scene;
    std::thread loading([&] { EXPECT_TRUE(scene.LoadTables(root)); });
    loading.join();
    ASSERT_TRUE(first.Run(scene, root));
    std::filesystem::remove_all(root + "Rayleigh");
    std::filesystem::remove_all(root + "Aerosol");
    ASSERT_TRUE(later.Run(scene, root));
    EXPECT_EQ(later.out, fresh.out);
    EXPECT_EQ(later.mask, fresh.mask);
    EXPECT_EQ(first.out, fresh.out);
    // Tables of another root are that root's.
    EXPECT_FALSE(later.Run(scene, dir.Path() + "/elsewhere/"));
}

// The pixel loops run on every processor the process may use: a block
// corrected on one processor and on all of them comes out the same to the
// bit (clouds with their neighbours, land, low sun and a spread of
// geometries over many chunks of work).
TEST_F(DefaultCorrectionRun, OneProcessorOrAllGiveTheSameBlock)
{
    Block one(257, 120);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(0.98f, 1.02f), unit(0.0f, 1.0f);
    synthetic::Surface bright = one.water;
    bright.cloud = true;
    bright.cloudReflectance = 0.6;
    for (int p = 0; p < one.n; ++p) {
        // Near the geometry the radiance was made for, the azimuth folded
        // or turned.
        one.mu0[p] *= jitter(random);
        one.mu[p] *= jitter(random);
        one.phi[p] = (p % 3 == 0 ? -one.phi[p] : p % 3 == 1 ? 360.0f - one.phi[p] : one.phi[p]) * jitter(random);
        const float u = unit(random);
        if (u < 0.02f)
            one.SetSurface(p, bright);
        else if (u < 0.06f)
            one.mask[p] = 2;
        else if (u < 0.07f)
            one.mask[p] = 128;
    }
    Block all = one;

    cpu_set_t allowed, single;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    CPU_ZERO(&single);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &single);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
    const bool ranOnOne = one.Run(root);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    ASSERT_TRUE(ranOnOne);
    ASSERT_TRUE(all.Run(root));

    EXPECT_EQ(all.mask, one.mask);
    ASSERT_EQ(all.out.size(), one.out.size());
    EXPECT_EQ(std::memcmp(all.out.data(), one.out.data(), 4 * all.out.size()), 0);
    const auto water = std::count(one.mask.begin(), one.mask.end(), 0);
    EXPECT_GT(water, one.n / 2);
    EXPECT_LT(water, one.n);
}

}  // namespace
