// The Rayleigh and aerosol tables: interpolation exact on tables linear in
// their axes, geometries outside the grid kept inside it, the model choice
// of the near-infrared ratio, and table files that are missing or short.
#include "WvProc/WvProcL2GenACAerosol.h"
#include "WvProc/cL2Gen_Rayleigh.h"
#include "TalvTest/TestSupport.h"

#include "CorrectionTables.h"
#include "TalvTest/RecordingOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace ct = correction_tables;

namespace {

// Checks the Rayleigh and aerosol table classes against table files written on the spot from known
// functions. Linear is the main one: multilinear interpolation reproduces it up to rounding, so
// the expected value at any geometry is the function itself. The Rayleigh tests load one table and
// ask for reflectances. The aerosol tests set a root folder, add models, which reads their files,
// and then query the model choice, the conversions and the reflectance. Files must therefore be
// complete before a model is added, and models are numbered in the order they are added.
double Linear(int band, double mu0, double mu, double phi) { return 0.5 * band + 2.0 * mu0 - 3.0 * mu + 0.01 * phi; }

TEST(RayleighTable, InterpolatesTablesLinearInTheirAxesExactly)
{
    talvtest::TempFolder dir;
    ASSERT_TRUE(ct::WriteTable(dir.File("LUT_Ray.lut"), Linear));
    cL2Gen_Rayleigh table;
    ASSERT_TRUE(table.SetRayleighReflectanceLUTPath(dir.File("LUT_Ray.lut").c_str()));
    // Nodes, last node layers and halfway points.
    EXPECT_FLOAT_EQ(table.GetReflectance(3, 0.3f, 0.5f, 40.0f), Linear(3, 0.3f, 0.5f, 40.0f));
    // The far corner of the grid, where no next node exists on three axes: 3.5 + 2.0 - 3.0 + 1.8 =
    // 4.3.
    EXPECT_FLOAT_EQ(table.GetReflectance(7, 1.0f, 1.0f, 180.0f), Linear(7, 1.0f, 1.0f, 180.0f));
    EXPECT_NEAR(table.GetReflectance(0, 0.95f, 0.5f, 0.0f), Linear(0, 0.95f, 0.5f, 0.0f), 1e-5);
    // The fixed seed repeats the same geometries on each run. Cosines start at 0.1, the first
    // node, so this loop interpolates and does not extrapolate.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> cosine(0.1f, 1.0f), azimuth(0.0f, 180.0f);
    for (int n = 0; n < 200; ++n) {
        const int band = n % 8;
        const float mu0 = cosine(random), mu = cosine(random), phi = azimuth(random);
        EXPECT_NEAR(table.GetReflectance(band, mu0, mu, phi), Linear(band, mu0, mu, phi), 2e-5)
            << mu0 << " " << mu << " " << phi;
    }
}

TEST(RayleighTable, KeepsEveryGeometryInsideTheTable)
{
    talvtest::TempFolder dir;
    ASSERT_TRUE(ct::WriteTable(dir.File("LUT_Ray.lut"), Linear));
    cL2Gen_Rayleigh table;
    ASSERT_TRUE(table.SetRayleighReflectanceLUTPath(dir.File("LUT_Ray.lut").c_str()));
    // Pairs the geometry asked for with the one whose Linear value must come back; where the two
    // agree, the table is expected to use the input unchanged.
    struct Case {
        float mu0, mu, phi;   // asked
        float mu0In, muIn, phiIn;  // the geometry inside the table
    };
    // Folding takes whole turns off and mirrors what is above 180: 725 - 720 = 5 and 360 - 350 =
    // 10. A cosine of 0.05 keeps its value because extending a linear table is exact, here 1.0 +
    // 0.1 - 1.5 + 0.4 = 0. Cosines are held between 0 and 1, and NaN counts as 0.
    const Case cases[] = {
        {0.5f, 0.5f, 200.0f, 0.5f, 0.5f, 160.0f},   // |az difference| above 180 folds
        {0.5f, 0.5f, 350.0f, 0.5f, 0.5f, 10.0f},
        {0.5f, 0.5f, -30.0f, 0.5f, 0.5f, 30.0f},
        {0.5f, 0.5f, 725.0f, 0.5f, 0.5f, 5.0f},
        {0.05f, 0.5f, 40.0f, 0.05f, 0.5f, 40.0f},   // below the first node: extrapolated
        {0.5f, 0.02f, 40.0f, 0.5f, 0.02f, 40.0f},
        {0.0f, 0.5f, 40.0f, 0.0f, 0.5f, 40.0f},
        {0.5f, -0.2f, 40.0f, 0.5f, 0.0f, 40.0f},    // 0 or below holds at 0
        {1.3f, 0.5f, 40.0f, 1.0f, 0.5f, 40.0f},
        {NAN, 0.5f, NAN, 0.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(table.GetReflectance(2, c.mu0, c.mu, c.phi), Linear(2, c.mu0In, c.muIn, c.phiIn), 1e-5)
            << c.mu0 << " " << c.mu << " " << c.phi;
}

// A cosine between 0 and the first node extrapolates along the line through
// the first two nodes, on the correction's own table and in the aerosol
// tables that share its grid.
TEST(RayleighTable, ExtrapolatesCosinesBelowTheFirstNode)
{
    talvtest::TempFolder dir;
    ASSERT_TRUE(ct::WriteTable(dir.File("LUT_Ray.lut"), ct::RayleighReflectance));
    cL2Gen_Rayleigh table;
    ASSERT_TRUE(table.SetRayleighReflectanceLUTPath(dir.File("LUT_Ray.lut").c_str()));
    // Rounds to float first, as the table file holds floats, then goes on in double so that the
    // expected weights add no further rounding.
    const auto node = [](int band, double mu0, double mu) {
        return static_cast<double>(static_cast<float>(ct::RayleighReflectance(band, mu0, mu, 40.0)));
    };
    // mu0 = 0.05: weight -0.5 of the node 0.2.
    const double solar = 1.5 * node(0, 0.1, 0.5) - 0.5 * node(0, 0.2, 0.5);
    // Pins the expected number itself, so a change in RayleighReflectance shows up here and not as
    // a failure of the lookup.
    EXPECT_NEAR(solar, 2.2286, 1e-4);
    EXPECT_NEAR(table.GetReflectance(0, 0.05f, 0.5f, 40.0f), solar, 1e-5);
    // mu = 0.07: weight -0.3 of the node 0.2.
    const double view = 1.3 * node(5, 0.6, 0.1) - 0.3 * node(5, 0.6, 0.2);
    EXPECT_NEAR(table.GetReflectance(5, 0.6f, 0.07f, 40.0f), view, 1e-5);

    WvProcL2GenACAerosol aerosol;
    const std::string root = dir.Path() + "/Aerosol/";
    ASSERT_TRUE(ct::WriteAerosolModel(root, "LIN", 1.0));
    // The model folder is written first so that its other files exist; then its epsilon table is
    // replaced by the Rayleigh one. Both classes now read the same numbers, and the same expected
    // values apply. This has to happen before the model is added.
    std::filesystem::copy_file(dir.File("LUT_Ray.lut"), root + "LIN/Aerosol_Epsilon_Coef_LUT_NEW_LIN.lut",
                               std::filesystem::copy_options::overwrite_existing);
    aerosol.SetRootDirectory(root.c_str());
    ASSERT_TRUE(aerosol.AddAerosolModel("LIN"));
    EXPECT_NEAR(aerosol.GetEpsilon(0, 0, 0.05f, 0.5f, 40.0f), solar, 1e-5);
    EXPECT_NEAR(aerosol.GetEpsilon(0, 5, 0.6f, 0.07f, 40.0f), view, 1e-5);
}

TEST(RayleighTable, AllBandsAtOnceMatchOneBandAtATime)
{
    talvtest::TempFolder dir;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(0.0, 0.3);
    // The function ignores its arguments, so neighbouring nodes are unrelated and a wrong index
    // cannot pass unnoticed. Which node got which number is known only from the file, hence the
    // read-back below.
    ASSERT_TRUE(ct::WriteTable(dir.File("LUT_Ray.lut"), [&](int, double, double, double) { return value(random); }));
    cL2Gen_Rayleigh table;
    ASSERT_TRUE(table.SetRayleighReflectanceLUTPath(dir.File("LUT_Ray.lut").c_str()));
    std::ifstream in(dir.File("LUT_Ray.lut"), std::ios::binary);
    std::vector<float> stored(ct::kTableSize);
    in.read(reinterpret_cast<char*>(stored.data()), 4 * ct::kTableSize);  // little-endian host

    // Reaches beyond the table on purpose: cosines below 0.1 and above 1, azimuths of more than a
    // full turn either way. Both functions must treat these alike, to the last bit.
    std::uniform_real_distribution<float> cosine(0.0f, 1.1f), azimuth(-400.0f, 400.0f);
    for (int n = 0; n < 300; ++n) {
        float mu0 = cosine(random), mu = cosine(random), phi = azimuth(random);
        // Cycles through four corners twice: n = 0 gives mu 0.5 and phi 180, n = 1 mu 1 and 180, n
        // = 2 mu 0.5 and 40, n = 3 mu 1 and 40.
        if (n < 8)  // nodes of the last layers, reached from the cell below
            mu0 = 1.0f, mu = n % 2 ? 1.0f : 0.5f, phi = n % 4 < 2 ? 180.0f : 40.0f;
        float all[8];
        table.GetReflectances(mu0, mu, phi, all);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(all[b], table.GetReflectance(b, mu0, mu, phi)) << b << " " << mu0 << " " << mu << " " << phi;
        if (n < 8) {
            // Node numbers: cosines run from 0.1 in steps of 0.1, so 1.0 is 9 and 0.5 is 4;
            // azimuths run from 0 in steps of 10, so 180 is 18. In the file the band varies
            // fastest, then azimuth, mu and mu0: band 7 at the far corner is 7 + 8 * (18 + 19 *
            // 99) = 15199, the last value.
            const int j = mu == 1.0f ? 9 : 4, k = phi == 180.0f ? 18 : 4;
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(all[b], stored[b + 8 * (k + 19 * (j + 10 * 9))]) << b << " " << mu << " " << phi;
        }
    }
}

TEST(RayleighTable, ShortFileLoadsWithZerosMissingFileFails)
{
    talvtest::TempFolder dir;
    // Writes 15000 of the 15200 values. The load still succeeds, the first node reads 1 and the
    // far corner, index 15199, reads 0.
    ASSERT_TRUE(ct::WriteTable(dir.File("short.lut"), [](int, double, double, double) { return 1.0; }, 15000));
    cL2Gen_Rayleigh table;
    ASSERT_TRUE(table.SetRayleighReflectanceLUTPath(dir.File("short.lut").c_str()));
    EXPECT_FLOAT_EQ(table.GetReflectance(0, 0.1f, 0.1f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(table.GetReflectance(7, 1.0f, 1.0f, 180.0f), 0.0f);  // among the last 200 values

    // A fresh object, because table is already loaded and could not show that a failed load leaves
    // IsLoaded false.
    cL2Gen_Rayleigh missing;
    EXPECT_FALSE(missing.SetRayleighReflectanceLUTPath(dir.File("none.lut").c_str()));
    EXPECT_FALSE(missing.IsLoaded());
}

class AerosolTables : public ::testing::Test {
protected:
    // Writes the three models but loads none, so that a test can alter or remove files before
    // adding the models it needs.
    void SetUp() override
    {
        root = dir.Path() + "/Aerosol/";
        for (int m = 0; m < 3; ++m)
            ASSERT_TRUE(ct::WriteAerosolModel(root, ct::kAerosolModels[m], ct::kAerosolAngstrom[m]));
        aerosol.SetRootDirectory(root.c_str());
    }
    // Adds the models in the order of kAerosolModels, which makes a model's number in aerosol
    // equal to the index Epsilon expects.
    bool LoadAll()
    {
        for (const char* name : ct::kAerosolModels)
            if (!aerosol.AddAerosolModel(name))
                return false;
        return true;
    }
    // The epsilon the tables were planted with: wavelength over 865 nm, to the power of minus the
    // model's exponent. It is 1 at 865 nm for every model; an exponent of 1 would give 865 / 745,
    // about 1.161, at 745 nm.
    static float Epsilon(int model, int band)
    {
        static const double wl[8] = {412, 443, 490, 555, 660, 680, 745, 865};
        return static_cast<float>(std::pow(wl[band] / 865.0, -ct::kAerosolAngstrom[model]));
    }

    talvtest::TempFolder dir;
    std::string root;
    WvProcL2GenACAerosol aerosol;
};

TEST_F(AerosolTables, ChoosesTheModelsThatBracketTheNearInfraredRatio)
{
    ASSERT_TRUE(LoadAll());
    ASSERT_EQ(aerosol.GetModelCount(), 3);
    float out[8];
    const float mu0 = 0.7f, mu = 0.6f, phi = 120.0f;
    // Ratio halfway between the first two models' epsilon at 745 nm.
    const float rho8 = 0.01f;
    // The choice works on the ratio of the two near-infrared inputs, so multiplying by rho8 here
    // makes that ratio equal to mid. At 865 nm both epsilons are 1, and the result there is rho8
    // itself, 0.01.
    const float mid = 0.5f * (Epsilon(0, 6) + Epsilon(1, 6));
    ASSERT_TRUE(aerosol.GetAerosolReflectance(mid * rho8, rho8, mu0, mu, phi, out));
    EXPECT_EQ(aerosol.GetLowerModel(), 0);
    EXPECT_EQ(aerosol.GetUpperModel(), 1);
    EXPECT_NEAR(aerosol.GetUpperWeight(), 0.5f, 1e-4);
    for (int b = 0; b < 8; ++b)
        EXPECT_NEAR(out[b], rho8 * 0.5f * (Epsilon(0, b) + Epsilon(1, b)), 1e-6) << b;

    // Exactly the middle model's epsilon: the pair (first, middle), weight 1.
    aerosol.SelectModels(Epsilon(1, 6) * rho8, rho8, mu0, mu, phi);
    EXPECT_EQ(aerosol.GetLowerModel(), 0);
    EXPECT_EQ(aerosol.GetUpperModel(), 1);
    EXPECT_NEAR(aerosol.GetUpperWeight(), 1.0f, 1e-4);

    // Beyond the last and below the first model.
    aerosol.SelectModels(2.0f * rho8, rho8, mu0, mu, phi);
    EXPECT_EQ(aerosol.GetLowerModel(), 2);
    EXPECT_EQ(aerosol.GetUpperWeight(), 1.0f);
    aerosol.SelectModels(0.5f * rho8, rho8, mu0, mu, phi);
    EXPECT_EQ(aerosol.GetUpperModel(), 0);
    EXPECT_EQ(aerosol.GetUpperWeight(), 0.0f);

    // No aerosol at 865 nm: model 0 alone, nothing anywhere.
    ASSERT_TRUE(aerosol.GetAerosolReflectance(0.01f, 0.0f, mu0, mu, phi, out));
    EXPECT_EQ(aerosol.GetLowerModel(), 0);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST_F(AerosolTables, OneModelAlwaysCarriesTheWholeWeight)
{
    // The only model loaded, so it is number 0 inside aerosol, while the helper knows it by its
    // place 2 in the list. The ratio of 3 matches no epsilon and must not matter.
    ASSERT_TRUE(aerosol.AddAerosolModel("AR02"));
    float out[8];
    ASSERT_TRUE(aerosol.GetAerosolReflectance(0.03f, 0.01f, 0.5f, 0.5f, 0.0f, out));
    EXPECT_EQ(aerosol.GetUpperWeight(), 1.0f);
    EXPECT_NEAR(out[0], 0.01f * Epsilon(2, 0), 1e-6);
}

TEST_F(AerosolTables, PolynomialAndEpsilonInterpolateExactlyOnLinearTables)
{
    // c0 linear in the geometry, c1 constant: P(x) = c0 x + c1 x^2.
    const std::string dirModel = root + "LIN";
    ASSERT_TRUE(ct::WriteAerosolModel(root, "LIN", 1.0));
    // The four planes: c0 = Linear, c1 = 2, c2 = c3 = 0.
    ASSERT_TRUE(ct::WriteTable(dirModel + "/c0.lut", Linear));
    // Layout of a coefficient file: four whole tables one after another, c0 to c3. The rest of the
    // model keeps what WriteAerosolModel wrote.
    std::ofstream out(dirModel + "/Aerosol_MS_to_SS_Coef_LUT_LIN.lut", std::ios::binary | std::ios::trunc);
    std::ifstream c0(dirModel + "/c0.lut", std::ios::binary);
    out << c0.rdbuf();
    const float two = 2.0f, zero = 0.0f;
    for (int n = 0; n < ct::kTableSize; ++n)
        out.write(reinterpret_cast<const char*>(&two), 4);  // little-endian host
    for (int n = 0; n < 2 * ct::kTableSize; ++n)
        out.write(reinterpret_cast<const char*>(&zero), 4);
    // Closed before the model is added, since data still in the stream's buffer would be missing
    // from the file that is read.
    out.close();
    std::filesystem::copy_file(dirModel + "/c0.lut", dirModel + "/Aerosol_Epsilon_Coef_LUT_NEW_LIN.lut",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(aerosol.AddAerosolModel("LIN"));
    const float x = 0.02f, mu0 = 0.55f, mu = 0.83f, phi = 77.0f;
    // With these numbers c0 is 2.5 + 1.1 - 2.49 + 0.77 = 1.88, so the result is 1.88 * 0.02 + 2 *
    // 0.0004 = 0.0384.
    EXPECT_NEAR(aerosol.ConvertMSToSS(0, x, 5, mu0, mu, phi), Linear(5, mu0, mu, phi) * x + 2 * x * x, 1e-6);
    EXPECT_NEAR(aerosol.GetEpsilon(0, 4, mu0, mu, phi), Linear(4, mu0, mu, phi), 2e-5);
    // A negative reflectance gives 0; the polynomial alone would return a negative number here.
    EXPECT_EQ(aerosol.ConvertMSToSS(0, -0.01f, 5, mu0, mu, phi), 0.0f);
    EXPECT_NEAR(aerosol.ConvertSSToMS(0, x, 5, mu0, mu, phi), x, 1e-7);  // identity planes
}

// Random tables, far from linear: the pixel path (the choice, one band or
// all) gives exactly what the general lookups compose, however the
// geometry changes from call to call.
TEST_F(AerosolTables, PixelPathMatchesTheGeneralLookups)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> small(-0.3f, 0.3f), spread(0.9f, 1.1f);
    const auto writePlanes = [](const std::string& path, const std::vector<float>& values) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(values.data()), 4 * values.size());  // little-endian host
        return static_cast<bool>(out);
    };
    for (int m = 0; m < 3; ++m) {
        const std::string name = ct::kAerosolModels[m];
        const std::string model = root + name + "/";
        for (const char* stem : {"Aerosol_SS_to_MS_Coef_LUT_", "Aerosol_MS_to_SS_Coef_LUT_"}) {
            std::vector<float> planes(4 * ct::kTableSize);
            for (int i = 0; i < ct::kTableSize; ++i) {
                planes[i] = spread(random);
                // Higher coefficients grow tenfold per power, up to 3, 30 and 300, so that the
                // higher terms still show at reflectances of a few hundredths, while c0 stays near
                // 1.
                for (int c = 1; c < 4; ++c)
                    planes[c * ct::kTableSize + i] = small(random) * static_cast<float>(std::pow(10.0, c));
            }
            ASSERT_TRUE(writePlanes(model + stem + name + ".lut", planes));
        }
        std::vector<float> epsilon(ct::kTableSize);
        // The band varies fastest in the file, so i % 8 is the band whose epsilon is disturbed by
        // up to ten percent.
        for (int i = 0; i < ct::kTableSize; ++i)
            epsilon[i] = Epsilon(m, i % 8) * spread(random);
        ASSERT_TRUE(writePlanes(model + "Aerosol_Epsilon_Coef_LUT_NEW_" + name + ".lut", epsilon));
    }
    ASSERT_TRUE(LoadAll());

    std::uniform_real_distribution<float> cosine(0.15f, 1.0f), azimuth(0.0f, 180.0f), rho(-0.002f, 0.03f);
    for (int n = 0; n < 400; ++n) {
        const float mu0 = cosine(random), mu = cosine(random), phi = azimuth(random);
        // Dividing by 0.3 brings the draw to between -1 and 1, so rho7 / rho8 lies between 0.6 and
        // 1.4 and the choice can fall between models or beyond either end.
        const float rho8 = rho(random), rho7 = rho8 * (1.0f + 0.4f * small(random) / 0.3f);
        float expected[8] = {};
        aerosol.SelectModels(rho7, rho8, mu0, mu, phi);
        // Read right after SelectModels, because the choice is state of the object and a later
        // call with other inputs may replace it.
        const int models[2] = {aerosol.GetLowerModel(), aerosol.GetUpperModel()};
        const float weights[2] = {1.0f - aerosol.GetUpperWeight(), aerosol.GetUpperWeight()};
        float part[2][8];
        for (int k = 0; k < 2; ++k) {
            // The general path for one model: the 865 nm reflectance goes to single scattering,
            // epsilon carries it to band b, and the second polynomial returns it to multiple
            // scattering. Band 7 skips the round trip and takes rho8 directly, as two random
            // polynomials would not undo each other.
            const float s8 = aerosol.ConvertMSToSS(models[k], rho8, 7, mu0, mu, phi);
            for (int b = 0; b < 7; ++b)
                part[k][b] = weights[k] * aerosol.ConvertSSToMS(
                                              models[k], aerosol.GetEpsilon(models[k], b, mu0, mu, phi) * s8, b, mu0,
                                              mu, phi);
            part[k][7] = weights[k] * rho8;
        }
        for (int b = 0; b < 8; ++b)
            expected[b] = part[0][b] + part[1][b];

        float all[8];
        ASSERT_TRUE(aerosol.GetAerosolReflectance(rho7, rho8, mu0, mu, phi, all));
        for (int b = 0; b < 8; ++b) {
            // Exact equality, so the expected values are built in float and in this order of
            // operations; regrouping a product or the sum could change the last bit.
            EXPECT_EQ(all[b], expected[b]) << n << " band " << b;
            EXPECT_EQ(aerosol.GetAerosolReflectance(b, rho7, rho8, mu0, mu, phi), expected[b]) << n << " band " << b;
        }
    }
}

TEST_F(AerosolTables, MissingOrShortFileFailsTheModel)
{
    // Takes away one file of an otherwise complete model. AR00, added first, shows that a failed
    // model is not counted and does not disturb one already loaded.
    std::filesystem::remove(root + "AR02/Aerosol_W0_LUT_AR02.lut");
    ASSERT_TRUE(aerosol.AddAerosolModel("AR00"));
    EXPECT_FALSE(aerosol.AddAerosolModel("AR02"));
    EXPECT_EQ(aerosol.GetModelCount(), 1);

    // Leaves 15000 floats, 200 too few. Unlike the Rayleigh table, which loads with zeros, an
    // aerosol model with a short file is refused.
    std::filesystem::resize_file(root + "AR01/Aerosol_Epsilon_Coef_LUT_NEW_AR01.lut", 4 * 15000);
    EXPECT_FALSE(aerosol.AddAerosolModel("AR01"));
    EXPECT_EQ(aerosol.GetModelCount(), 1);
}

}  // namespace
