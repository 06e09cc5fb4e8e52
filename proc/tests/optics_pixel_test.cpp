// The per-pixel rules of the optical products: the worked values of each
// step as a table, the pixels that must become fill, and the chain of the
// quasi-analytical algorithm and the Kd relations against the published
// algorithms evaluated in double precision by a separate Python script
// (scripts/optics_reference.py), with the parameter files' defaults.
#include "WvProc/WvOceanOptics.h"

#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmKD.h"
#include "WvParm/WvDataParmVIS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wvproc::ocean;

constexpr float kFill = -999.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Case {
    std::string what;
    std::function<float()> rule;
    float expected;  // kFill: the pixel must be fill
};

void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const float value = c.rule();
        if (c.expected == kFill)
            EXPECT_EQ(value, kFill) << c.what;
        else
            EXPECT_NEAR(value, c.expected, std::fabs(c.expected) * 2e-5f) << c.what;
    }
}

// The defaults of the parameter records, as a new parameter file gets them.
class OpticsDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        WvDataParmKD kd(m_folder.File("L2ParameterKD.ini").c_str(), 1);
        ASSERT_TRUE(kd.ReadParameters());
        for (int i = 0; i < 4; ++i) {
            m_mueller[i] = kd.GetMullerCoeff(i);
            m_lee[i] = kd.GetLeeCoeff(i);
        }
        for (int i = 0; i < 3; ++i)
            m_morel[i] = kd.GetMorelCoeff(i);
        WvDataParmVIS vis(m_folder.File("L2ParameterVIS.ini").c_str(), 1);
        ASSERT_TRUE(vis.ReadParameters());
        m_vis[0] = vis.GetKdFittingCoeff(0);
        m_vis[1] = vis.GetKdFittingCoeff(1);
    }

    // The reference script's line for each case.
    std::vector<std::vector<double>> Reference(const std::vector<std::string>& cases)
    {
        std::string text;
        for (const std::string& c : cases)
            text += c + "\n";
        const std::string in = m_folder.File("cases.txt"), out = m_folder.File("reference.txt");
        talvtest::WriteText(in, text);
        EXPECT_EQ(talvtest::RunPython(OPTICS_REFERENCE_SCRIPT, {out, in}), 0);
        std::vector<std::vector<double>> lines;
        std::istringstream all(talvtest::ReadText(out));
        for (std::string line; std::getline(all, line);) {
            std::istringstream words(line);
            lines.emplace_back();
            for (double v; words >> v;)
                lines.back().push_back(v);
        }
        EXPECT_EQ(lines.size(), cases.size());
        return lines;
    }

    talvtest::TempFolder m_folder;
    float m_mueller[4], m_morel[3], m_lee[4], m_vis[2];
};

std::string Words(const char* kind, std::initializer_list<float> values)
{
    std::ostringstream text;
    text.precision(9);
    text << kind;
    for (float v : values)
        text << ' ' << v;
    return text.str();
}

// Float results against double references: a few units of float rounding,
// grown through the powers and logarithms of the chain.
void ExpectClose(double value, double reference, const std::string& what)
{
    EXPECT_NEAR(value, reference, std::fabs(reference) * 3e-5 + 1e-9) << what;
}

TEST_F(OpticsDefaults, DiffuseAttenuationWorkedValues)
{
    const float* mu = m_mueller;
    const float* mo = m_morel;
    const float* le = m_lee;
    ExpectCases({
        {"MUELLER Rrs490 = Rrs555", [=] { return KdMueller(mu, 0.004f, 0.004f, kFill); }, 0.1654875f},
        {"MUELLER Rrs555 = 0", [=] { return KdMueller(mu, 0.004f, 0.0f, kFill); }, kFill},
        {"MUELLER Rrs490 at fill", [=] { return KdMueller(mu, kFill, 0.004f, kFill); }, kFill},
        {"MUELLER Rrs555 at fill", [=] { return KdMueller(mu, 0.004f, kFill, kFill); }, kFill},
        {"MUELLER Rrs490 = 0 (infinite)", [=] { return KdMueller(mu, 0.0f, 0.004f, kFill); }, kFill},
        {"MUELLER negative ratio (NaN)", [=] { return KdMueller(mu, -0.001f, 0.004f, kFill); }, kFill},
        {"MOREL CHL = 1", [=] { return KdMorel(mo, 1.0f, kFill); }, 0.08902f},
        {"MOREL CHL = 0", [=] { return KdMorel(mo, 0.0f, kFill); }, 0.0166f},
        {"MOREL CHL at fill", [=] { return KdMorel(mo, kFill, kFill); }, kFill},
        {"MOREL negative CHL (NaN)", [=] { return KdMorel(mo, -0.5f, kFill); }, kFill},
        {"MOREL infinite CHL", [=] { return KdMorel(mo, kInf, kFill); }, kFill},
        {"LEE sun at 30 degrees", [=] { return KdLee(le, 30.0f, 0.05f, 0.003f, kFill); }, 0.05887091f},
        {"LEE sun overhead", [=] { return KdLee(le, 0.0f, 0.05f, 0.003f, kFill); }, 0.05874003f},
        {"LEE a at fill", [=] { return KdLee(le, 30.0f, kFill, 0.003f, kFill); }, kFill},
        {"LEE bb at fill", [=] { return KdLee(le, 30.0f, 0.05f, kFill, kFill); }, kFill},
        {"LEE solar zenith at fill", [=] { return KdLee(le, kFill, 0.05f, 0.003f, kFill); }, kFill},
        {"LEE negative result", [=] { return KdLee(le, 30.0f, -0.5f, 0.003f, kFill); }, kFill},
    });
}

TEST_F(OpticsDefaults, VisibilityWorkedValues)
{
    const float c1 = m_vis[0], c2 = m_vis[1];
    ExpectCases({
        {"Kd = 0.1", [=] { return Visibility(c1, c2, 0.1f, kFill); }, 10.4252f},
        {"Kd = 0.3", [=] { return Visibility(c1, c2, 0.3f, kFill); }, 4.9256f},
        {"Kd = 0.5: a depth below zero", [=] { return Visibility(c1, c2, 0.5f, kFill); }, kFill},
        {"Kd at fill", [=] { return Visibility(c1, c2, kFill, kFill); }, kFill},
        {"Kd infinite", [=] { return Visibility(c1, c2, -kInf, kFill); }, kFill},
    });
}

TEST(OpticsPixel, InherentOpticalPropertiesWorkedValues)
{
    // Clear water; its radiances are Rrs F0.
    const float rrs[5] = {0.0058f, 0.0062f, 0.0064f, 0.0030f, 0.0003f};
    float nlw[5];
    for (int i = 0; i < 5; ++i)
        nlw[i] = rrs[i] * kQaaF0[i];
    float a = kFill, bb = kFill;
    ASSERT_TRUE(Iop490(nlw, kFill, a, bb));
    EXPECT_NEAR(a, 0.0262958f, 2e-6f);
    EXPECT_NEAR(bb, 0.00345094f, 2e-7f);

    // A radiance at fill, or a spectrum whose result is no absorption,
    // leaves the outputs as they were.
    const struct {
        const char* what;
        float nlw[5];
    } rejected[] = {
        {"Lw412 at fill", {kFill, nlw[1], nlw[2], nlw[3], nlw[4]}},
        {"Lw670 at fill", {nlw[0], nlw[1], nlw[2], nlw[3], kFill}},
        {"negative blue (NaN)", {nlw[0], -nlw[1], -nlw[2], nlw[3], nlw[4]}},
        {"no light (infinite)", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& r : rejected) {
        float ra = 7.0f, rbb = 8.0f;
        EXPECT_FALSE(Iop490(r.nlw, kFill, ra, rbb)) << r.what;
        EXPECT_EQ(ra, 7.0f) << r.what;
        EXPECT_EQ(rbb, 8.0f) << r.what;
    }

    // A red band above 20 Rrs555^1.5 is replaced before rrs and chi use it.
    float bright[5] = {0.0058f, 0.0062f, 0.0064f, 0.0030f, 0.0040f};
    const Qaa q = RunQaa(bright);
    EXPECT_TRUE(q.flags & kQaaRedReplaced);
    const float replaced = 1.27f * std::pow(0.0030f, 1.47f) + 0.00018f * std::pow(0.0064f / 0.0030f, -3.19f);
    EXPECT_FLOAT_EQ(bright[4], replaced);
    EXPECT_FLOAT_EQ(q.rrs[4], replaced / (0.52f + 1.7f * replaced));
    float plain[5] = {0.0058f, 0.0062f, 0.0064f, 0.0030f, 0.0003f};
    EXPECT_FALSE(RunQaa(plain).flags & kQaaRedReplaced);
}

// Every step of the chain against the published algorithm, over water from
// clear to turbid, with the red band in bounds, too bright and too dark.
TEST_F(OpticsDefaults, QuasiAnalyticalChainMatchesThePublishedAlgorithm)
{
    const std::vector<std::vector<float>> spectra = {
        {0.0058f, 0.0062f, 0.0064f, 0.0030f, 0.0003f},    // clear ocean
        {0.0031f, 0.0036f, 0.0049f, 0.0039f, 0.0006f},    // chlorophyll about 1 mg/m3
        {0.0019f, 0.0024f, 0.0039f, 0.0052f, 0.0011f},    // green, productive
        {0.0042f, 0.0061f, 0.0098f, 0.0135f, 0.0062f},    // turbid coastal
        {0.0058f, 0.0062f, 0.0064f, 0.0030f, 0.0040f},    // red band too bright
        {0.0031f, 0.0036f, 0.0049f, 0.0039f, 0.000001f},  // red band too dark
    };
    std::vector<std::string> cases;
    for (const auto& s : spectra)
        cases.push_back(Words("qaa", {s[0], s[1], s[2], s[3], s[4]}));
    const auto reference = Reference(cases);
    ASSERT_EQ(reference.size(), spectra.size());
    for (size_t n = 0; n < spectra.size(); ++n) {
        const auto& ref = reference[n];
        ASSERT_EQ(ref.size(), 2u + 5 + 5 + 4 + 5 + 5) << cases[n];
        float r[5];
        std::copy(spectra[n].begin(), spectra[n].end(), r);
        const Qaa q = RunQaa(r);
        EXPECT_EQ((q.flags & kQaaRedReplaced) != 0, ref[0] != 0) << cases[n] << " red band replaced";
        ExpectClose(r[4], ref[1], cases[n] + " Rrs670");
        const float* steps[] = {q.rrs, q.u};
        size_t at = 2;
        for (const float* step : steps)
            for (int i = 0; i < 5; ++i, ++at)
                ExpectClose(step[i], ref[at], cases[n] + " rrs/u band " + std::to_string(i + 1));
        ExpectClose(q.chi, ref[at++], cases[n] + " chi");
        ExpectClose(q.a555, ref[at++], cases[n] + " a555");
        ExpectClose(q.bbp555, ref[at++], cases[n] + " bbp555");
        ExpectClose(q.eta, ref[at++], cases[n] + " eta");
        for (int i = 0; i < 5; ++i, ++at)
            ExpectClose(q.a[i], ref[at], cases[n] + " a band " + std::to_string(i + 1));
        for (int i = 0; i < 5; ++i, ++at)
            ExpectClose(q.bb[i], ref[at], cases[n] + " bb band " + std::to_string(i + 1));
        EXPECT_EQ(q.flags & (kQaaNegativeA | kQaaNegativeBb | kQaaNegativeRrs), 0u) << cases[n];
    }
}

// The relations with the default coefficients against their published
// forms. The Lee relation takes the solar zenith in radians, so it equals
// the published form fed radians and differs from it fed degrees.
TEST_F(OpticsDefaults, DiffuseAttenuationMatchesThePublishedRelations)
{
    const float reflectance[][2] = {{0.008f, 0.002f}, {0.006f, 0.003f}, {0.004f, 0.004f}, {0.003f, 0.006f}};
    const float chl[] = {0.02f, 0.1f, 0.5f, 1.0f, 3.0f, 10.0f, 50.0f};
    const float lee[][3] = {{0.0f, 0.02f, 0.002f}, {30.0f, 0.05f, 0.003f}, {60.0f, 0.3f, 0.02f}, {75.0f, 1.2f, 0.08f}};
    const float kd[] = {0.02f, 0.1f, 0.3f, 0.45f};
    std::vector<std::string> cases;
    for (const auto& r : reflectance)
        cases.push_back(Words("mueller", {m_mueller[2] * r[0] / r[1]}));
    for (float c : chl)
        cases.push_back(Words("morel", {c}));
    for (const auto& l : lee)
        cases.push_back(Words("lee", {l[0], l[1], l[2]}));
    for (float k : kd)
        cases.push_back(Words("vis", {k}));
    const auto reference = Reference(cases);
    ASSERT_EQ(reference.size(), cases.size());
    size_t n = 0;
    for (const auto& r : reflectance) {
        ExpectClose(KdMueller(m_mueller, r[0], r[1], kFill), reference[n][0], cases[n]);
        ++n;
    }
    for (float c : chl) {
        ExpectClose(KdMorel(m_morel, c, kFill), reference[n][0], cases[n]);
        ++n;
    }
    for (const auto& l : lee) {
        const float value = KdLee(m_lee, l[0], l[1], l[2], kFill);
        ExpectClose(value, reference[n][1], cases[n] + " (radians)");
        if (l[0] > 0.0f) {
            EXPECT_GT(std::fabs(value - reference[n][0]), 0.01 * reference[n][0]) << cases[n] << " (degrees)";
        }
        ++n;
    }
    for (float k : kd) {
        ExpectClose(Visibility(m_vis[0], m_vis[1], k, kFill), reference[n][0], cases[n]);
        ++n;
    }
}

}  // namespace
