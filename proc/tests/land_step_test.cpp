// The land vegetation step: its per-pixel rules against the published NDVI
// and EVI formulas, and the step on a small set of real files (water, cloud,
// land under cloud, missing radiance and factor, a corrected radiance below
// zero) with the products read back by h5dump.
#include "WvProc/WvLandPixel.h"
#include "WvProc/WvProcL2Land.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmF0.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wvproc::land;

// Marks a pixel without a value in factors, reflectances and indices. Radiances use 0 for this
// instead.
constexpr float kFill = -999.0f;

// The published indices, written out apart from the step's rules.
double PublishedNdvi(double red, double nir) { return (nir - red) / (nir + red); }
// The coefficients are written as numbers and not taken from kEvi, so that a mix-up of their order
// in the rule or in kEvi shows as a difference.
double PublishedEvi(double blue, double red, double nir)
{
    return 2.5 * (nir - red) / (nir + 6.0 * red - 7.5 * blue + 1.0);
}

// The order is G, C1, C2, L: the gain, the factors of red and blue, and the constant in the
// denominator.
const EviCoefficients kEvi{2.5, 6.0, 7.5, 1.0};

TEST(LandPixel, IndicesFollowThePublishedFormulasAndFillWhatTheyCannotServe)
{
    // Dense vegetation gives an NDVI of 0.37 / 0.43 = 0.860 and an EVI of 2.5 * 0.37 / 1.43 =
    // 0.647. The two fail independently: NIR = -red leaves the EVI a denominator of 1.5, and the
    // zero EVI denominator leaves the NDVI a sum of 1.5. The values of that last case are exact in
    // binary, so the zero is exact too.
    const struct {
        const char* what;
        float blue, red, nir;
        bool ndviFill, eviFill;
    } cases[] = {
        {"dense vegetation", 0.02f, 0.03f, 0.40f, false, false},
        {"sparse vegetation", 0.05f, 0.08f, 0.15f, false, false},
        {"bare soil, red above NIR", 0.10f, 0.25f, 0.20f, false, false},
        {"equal red and NIR", 0.04f, 0.1f, 0.1f, false, false},
        {"red fill", 0.02f, kFill, 0.40f, true, true},
        {"NIR fill", 0.02f, 0.03f, kFill, true, true},
        {"blue fill only", kFill, 0.03f, 0.40f, false, true},
        {"NIR = -red: zero sum", 0.0f, 0.1f, -0.1f, true, false},
        // nir + 6 red - 7.5 blue + 1 = 0
        {"zero EVI denominator", 0.5f, 0.25f, 1.25f, false, true},
    };
    for (const auto& c : cases) {
        const float ndvi = Ndvi(c.red, c.nir, kFill);
        const float evi = Evi(kEvi, c.blue, c.red, c.nir, kFill);
        if (c.ndviFill)
            EXPECT_EQ(ndvi, kFill) << c.what;
        else
            EXPECT_NEAR(ndvi, PublishedNdvi(c.red, c.nir), 1e-6) << c.what;
        if (c.eviFill)
            EXPECT_EQ(evi, kFill) << c.what;
        else
            EXPECT_NEAR(evi, PublishedEvi(c.blue, c.red, c.nir), 1e-6 * std::fabs(PublishedEvi(c.blue, c.red, c.nir)))
                << c.what;
    }
    // Equal reflectances are a valid result of exactly zero and must not be mistaken for fill.
    EXPECT_EQ(Ndvi(0.1f, 0.1f, kFill), 0.0f);
}

TEST(LandPixel, ReflectanceServesOnlyClearLand)
{
    // The fields are alpha, beta, td and F0. The correction takes alpha * L + beta off the
    // radiance L.
    const LandBand band{-0.0151, 0.5758, 1.0, 1508.3f};  // band 6 defaults
    // For a radiance of 30 the correction is -0.453 + 0.5758 = 0.1228, which leaves 29.8772 and,
    // divided by 1508.3, a reflectance of about 0.0198.
    const float lw = static_cast<float>(30.0 - (-0.0151 * 30.0 + 0.5758));
    // Only mask value 2 is served; 3 is land as well but under cloud. The corrected radiance
    // reaches zero at 0.5758 / 1.0151, about 0.567, and a radiance of 0.3 gives -0.271. Both end
    // as fill, so a served reflectance is above zero.
    const struct {
        const char* what;
        unsigned char mask;
        float radiance, bf;
        float expected;  // kFill: must be fill
    } cases[] = {
        {"land", 2, 30.0f, 1.0f, lw / 1508.3f},
        {"land, factor 1.1", 2, 30.0f, 1.1f, lw * 1.1f / 1508.3f},
        {"water", 0, 30.0f, 1.0f, kFill},
        {"cloud", 1, 30.0f, 1.0f, kFill},
        {"land under cloud", 3, 30.0f, 1.0f, kFill},
        {"radiance at its fill", 2, 0.0f, 1.0f, kFill},
        {"factor at its fill", 2, 30.0f, kFill, kFill},
        {"corrected radiance zero", 2, static_cast<float>(0.5758 / 1.0151), 1.0f, kFill},
        {"corrected radiance below zero", 2, 0.3f, 1.0f, kFill},
    };
    for (const auto& c : cases) {
        // The argument 0.0f is the fill value of the radiance and kFill that of the factor and the
        // result.
        const float rrs = LandReflectance(band, c.mask, c.radiance, c.bf, 0.0f, kFill);
        if (c.expected == kFill)
            EXPECT_EQ(rrs, kFill) << c.what;
        else
            EXPECT_NEAR(rrs, c.expected, 1e-6f * c.expected) << c.what;
    }
    // A zero td is refused by the step; the rule alone gives no number, hence fill.
    EXPECT_EQ(LandReflectance({0.0, 1.0, 0.0, 1.0f}, 2, -5.0f, 1.0f, 0.0f, kFill), kFill);
}

// A 4 x 3 window: bands 2, 6 and 8 of the level-1B file, the mask and the
// factors below, each pixel one case.
class LandStep : public talvtest::TempFolderTest {
protected:
    // Pixels are numbered row by row, so pixel 6 is row 1, column 2, both counted from zero.
    static constexpr int kW = 4, kH = 3, kN = kW * kH;
    // Radiances in W m-2 um-1 sr-1 (0: no data) of bands 2, 6 and 8.
    const float l2[kN] = {60, 50, 60, 60, 60, 0, 3, 60, 60, 60, 60, 60};
    // Pixel 1 is bright in red and dark in NIR, which gives a negative NDVI.
    const float l6[kN] = {30, 60, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
    // The 19.466 of pixel 8 is chosen to match red: (1.001 * 19.466 - 0.3185) / 967.6 is about
    // 0.0198, the same reflectance that 30 gives in band 6.
    const float l8[kN] = {90, 25, 90, 90, 90, 90, 90, 90, 19.466f, 90, 0, 90};
    const unsigned char mask[kN] = {2, 2, 0, 1, 3, 2, 2, 2, 2, 2, 2, 0};
    // Shared by bands 2 and 6. Band 8 differs only at pixel 7, where its factor alone is missing.
    const float bf[kN] = {1, 1.05f, 1, 1, 1, 1, 1, 1, 1, 0.9f, 1, 1};
    const float bf8[kN] = {1, 1.05f, 1, 1, 1, 1, 1, kFill, 1, 0.9f, 1, 1};  // band 8's own

    std::string File(const char* level) { return Path(std::string("ARDE_VEXA_") + level + "_GA_20071018030000.he5"); }

    void SetUp() override
    {
        WvDataSetL1B l1b(1);
        l1b.SetFileName(File("L1B").c_str());
        const int bands[] = {0, 1, 2, 3, 4, 5, 6, 7};
        ASSERT_TRUE(l1b.CreateDataSet(SUBTYPE_L1B, 8, bands, 2300, 2900, kW, kH, nullptr, nullptr, nullptr));
        for (int b = 0; b < 8; ++b) {
            // The index b counts from zero, so 1 is band 2 and 5 is band 6. The bands that the
            // step is not tested on simply repeat the radiances of band 8.
            const float* l = b == 1 ? l2 : b == 5 ? l6 : l8;
            std::vector<uint32_t> counts(kN);
            // The file stores counts of 1e-5 radiance units, so 30 becomes 3000000. Rounding
            // matters because a float such as 19.466 may lie just below its decimal value and
            // would lose a count if cut off. A radiance of 0 stays 0 and so remains no data.
            for (int p = 0; p < kN; ++p)
                counts[p] = static_cast<uint32_t>(std::lround(l[p] * 1e5));
            ASSERT_TRUE(l1b.WriteProduct(b, nullptr, nullptr, counts.data()));
        }
        ASSERT_TRUE(l1b.CloseFile());
        // The index products are only declared here; their values are left for the step to write.
        // The mask is the one product filled in beforehand.
        MakeL2A({WvProductId::L2A_LAND_NDVI, WvProductId::L2A_LAND_EVI, WvProductId::L2A_MASK});
        WvDataSetL2 l2p(1, "");
        l2p.SetFileName(File("L2P").c_str());
        // Products 9 and 13 carry the factors of bands 2 and 6, and 15 those of band 8. Product 24
        // is declared but gets no values.
        const int ids[] = {9, 13, 15, 24};
        ASSERT_TRUE(l2p.CreateDataSet(SUBTYPE_L2P, 4, ids, 2300, 2900, kW, kH, nullptr, nullptr, nullptr));
        for (int id : {9, 13})
            ASSERT_TRUE(l2p.WriteProductFile(id, nullptr, nullptr, const_cast<float*>(bf), ""));
        ASSERT_TRUE(l2p.WriteProductFile(15, nullptr, nullptr, const_cast<float*>(bf8), ""));
        ASSERT_TRUE(l2p.CloseFile());
    }

    // The list must contain L2A_MASK, because the mask is written whatever else is asked for.
    void MakeL2A(const std::vector<int>& ids)
    {
        // The file of SetUp is removed first, so a test can replace it by one with another set of
        // products.
        std::remove(File("L2A").c_str());
        WvDataSetL2 l2a(1, "");
        l2a.SetFileName(File("L2A").c_str());
        ASSERT_TRUE(l2a.CreateDataSet(SUBTYPE_L2A, static_cast<int>(ids.size()), ids.data(), 2300, 2900, kW, kH,
                                      nullptr, nullptr, nullptr));
        ASSERT_TRUE(l2a.WriteProductFile(WvProductId::L2A_MASK, nullptr, nullptr, const_cast<unsigned char*>(mask),
                                         ""));
        ASSERT_TRUE(l2a.CloseFile());
    }

    StepRun RunLand()
    {
        // The data sets are handed to the step by pointer and have to outlive it, which is why the
        // step is deleted before this method returns.
        WvDataSetL1B l1b(3);
        WvDataSetL2 l2a(2, ""), l2p(2, "");
        EXPECT_TRUE(l1b.OpenDataSet(File("L1B").c_str(), SUBTYPE_L1B));
        EXPECT_TRUE(l2a.OpenDataSet(File("L2A").c_str(), SUBTYPE_L2A));
        EXPECT_TRUE(l2p.OpenDataSet(File("L2P").c_str(), SUBTYPE_L2P));
        int start[2] = {0, 0}, edge[2] = {kW, kH};
        RecordingOwner owner;
        auto* step = new WvProcL2Land(&owner, nullptr);
        step->Create(8, kW, kH, Path("L2ParameterLAND.ini").c_str(), Path("L2ParameterAC.ini").c_str(),
                     Path("L2ParameterRRS.ini").c_str(), &l1b, &l2p, &l2a, start, edge);
        StepRun run = RunToExit(*step, owner);
        delete step;
        return run;
    }

    // A stored product of the level-2A file as h5dump reads it.
    std::vector<float> Dumped(int id, const char* field)
    {
        WvDataSetL2 l2a(3, "");
        EXPECT_TRUE(l2a.OpenDataSet(File("L2A").c_str(), SUBTYPE_L2A));
        const std::string raw = Path(std::string(field) + ".bin");
        // The -b LE option writes the bare values in little-endian order, which the copy below
        // takes over as floats, so the host must be little-endian as well. Reading through h5dump
        // keeps the check apart from the project's own reader.
        talvtest::RunProgram({"h5dump", "-d", std::string("/HDFEOS/GRIDS/Image Data/Data Fields/") + field, "-b",
                              "LE", "-o", raw, l2a.MakeGridFileName(id, "", "he5").GetString()});
        const std::string bytes = talvtest::ReadText(raw);
        // An empty dump gives an empty vector, which the size checks of the test catch before any
        // pixel is indexed.
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        return values;
    }
};

TEST_F(LandStep, IndicesOfClearLandMatchThePublishedFormulas)
{
    const StepRun run = RunLand();
    ASSERT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    const std::vector<float> ndvi = Dumped(WvProductId::L2A_LAND_NDVI, "LAND NDVI Image Pixel Values");
    const std::vector<float> evi = Dumped(WvProductId::L2A_LAND_EVI, "LAND EVI Image Pixel Values");
    ASSERT_EQ(ndvi.size(), static_cast<size_t>(kN));
    ASSERT_EQ(evi.size(), static_cast<size_t>(kN));

    // Defaults of the parameter files: alpha, beta (td 1) and F0 of bands 2, 6, 8.
    auto rrs = [&](double alpha, double beta, double f0, float l, float factor) {
        // At pixel 1 the factor 1.05 applies to all three bands. It cancels out of the NDVI but
        // not out of the EVI, whose denominator has a constant term.
        return (l - (alpha * l + beta)) * factor / f0;
    };
    // Pixels: 0, 1, 9 clear land; 2, 11 water; 3 cloud; 4 land under cloud;
    // 5 no band-2 radiance; 6 band-2 radiance corrected below zero; 7 no
    // band-8 factor; 8 red and NIR reflectances equal; 10 no band-8 radiance.
    const bool ndviFill[kN] = {false, false, true, true, true, false, false, true, false, false, true, true};
    // The EVI needs blue as well, so pixels 5 and 6 are fill here but not in the NDVI. At pixel 6
    // a band-2 radiance of 3 is corrected to 3 + 0.3342 - 4.4728 = -1.1386.
    const bool eviFill[kN] = {false, false, true, true, true, true, true, true, false, false, true, true};
    for (int p = 0; p < kN; ++p) {
        const double blue = rrs(-0.1114, 4.4728, 1922.1, l2[p], bf[p]);
        const double red = rrs(-0.0151, 0.5758, 1508.3, l6[p], bf[p]);
        const double nir = rrs(-0.001, 0.3185, 967.6, l8[p], bf8[p]);
        if (ndviFill[p])
            EXPECT_EQ(ndvi[p], kFill) << p;
        else
            EXPECT_NEAR(ndvi[p], PublishedNdvi(red, nir), 2e-5) << p;
        if (eviFill[p])
            EXPECT_EQ(evi[p], kFill) << p;
        else
            EXPECT_NEAR(evi[p], PublishedEvi(blue, red, nir), 2e-5) << p;
    }
    EXPECT_NEAR(ndvi[8], 0.0f, 1e-4f);
    // Red is about 0.0420 and NIR about 0.0268 here, so the NDVI is near -0.22: negative values
    // are kept and not turned into fill.
    EXPECT_LT(ndvi[1], 0.0f);

    // The attributes name the coefficients the EVI used.
    const std::string attribute = talvtest::RunProgram(
        {"h5dump", "-a", "/HDFEOS/GRIDS/Image Data/Data Fields/LAND EVI Image Pixel Values/Coefficients", File("L2A")});
    EXPECT_NE(attribute.find("[G]=2.500000\t[C1]=6.000000\t[C2]=7.500000\t[L]=1.000000"), std::string::npos)
        << attribute;
    EXPECT_TRUE(run.Reported("[ROW]=1 [COL]=2 [Rrs6]="));
}

TEST_F(LandStep, FailuresEndTheStepWithTheirReport)
{
    // An L2A file without the NDVI product fails before anything is read.
    MakeL2A({WvProductId::L2A_LAND_EVI, WvProductId::L2A_MASK});
    StepRun run = RunLand();
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.Reported("L2A_LAND_NDVI")) << ::testing::PrintToString(run.notices);
    // The complete file is restored, so that the next failure can come only from the irradiance.
    MakeL2A({WvProductId::L2A_LAND_NDVI, WvProductId::L2A_LAND_EVI, WvProductId::L2A_MASK});

    // A zero irradiance of band 6: nothing is written.
    WvDataParmF0 f0(Path("L2ParameterRRS.ini").c_str(), 1);
    // The parameters are read before one is changed, so the other bands keep their values when the
    // file is written back. Index 5 is band 6.
    ASSERT_TRUE(f0.ReadParameters());
    f0.SetF0(5, 0.0f);
    ASSERT_TRUE(f0.WriteParameters());
    run = RunLand();
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.Reported("Parameter [f0] is Zero"));
    WvDataSetL2 l2a(3, "");
    ASSERT_TRUE(l2a.OpenDataSet(File("L2A").c_str(), SUBTYPE_L2A));
    // The name of the product file is derived from the open level-2A file. A status of -1 tells
    // that no NDVI file exists: the zero divisor was found before any output was made.
    EXPECT_EQ(WvDataSet::GetFileStatus(l2a.MakeGridFileName(WvProductId::L2A_LAND_NDVI, "", "he5")), -1);
}

}  // namespace
