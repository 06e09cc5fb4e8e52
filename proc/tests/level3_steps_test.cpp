// The level-3 preparation, fishing-ground, productivity, water-quality and
// land-cover steps: the per-pixel science against worked values and the
// edges of its tables, the day length against python3-ephem, and each step
// run over synthetic L3 and L3P files whose products a NumPy oracle
// recomputes from the files read with h5py.
#include "WvProc/WvLevel3Pixel.h"
#include "WvProc/WvProcL2FGI.h"
#include "WvProc/WvProcL2PP.h"
#include "WvProc/WvProcL2WQL.h"
#include "WvProc/WvProcL3Pre.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"
#include "level3/HourlyFiles.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmFGI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace WvProductId;

// The fill value these tests pass to the per-pixel functions and plant in the input files.
// Expected results use the same constant, so a missing input has to come out as exactly this
// number.
constexpr float kFill = -999.0f;
// Planted only as an input. Every expected result for it is kFill, which also catches a NaN that
// slips through, since NaN compares unequal to everything.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The first argument given to this script picks the check (daylength, fgi, wql, pp, zeu, pre or
// fill), and exit status 0 is what the tests take as agreement.
const std::string kOracle = std::string(LEVEL3_SCRIPT_DIR) + "/steps_oracle.py";

// ---- per-pixel science ----

TEST(DayLength, CalendarOfTheModel)
{
    struct Year {
        int year, leap;
    };
    // The century years separate the full Gregorian rule from a plain division by four: 1900 and
    // 2100 are common years, 2000 is a leap year. The result is compared with 0 or 1, so another
    // nonzero value would fail.
    for (const Year y : {Year{2000, 1}, Year{1900, 0}, Year{2100, 0}, Year{2008, 1}, Year{2007, 0}})
        EXPECT_EQ(WvProcL3Pre::IsLeapYear(y.year), y.leap) << y.year;
    struct Date {
        int year, month, day, n;
    };
    // Day numbers count from 1. 1 March is 31 + 29 + 1 = 61 in 2008 but 31 + 28 + 1 = 60 in 2007,
    // and 21 June 2007 is 151 + 21 = 172.
    for (const Date d : {Date{2008, 3, 1, 61}, Date{2007, 3, 1, 60}, Date{2008, 12, 31, 366}, Date{2007, 12, 31, 365},
                         Date{2007, 1, 1, 1}, Date{2007, 6, 21, 172}}) {
        int days[12];
        // GregToJuli gets no year, so the table of month lengths has to be filled for the right
        // year first; this call is what carries the leap day into the result.
        ASSERT_EQ(WvProcL3Pre::SetNumOfDays(days, d.year), 1);
        EXPECT_EQ(WvProcL3Pre::GregToJuli(days, d.month, d.day), d.n) << d.year << "-" << d.month << "-" << d.day;
    }
}

TEST(DayLength, WorkedValuesPolarClampAndFill)
{
    struct Case {
        float latitude;
        int year, month, day;
        float hours, tolerance;
    };
    // The hours are 0.133 times acos(-tan latitude x tan declination) in degrees. At 40 degrees in
    // June that is acos(-0.361), about 111.2 degrees, so 14.78 h. At 80 degrees the argument is
    // about -2.44, outside the range of acos, and must be clamped to -1 (180 degrees, polar day)
    // or, in winter, to 1 (polar night).
    const Case cases[] = {
        {0.0f, 2007, 6, 21, 11.97f, 0.005f},     // acos 0 = 90 degrees, times 0.133
        {0.0f, 2007, 12, 21, 11.97f, 0.005f},
        {40.0f, 2007, 6, 21, 14.78f, 0.01f},     // day 172, declination about 23.28
        {40.0f, 2007, 12, 21, 9.16f, 0.01f},     // day 355
        {55.0f, 2007, 3, 21, 11.97f, 0.1f},      // near the equinox
        {80.0f, 2007, 6, 21, 23.94f, 0.001f},    // polar day: 0.133 * 180
        {80.0f, 2007, 12, 21, 0.0f, 0.0f},       // polar night
        {-80.0f, 2007, 6, 21, 0.0f, 0.0f},
        {kNaN, 2007, 6, 21, kFill, 0.0f},        // no latitude
        {95.0f, 2007, 6, 21, kFill, 0.0f},
    };
    for (const Case& c : cases) {
        float dl = 0;
        ASSERT_EQ(WvProcL3Pre::CalcDL(&dl, &c.latitude, 1, c.year, c.month, c.day, kFill), 1);
        // A tolerance of 0 demands equality, so polar night must be exactly 0 and an unusable
        // latitude exactly the fill value.
        EXPECT_NEAR(dl, c.hours, c.tolerance) << c.latitude << " on " << c.year << "-" << c.month << "-" << c.day;
    }
}

// The model truncates the declination series and uses 0.133 h per degree
// instead of 2/15; within 60 degrees of the equator that keeps it within
// 0.15 h of the sun's true geometric day.
TEST(DayLength, AgreesWithEphemWithinAQuarterDegreeOfDeclination)
{
    talvtest::TempFolder folder;
    struct Case {
        float latitude;
        int year, month, day;
    };
    std::vector<Case> cases;
    // Six latitudes by five months give 30 cases. March is taken from the leap year 2008, so a day
    // number that missed 29 February would enter the comparison, and June falls on the solstice,
    // where the day is longest or shortest.
    for (float lat : {-60.0f, -35.5f, 0.0f, 12.0f, 37.5f, 60.0f})
        for (int month : {1, 3, 6, 9, 12})
            cases.push_back({lat, month == 3 ? 2008 : 2007, month, month == 6 ? 21 : 15});
    // The script gets the file to write first, then one argument per case. Its answers are read
    // back by position, so the order of the cases must not change between the two loops.
    std::vector<std::string> args = {"daylength", folder / "ephem.txt"};
    for (const Case& c : cases) {
        char text[64];
        // A case becomes text such as "-35.5,2008/03/15".
        std::snprintf(text, sizeof text, "%g,%d/%02d/%02d", c.latitude, c.year, c.month, c.day);
        args.push_back(text);
    }
    ASSERT_EQ(talvtest::RunPython(kOracle, args), 0);
    std::istringstream ephem(talvtest::ReadText(folder / "ephem.txt"));
    for (const Case& c : cases) {
        double want = 0;
        // Too few numbers in the answer stop the test here, instead of comparing later cases with
        // 0.
        ASSERT_TRUE(ephem >> want);
        float dl = 0;
        WvProcL3Pre::CalcDL(&dl, &c.latitude, 1, c.year, c.month, c.day, kFill);
        EXPECT_NEAR(dl, want, 0.15) << c.latitude << " on " << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Productivity, WorkedValuesAndFillRules)
{
    // Coefficients of the two models, handed over as plain arrays, so their order matters. The
    // last two of each are the same pair, 0.66125 and 4.1: the overall scale and the
    // half-saturation of the radiation term e / (e + 4.1).
    const float g[5] = {-0.013f, 0.27f, 3.0f, 0.66125f, 4.1f};
    const float n[9] = {0.071f, 3.2f, 3.0f, 1.0f, 0.17f, 2.5f, 8.0f, 0.66125f, 4.1f};
    // The NPP formula again in double precision. For 20 degrees and chlorophyll 1 the polynomial p
    // is 0.38 + 1 + 3.4 - 1 - 0.64 = 3.14, and 0.66125 x 3.14 x 40 / 44.1 x 30 x 12 is about 678.
    // Chlorophyll comes before day length here, the reverse of the input struct.
    const auto npp = [](double t, double e, double c, double d, double z) {
        const double p = (0.071 * t - 1e-3 * 3.2 * t * t + 1e-5 * 3.0 * t * t * t) / c + 1.0 + 0.17 * t -
                         1e-3 * 2.5 * t * t - 1e-5 * 8.0 * t * t * t;
        return static_cast<float>(0.66125 * p * e / (e + 4.1) * z * c * d);
    };
    struct Case {
        const char* what;
        level3::ProductivityIn in;
        float gpp, npp;
    };
    // Inputs run temperature, radiation, day length, chlorophyll, euphotic depth. Zero and missing
    // differ: no light or a day of 0 h gives a true 0, a missing input gives fill. Zero
    // chlorophyll splits the models, because GPP is proportional to it while NPP divides by it.
    // The temperature limit holds for GPP alone. At -10 degrees both polynomials are negative, and
    // a negative production is reported as fill.
    const Case cases[] = {
        {"worked example", {20, 40, 12, 1, 30}, 690.9f, npp(20, 40, 1, 12, 30)},
        {"at the temperature limit", {27.2f, 40, 12, 1, 30}, kFill, npp(27.2, 40, 1, 12, 30)},
        {"zero radiation", {20, 0, 12, 1, 30}, 0.0f, 0.0f},
        {"no euphotic depth", {20, 40, 12, 1, kFill}, kFill, kFill},
        {"no day length", {20, 40, kFill, 1, 30}, kFill, kFill},
        {"polar night day length", {20, 40, 0, 1, 30}, 0.0f, 0.0f},
        {"NaN day length", {20, 40, kNaN, 1, 30}, kFill, kFill},
        {"no chlorophyll", {20, 40, 12, kFill, 30}, kFill, kFill},
        {"zero chlorophyll", {20, 40, 12, 0, 30}, 0.0f, kFill},
        {"no temperature", {kFill, 40, 12, 1, 30}, kFill, kFill},
        {"infinite radiation", {20, std::numeric_limits<float>::infinity(), 12, 1, 30}, kFill, kFill},
        {"both models below zero", {-10, 40, 12, 1, 30}, kFill, kFill},
    };
    for (const Case& c : cases) {
        // The tolerance is relative, with a small absolute part so that an expected 0 can be
        // compared too. GPP gets ten times the room of NPP because 690.9 is a rounded figure (the
        // formula gives about 690.94), while the NPP value is computed above.
        EXPECT_NEAR(level3::Gpp(g, 27.2f, c.in, kFill), c.gpp, std::fabs(c.gpp) * 2e-4f + 1e-6f) << c.what;
        EXPECT_NEAR(level3::Npp(n, c.in, kFill), c.npp, std::fabs(c.npp) * 2e-5f + 1e-6f) << c.what;
    }
}

TEST(Productivity, EuphoticDepthFromTheDailyMeans)
{
    // The depth is z[3] / (z[0] + z[1] sqrt(a) + z[2] bb). For a = 0.04 and bb = 0.002 the
    // denominator is -0.057 + 0.0964 + 0.0084 = 0.0478, which gives about 96 m.
    const float z[4] = {-0.057f, 0.482f, 4.221f, 4.605f};
    struct Case {
        float a, bb, zeu;
    };
    // The limit of 250 m is bracketed closely: a = 0.0192 gives about 252.6 m and becomes fill, a
    // = 0.0195 gives about 245.6 m and is kept. A negative absorption has no square root and must
    // end as fill, not as NaN.
    const Case cases[] = {
        {0.04f, 0.002f, static_cast<float>(4.605 / (-0.057 + 0.482 * std::sqrt(0.04) + 4.221 * 0.002))},
        {kFill, 0.002f, kFill},          // no hour gave a mean
        {0.04f, kFill, kFill},
        {0.001f, 0.0f, kFill},           // the denominator is negative: no depth
        {kNaN, 0.002f, kFill},
        {-0.01f, 0.002f, kFill},
        {0.010f, 0.002f, kFill},         // clear water: the denominator nears zero, thousands of metres
        {0.0192f, 0.002f, kFill},        // just over 250 m
        {0.0195f, 0.002f, static_cast<float>(4.605 / (-0.057 + 0.482 * std::sqrt(0.0195) + 4.221 * 0.002))},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(level3::Zeu(z, c.a, c.bb, kFill), c.zeu) << c.a << ", " << c.bb;
}

TEST(FishingGroundBoxes, FirstBoxHoldingThePixelBoundsInclusive)
{
    // Box 1 and 2 overlap at chlorophyll 1 .. 2; box 3 is unused.
    const float cl[4] = {0.5f, 1.0f, 0.0f, 3.0f}, cu[4] = {2.0f, 3.0f, 0.0f, 9.0f};
    // Element k of the four arrays together describes box k + 1, so the arrays must stay aligned.
    // The index returned is the box number counted from 1.
    const float sl[4] = {10.0f, 10.0f, 0.0f, -2.0f}, su[4] = {20.0f, 25.0f, 0.0f, 5.0f};
    const level3::FgiBoxes boxes{cl, cu, sl, su};
    struct Case {
        float chl, sst, fgi;
    };
    // (2, 20) is the upper corner of box 1 and also lies inside box 2; the lower number wins. (3,
    // 25) is the upper corner of box 2. (0, 0) would satisfy the inclusive bounds of box 3, but a
    // box of four zeros counts as unused, so the result is fill.
    const Case cases[] = {
        {1.5f, 15.0f, 1.0f}, {2.0f, 20.0f, 1.0f}, {2.5f, 22.0f, 2.0f}, {0.5f, 10.0f, 1.0f}, {3.0f, 25.0f, 2.0f},
        {3.0f, 0.0f, 4.0f},  {0.0f, 0.0f, kFill}, {0.4f, 15.0f, kFill}, {kNaN, 15.0f, kFill}, {1.5f, kNaN, kFill},
        {kFill, 15.0f, kFill}, {9.5f, 0.0f, kFill},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level3::Fgi(boxes, c.chl, c.sst, kFill), c.fgi) << c.chl << ", " << c.sst;
    // With every box unused no pixel can match, not even one at zero.
    const float zero[4] = {};
    EXPECT_EQ(level3::Fgi({zero, zero, zero, zero}, 0.0f, 0.0f, kFill), kFill);
}

TEST(WaterQuality, DefaultTablesAtTheirBounds)
{
    WvDataParmWQL tables(0);
    // InitKeyString has to succeed before the lookups, as the expected levels below rest on the
    // default tables it sets up.
    ASSERT_EQ(tables.InitKeyString(), 1);
    struct Case {
        float chl, tss, cdom, level;
    };
    // Each input is graded by its own table, the three grades are added, and the level is looked
    // up from the sum. A single unusable input, negative, NaN, infinite or fill, makes the whole
    // pixel fill; the other two grades are not used alone.
    const Case cases[] = {
        {0.7f, 3.0f, 0.05f, 2.0f},     // 0.66 + 0.66 + 0.33 = 1.65
        {0.5f, 0.0f, 0.0f, 2.0f},      // 0.66 + 0.33 + 0.33 = 1.32: 0.5 belongs to the upper row
        {0.0f, 0.0f, 0.0f, 1.0f},      // the lowest sum, 0.99
        {20.0f, 200.0f, 5.0f, 5.0f},   // the highest, 4.98
        {0.7f, 75.0f, 0.05f, 3.0f},    // sediment between the rows takes the last grade: 0.66 + 1.66 + 0.33
        {0.7f, -0.1f, 0.05f, kFill},   // negative input
        {kNaN, 3.0f, 0.05f, kFill},
        {0.7f, 3.0f, kFill, kFill},
        {0.7f, std::numeric_limits<float>::infinity(), 0.05f, kFill},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level3::Wql(tables, c.chl, c.tss, c.cdom, kFill), c.level)
            << c.chl << ", " << c.tss << ", " << c.cdom;
    // A sum exactly on a row bound belongs to the lower row.
    EXPECT_EQ(tables.FindGradeSort(2.0f), 2.0f);
}

// ---- the steps over files ----

constexpr int kGridX = 10, kGridY = 20;  // the L3 windows of the preparation run in the grid files

// What a test keeps of one run: the notices the step sent and a result of 1 for success or 0 for
// failure. It stays at -1 until Start has filled it in.
struct StepRun {
    int result = -1;
    std::vector<Notice> notices;

    // Matches any part of any notice, so a test can look for one label without knowing the rest of
    // the message or its place in the order.
    bool Says(const std::string& text) const
    {
        for (const Notice& n : notices)
            if (n.message.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Fixture for running a step over real files. A test creates the L3 and L3P sets, plants inputs
// with Put, runs the step on the sets while they are still open, closes them, and then lets the
// Python oracle judge the files. Closing comes before the oracle because it reads the files from
// another process.
class Level3Steps : public talvtest::TempFolderTest {
protected:
    // A level-3 file (L3 or L3P) over (x, y, w, h) of the grid with all
    // products of its kind, its scan time set.
    std::unique_ptr<WvDataSetL2> MakeSet(const std::string& name, int kind, int x, int y, int w, int h,
                                         const char* scanTime = "2007-10-18 03:30:00")
    {
        // Mode 1 is used throughout for a set that is to be created; existing files are opened
        // with mode 3.
        auto set = std::make_unique<WvDataSetL2>(1, "");
        set->SetFileName(Path(name).c_str());
        std::vector<int> ids;
        // Product ids are taken as consecutive from 0 with the mask last, so the loop up to the
        // mask id covers them all.
        for (int id = 0; id <= (kind == SUBTYPE_L3 ? L3_MASK : L3P_MASK); ++id)
            ids.push_back(id);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(set->CreateDataSet(kind, static_cast<int>(ids.size()), ids.data(), x, y, w, h, nullptr, nullptr,
                                       nullptr));
        // An unchecked copy into the header's field: a scan time passed here must fit it. The
        // steps report this text as "[Scan Time]=".
        std::strcpy(set->GetHeaderScene()->scanStartTime, scanTime);
        return set;
    }

    static void Put(WvDataSetL2& set, int id, std::vector<float> values, int w, int h)
    {
        // Start and edge are given column first, while the values themselves are row-major with w
        // values per row. A failed ASSERT below leaves only Put; the test that called it goes on.
        int start[2] = {0, 0}, edge[2] = {w, h};
        ASSERT_TRUE(set.WriteProduct(id, start, edge, values.data())) << id;
    }

    // w * h values uniform in [lo, hi).
    static std::vector<float> Values(int w, int h, float lo, float hi, unsigned seed)
    {
        // A fixed seed repeats the same field in every run. Callers give each product a seed of
        // its own, so that the fields do not rise and fall together.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> uniform(lo, hi);
        std::vector<float> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (float& v : out)
            v = uniform(random);
        return out;
    }

    // The argument `created` is the return value of step.Create, so the step is already set up
    // when this body begins. The notices are read only after the owner has seen the exit, as an
    // earlier copy could lack the last one, which decides the result.
    template <class Step>
    static StepRun Start(Step& step, RecordingOwner& owner, int created)
    {
        StepRun run;
        EXPECT_EQ(created, 1);
        step.Start();
        EXPECT_TRUE(owner.WaitForExit());
        run.notices = owner.Notices();
        // Success is judged by the last notice alone: code 1 with wParam 0. A run that sent
        // nothing counts as failed.
        run.result = !run.notices.empty() && run.notices.back().code == 1 && run.notices.back().wParam == 0 ? 1 : 0;
        return run;
    }

    int Oracle(const std::vector<std::string>& args) { return talvtest::RunPython(kOracle, args); }
};

// The planted values first, then the rest.
std::vector<float> Planted(const std::vector<float>& planted, std::vector<float> rest)
{
    // `planted` must not be longer than `rest`, since nothing checks the copy. The values land in
    // the first columns of the first row, so the same position in the lists of several products
    // describes one pixel.
    std::copy(planted.begin(), planted.end(), rest.begin());
    return rest;
}

// December, so the twelfth row counts. Mackerel (mode 0) and squid (any
// other mode) get different boxes; every other month's boxes are left as
// they are.
struct FgiCase {
    // Goes into the step's processMode.
    int mode;
    // Row of the bounds table that the step is expected to use for this mode.
    int species;
};

class FishingGround : public Level3Steps, public ::testing::WithParamInterface<FgiCase> {};

TEST_P(FishingGround, IndexEqualsTheNumPyBoxesOfTheModesSpecies)
{
    constexpr int w = 32, h = 24;
    // Half an hour before the new year: a conversion to a time zone ahead of UT would land in
    // January, whose boxes are not the ones set below.
    auto l3 = MakeSet("L3.he5", SUBTYPE_L3, hourly::kX, hourly::kY, w, h, "2007-12-31 23:30:00");
    auto l3p = MakeSet("L3P.he5", SUBTYPE_L3P, hourly::kX, hourly::kY, w, h, "2007-12-31 23:30:00");
    // Species 1: boxes 1 and 2 overlap, box 3 unused; species 0: box 1 only.
    const float bounds[2][4][4] = {{{0.0f, 0.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f, 0.0f},
                                    {12.0f, 0.0f, 0.0f, 0.0f}},
                                   {{0.5f, 1.0f, 0.0f, 3.0f}, {2.0f, 3.0f, 0.0f, 9.0f}, {10.0f, 10.0f, 0.0f, -2.0f},
                                    {20.0f, 25.0f, 0.0f, 5.0f}}};
    {
        // The inner block ends the life of the parameter object before the step is given the same
        // ini file. Parameters are read first so that writing them back keeps the months not
        // touched here.
        WvDataParmFGI parm(Path("L3ParameterFGI.ini").c_str(), 1);
        ASSERT_EQ(parm.ReadParameters(), 1);
        for (int species = 0; species < 2; ++species)
            for (int k = 0; k < 4; ++k) {
                // Month index 11 is December, counted from 0. The second index of `bounds` picks
                // lower and upper chlorophyll, then lower and upper temperature.
                parm.SetChlLower(species, 11, k, bounds[species][0][k]);
                parm.SetChlUpper(species, 11, k, bounds[species][1][k]);
                parm.SetSstLower(species, 11, k, bounds[species][2][k]);
                parm.SetSstUpper(species, 11, k, bounds[species][3][k]);
            }
        ASSERT_EQ(parm.WriteParameters(), 1);
    }
    // Read together with the temperatures below, the planted pixels give 1, 1, 2, 1, 4 and three
    // fills with the boxes of species 1. With species 0 only the fourth and fifth pixels, (0.5,
    // 10) and (3, 0), fall in its single box, so the two species cannot be mistaken for each
    // other.
    Put(*l3, L3_CHL, Planted({1.5f, 2.0f, 2.5f, 0.5f, 3.0f, kNaN, kFill, 1.5f}, Values(w, h, 0.0f, 10.0f, 1)), w, h);
    Put(*l3p, L3P_SST, Planted({15.0f, 20.0f, 22.0f, 10.0f, 0.0f, 15.0f, 15.0f, kNaN}, Values(w, h, -3.0f, 27.0f, 2)),
        w, h);
    tagWvParmWork work;
    work.processMode = GetParam().mode;
    RecordingOwner owner;
    StepRun run;
    {
        // The block destroys the step before the data sets it was given are closed.
        WvProcL2FGI step(&owner, &work);
        const int start[2] = {0, 0}, edge[2] = {w, h};
        run = Start(step, owner,
                    step.Create(1, w, h, Path("L3ParameterFGI.ini").c_str(), l3.get(), l3p.get(), start, edge));
    }
    EXPECT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    EXPECT_TRUE(run.Says("[Scan Time]=2007-12-31 23:30:00"));
    ASSERT_TRUE(l3->CloseFile());
    ASSERT_TRUE(l3p->CloseFile());
    std::vector<std::string> args = {"fgi", Path("L3.he5"), Path("L3P.he5")};
    // Only the expected species' boxes go to the oracle, as four comma-separated lists, so a step
    // that chose the other species fails the comparison.
    for (const auto& bound : bounds[GetParam().species]) {
        std::string list;
        for (float v : bound)
            list += (list.empty() ? "" : ",") + std::to_string(v);
        args.push_back(list);
    }
    EXPECT_EQ(Oracle(args), 0);
}

// Mode 7 stands for the "any other mode" rule; it must fall back to species 1 just as modes 1 and
// 2 do.
INSTANTIATE_TEST_SUITE_P(Modes, FishingGround,
                         ::testing::Values(FgiCase{0, 0}, FgiCase{1, 1}, FgiCase{2, 1}, FgiCase{7, 1}));

TEST_F(Level3Steps, WaterQualityLevelEqualsTheNumPyGrades)
{
    constexpr int w = 32, h = 24;
    auto l3 = MakeSet("L3.he5", SUBTYPE_L3, hourly::kX, hourly::kY, w, h);
    // Position by position, the planted values of the three products form the pixels of the table
    // test: levels 2, 2, 1, 5 and 3, then four fills for a negative, a NaN chlorophyll, a NaN CDOM
    // and a fill chlorophyll.
    Put(*l3, L3_CHL, Planted({0.7f, 0.5f, 0.0f, 20.0f, 0.7f, 0.7f, kNaN, 0.7f, kFill}, Values(w, h, 0.0f, 12.0f, 3)),
        w, h);
    Put(*l3, L3_TSS, Planted({3.0f, 0.0f, 0.0f, 200.0f, 75.0f, -0.1f, 3.0f, 3.0f, 3.0f}, Values(w, h, 0.0f, 120.0f, 4)),
        w, h);
    Put(*l3, L3_CDOM, Planted({0.05f, 0.0f, 0.0f, 5.0f, 0.05f, 0.05f, 0.05f, kNaN, 0.05f}, Values(w, h, 0.0f, 2.0f, 5)),
        w, h);
    RecordingOwner owner;
    tagWvParmWork work;
    StepRun run;
    {
        WvProcL2WQL step(&owner, &work);
        const int start[2] = {0, 0}, edge[2] = {w, h};
        // Nothing in this test writes the ini, and the oracle is passed no tables, only the L3
        // file.
        run = Start(step, owner, step.Create(1, w, h, Path("L3ParameterWQL.ini").c_str(), l3.get(), start, edge));
    }
    EXPECT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    ASSERT_TRUE(l3->CloseFile());
    EXPECT_EQ(Oracle({"wql", Path("L3.he5")}), 0);
}

TEST_F(Level3Steps, ProductivityOverASyntheticDayFollowsBothModels)
{
    // The window must equal that of the hourly files, because the step combines the hours with the
    // L3 and L3P pixels.
    const int w = hourly::kWidth, h = hourly::kHeight;
    auto l3 = MakeSet("L3.he5", SUBTYPE_L3, hourly::kX, hourly::kY, w, h);
    auto l3p = MakeSet("L3P.he5", SUBTYPE_L3P, hourly::kX, hourly::kY, w, h);
    // Temperature at and over the limit, zero radiation (night), polar
    // night and missing day lengths, missing and zero chlorophyll.
    Put(*l3p, L3P_SST, Planted({27.2f, 28, 20, 20, 20, kFill, 20, 20, kNaN}, Values(w, h, 5.0f, 30.0f, 6)), w, h);
    // The third pixel has no light and the fourth a day of 0 h; both should give a production of 0
    // where the depth exists, unlike the missing inputs in the pixels after them.
    Put(*l3p, L3P_PAR, Planted({40, 40, 0, 40, 40, 40, 40, kFill, 40}, Values(w, h, 0.0f, 60.0f, 7)), w, h);
    Put(*l3p, L3P_DL, Planted({12, 12, 12, 0, kFill, 12, kNaN, 12, 12}, Values(w, h, 8.0f, 16.0f, 8)), w, h);
    Put(*l3, L3_CHL, Planted({1, 1, 1, 1, 1, 1, 0, 1, 1}, Values(w, h, 0.05f, 8.0f, 9)), w, h);
    // This vector owns the hourly sets and the list below holds bare pointers to them, so it has
    // to outlive the step.
    std::vector<std::unique_ptr<WvDataSetL2>> hours;
    WvProcL2PP::HourlyList list;
    for (const hourly::Hour& hour : hourly::Day()) {
        hours.push_back(std::make_unique<WvDataSetL2>(3, ""));
        ASSERT_TRUE(hours.back()->OpenDataSet(hour.l2a.c_str(), SUBTYPE_L2A)) << hour.l2a;
        list.AddTail(hours.back().get());
    }
    RecordingOwner owner;
    tagWvParmWork work;
    StepRun run;
    {
        WvProcL2PP step(&owner, &work);
        const int start[2] = {0, 0}, edge[2] = {w, h};
        run = Start(step, owner,
                    step.Create(1, w, h, Path("L3ParameterPP.ini").c_str(), &list, l3.get(), l3p.get(), start, edge));
    }
    EXPECT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    ASSERT_TRUE(l3->CloseFile());
    ASSERT_TRUE(l3p->CloseFile());
    EXPECT_EQ(Oracle({"pp", Path("L3.he5"), Path("L3P.he5")}), 0);
    // The daily Kd490 that held the euphotic depth is left as it was.
    EXPECT_EQ(Oracle({"fill", Path("L3.he5"), std::to_string(L3_KD)}), 0);
    // h5ls escapes the spaces in names with backslashes and prints rows before columns, hence {40,
    // 48} for a window 48 wide and 40 high.
    const std::string listing = talvtest::Shell("h5ls -r " + Path("L3.he5"));
    for (const char* name : {"GPP", "NPP"})
        EXPECT_NE(listing.find(std::string("Data\\ Fields/") + name + "\\ Image\\ Pixel\\ Values Dataset {40, 48}"),
                  std::string::npos)
            << listing;
}

// Hourly files whose water goes from clearer than any ocean to green
// across the columns (the second hour 3 % brighter, the first row without
// data, the second row in the first hour only): GPP and NPP are fill
// exactly where NumPy's QAA of the same radiances gives a daily euphotic
// depth outside (0, 250] m, the log counts those pixels, and elsewhere GPP
// is the model at NumPy's depth.
TEST_F(Level3Steps, ClearWaterHasNoEuphoticDepthAndIsCounted)
{
    constexpr int w = 32, h = 12;
    // Above-surface Rrs of bands 1 to 5 of clear and of green water, the
    // solar irradiance that makes them nLw, and the mixes of the columns:
    // depths of about -690 (clearer than clear), 690, 455, 337, 159, 97,
    // 63 and 34 m.
    const double clear[5] = {0.0120, 0.0100, 0.0075, 0.0018, 0.0002};
    const double green[5] = {0.0030, 0.0035, 0.0045, 0.0050, 0.0008};
    const double f0[5] = {1738.8, 1922.1, 1988.4, 1869.9, 1535.3};
    // Weight of the green spectrum in each column; -0.2 extrapolates beyond the clear one. The 32
    // columns repeat the eight mixes four times.
    const double mixes[8] = {-0.2, 0.0, 0.05, 0.1, 0.3, 0.5, 0.7, 1.0};
    std::vector<std::string> hourPaths;
    for (int hour = 0; hour < 2; ++hour) {
        hourPaths.push_back(Path("hour" + std::to_string(hour) + ".he5"));
        WvDataSetL2 set(1, "");
        set.SetFileName(hourPaths.back().c_str());
        int ids[5];
        for (int b = 0; b < 5; ++b)
            ids[b] = L2A_NLW + b;
        ASSERT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 5, ids, hourly::kX, hourly::kY, w, h, nullptr, nullptr, nullptr));
        // The L2A product's own fill value is asked for, not assumed to equal kFill.
        const float nlwFill = set.GetProductFillValueF(L2A_NLW);
        for (int b = 0; b < 5; ++b) {
            std::vector<float> nlw(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double t = mixes[x % 8];
                    // For the mix 0.5, band 1 has Rrs 0.0075 in the first hour, times 1738.8 gives
                    // nLw 13.04; the second hour has 13.43. The two hours differ, so taking one
                    // hour for the daily mean would show.
                    const double rrs = (clear[b] * (1 - t) + green[b] * t) * (1 + 0.03 * hour);
                    nlw[static_cast<size_t>(y) * w + x] =
                        y == 0 || (y == 1 && hour == 1) ? nlwFill : static_cast<float>(rrs * f0[b]);
                }
            Put(set, L2A_NLW + b, nlw, w, h);
        }
        ASSERT_TRUE(set.CloseFile());
    }
    auto l3 = MakeSet("L3.he5", SUBTYPE_L3, hourly::kX, hourly::kY, w, h);
    auto l3p = MakeSet("L3P.he5", SUBTYPE_L3P, hourly::kX, hourly::kY, w, h);
    // The worked example's inputs: GPP is 690.9 x zeu / 30 m.
    const size_t n = static_cast<size_t>(w) * h;
    // Constant, valid inputs leave the euphotic depth as the only thing that varies, so a fill in
    // GPP or NPP can come only from the depth.
    Put(*l3p, L3P_SST, std::vector<float>(n, 20.0f), w, h);
    Put(*l3p, L3P_PAR, std::vector<float>(n, 40.0f), w, h);
    Put(*l3p, L3P_DL, std::vector<float>(n, 12.0f), w, h);
    Put(*l3, L3_CHL, std::vector<float>(n, 1.0f), w, h);
    std::vector<std::unique_ptr<WvDataSetL2>> hours;
    WvProcL2PP::HourlyList list;
    for (const std::string& path : hourPaths) {
        hours.push_back(std::make_unique<WvDataSetL2>(3, ""));
        ASSERT_TRUE(hours.back()->OpenDataSet(path.c_str(), SUBTYPE_L2A)) << path;
        list.AddTail(hours.back().get());
    }
    RecordingOwner owner;
    tagWvParmWork work;
    StepRun run;
    {
        WvProcL2PP step(&owner, &work);
        const int start[2] = {0, 0}, edge[2] = {w, h};
        run = Start(step, owner,
                    step.Create(1, w, h, Path("L3ParameterPP.ini").c_str(), &list, l3.get(), l3p.get(), start, edge));
    }
    EXPECT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    // Holds whatever follows the label up to the end of the message. If several notices carry the
    // label, the last one is kept.
    std::string logged;
    for (const Notice& notice : run.notices) {
        const size_t at = notice.message.find("[ZEU Out of Range]=");
        if (at != std::string::npos)
            logged = notice.message.substr(at + std::strlen("[ZEU Out of Range]="));
    }
    ASSERT_FALSE(logged.empty()) << ::testing::PrintToString(run.notices);
    ASSERT_TRUE(l3->CloseFile());
    ASSERT_TRUE(l3p->CloseFile());
    // The logged count is passed on as text for the oracle to check; the hourly files follow it
    // because their number may vary.
    std::vector<std::string> args = {"zeu", Path("L3.he5"), Path("L3P.he5"), logged};
    args.insert(args.end(), hourPaths.begin(), hourPaths.end());
    EXPECT_EQ(Oracle(args), 0);
}

// Without hourly files there is no euphotic depth: both products are
// written, all fill, never a negative value.
TEST_F(Level3Steps, ProductivityWithoutHoursIsAllFill)
{
    constexpr int w = 16, h = 12;
    auto l3 = MakeSet("L3.he5", SUBTYPE_L3, hourly::kX, hourly::kY, w, h);
    auto l3p = MakeSet("L3P.he5", SUBTYPE_L3P, hourly::kX, hourly::kY, w, h);
    // The daily inputs are all valid, so the missing hours are the only possible cause of fill.
    Put(*l3p, L3P_SST, Values(w, h, 5.0f, 25.0f, 10), w, h);
    Put(*l3p, L3P_PAR, Values(w, h, 10.0f, 50.0f, 11), w, h);
    Put(*l3p, L3P_DL, Values(w, h, 8.0f, 16.0f, 12), w, h);
    Put(*l3, L3_CHL, Values(w, h, 0.1f, 5.0f, 13), w, h);
    // Left empty on purpose: the step must still accept it and finish with success.
    WvProcL2PP::HourlyList list;
    RecordingOwner owner;
    tagWvParmWork work;
    StepRun run;
    {
        WvProcL2PP step(&owner, &work);
        const int start[2] = {0, 0}, edge[2] = {w, h};
        run = Start(step, owner,
                    step.Create(1, w, h, Path("L3ParameterPP.ini").c_str(), &list, l3.get(), l3p.get(), start, edge));
    }
    EXPECT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    ASSERT_TRUE(l3->CloseFile());
    for (int id : {L3_GPP, L3_NPP})
        EXPECT_EQ(Oracle({"fill", Path("L3.he5"), std::to_string(id)}), 0) << id;
}

// Adds what the preparation step reads: SST and PAR grid files, and an L3P file whose name carries
// a date. Run builds the L3 and L3P sets, starts the step, and leaves the closed files and the
// latitudes for the oracle.
class Level3Preparation : public Level3Steps {
protected:
    // Placed at column 10, row 20, the window covers columns 10 to 33 and rows 20 to 35, well
    // inside the 64 x 64 grid, so a shifted copy reads other valid cells and not an edge.
    static constexpr int kW = 24, kH = 16;

    // A grid file of `kind` of 64 x 64 cells whose value is row * 100 + column (+ offset).
    std::string GridFile(const std::string& name, int kind, float offset)
    {
        std::vector<float> grid(64 * 64);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c)
                grid[static_cast<size_t>(r * 64 + c)] = static_cast<float>(r * 100 + c) + offset;
        // Row 21, column 11 of the grid, which is pixel (1, 1) of the window.
        grid[static_cast<size_t>((kGridY + 1) * 64 + kGridX + 1)] = kFill;  // copied unchanged
        WvDataSetL2 set(1, "");
        const int ids[1] = {0};
        void* const buffers[1] = {grid.data()};
        const CTime t(2008, 6, 21, 23, 30, 0);
        // The file is closed here because the step is given its path and opens it itself.
        EXPECT_TRUE(set.CreateBlank(Path(name).c_str(), 64, 64, kind, 1, ids, buffers, t, t, t) && set.CloseFile());
        return Path(name);
    }

    // The L3P file of 21 March (the time in its name), whose first scan
    // started at 23:45 UT the day before.
    static std::string L3PName()
    {
        return WvDataSet::MakeTALVFileName(SUBTYPE_L3P, 0, talvtest::Utc(2008, 3, 21, 0, 0, 0)).GetString();
    }

    StepRun Run(const std::string& sst, const std::string& par)
    {
        // 00:00 UT on 21 March is still 20 March in New York: the day length
        // must follow the file's universal date whatever the host's zone.
        talvtest::ScopedEnv zone("TZ", "EST5");
        tzset();
        // The scan time lies on 20 March and the file name on 21 March, so using the wrong one of
        // the two changes the day number.
        auto l3 = MakeSet("L3.he5", SUBTYPE_L3, kGridX, kGridY, kW, kH, "2008-03-20 23:45:00");
        auto l3p = MakeSet(L3PName(), SUBTYPE_L3P, kGridX, kGridY, kW, kH, "2008-03-20 23:45:00");
        std::vector<float> lat(kW * kH), lon(kW * kH);
        int start[2] = {0, 0}, edge[2] = {kW, kH};
        EXPECT_TRUE(l3->GetLatLonDegree(lat.data(), lon.data(), start, edge));
        // The stream is a temporary, so the file is complete at the end of this statement. The
        // oracle recomputes the day length from these latitudes.
        std::ofstream(Path("lat.f32"), std::ios::binary)
            .write(reinterpret_cast<const char*>(lat.data()), static_cast<std::streamsize>(lat.size() * sizeof(float)));
        RecordingOwner owner;
        tagWvParmWork work;
        StepRun run;
        {
            WvProcL3Pre step(&owner, &work);
            run = Start(step, owner,
                        step.Create(1, kW, kH, Path("L3ParameterPre.ini").c_str(), sst.c_str(), par.c_str(), nullptr,
                                    l3.get(), l3p.get(), start, edge));
        }
        EXPECT_TRUE(l3->CloseFile());
        EXPECT_TRUE(l3p->CloseFile());
        tzset();
        return run;
    }
};

TEST_F(Level3Preparation, CopiesTheGridWindowAndComputesTheFilesDayLength)
{
    // The offsets tell the two grids apart: at row 20, column 10, the SST file holds 2010.5 and
    // the PAR file 2010.25. Rows and columns exchanged would read 1020.5.
    const StepRun run = Run(GridFile("SST.he5", SUBTYPE_SST, 0.5f), GridFile("PAR.he5", SUBTYPE_PAR, 0.25f));
    EXPECT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    EXPECT_TRUE(run.Says("[Scan Time]=2008-03-20 23:45:00"));
    EXPECT_EQ(Oracle({"pre", Path(L3PName()), Path("SST.he5"), Path("PAR.he5"), std::to_string(kGridX),
                      std::to_string(kGridY), Path("lat.f32"), "2008", "3", "21"}),
              0);
    const std::string listing = talvtest::Shell("h5ls -r " + Path(L3PName()));
    for (const char* name : {"SST", "PAR", "Day\\ Length", "Mask"})
        EXPECT_NE(listing.find(std::string("Data\\ Fields/") + name + "\\ Image\\ Pixel\\ Values Dataset {16, 24}"),
                  std::string::npos)
            << listing;
}

TEST_F(Level3Preparation, MissingSstGridStopsBeforeTheOtherProducts)
{
    // No file of this name is ever made, while the PAR grid is valid. PAR and day length left as
    // fill therefore show that the step stopped, not that their inputs were bad.
    const StepRun run = Run(Path("none.he5"), GridFile("PAR.he5", SUBTYPE_PAR, 0.25f));
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.Says("Failed to Load SST")) << ::testing::PrintToString(run.notices);
    for (int id : {L3P_PAR, L3P_DL})
        EXPECT_EQ(Oracle({"fill", Path(L3PName()), std::to_string(id)}), 0) << id;
}

TEST_F(Level3Steps, LandCoverHasNothingToMake)
{
    RecordingOwner owner;
    tagWvParmWork work;
    WvProcL2LC step(&owner, &work);
    const int start[2] = {0, 0}, edge[2] = {4, 4};
    // The step takes a null data set and still ends with success, so a chain of steps can include
    // it without special handling.
    const StepRun run =
        Start(step, owner, step.Create(1, 4, 4, Path("L3ParameterLCC.ini").c_str(), nullptr, start, edge));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(step.GetProcessName(), "[L3 LCC]");
}

// The steps' buffers are the window's; a window of another size than the
// image is refused before anything runs.
TEST_F(Level3Steps, WindowOfAnotherSizeIsRefused)
{
    RecordingOwner owner;
    tagWvParmWork work;
    const CString ini = Path("L3.ini").c_str();
    WvDataSetL2 l3(1, ""), l3p(1, "");
    WvProcL2PP::HourlyList list;
    const int start[2] = {0, 0};
    // Against an image of 16 x 8 these are a wrong width, a wrong height and an empty window. A
    // start of (0, 0) does not excuse any of them.
    for (const auto& edge : {std::array<int, 2>{8, 8}, std::array<int, 2>{16, 4}, std::array<int, 2>{0, 0}}) {
        const int* e = edge.data();
        // New step objects in each round, so a refusal cannot depend on an earlier call. The data
        // sets were never created or opened, and Create must return 0 all the same.
        WvProcL3Pre pre(&owner, &work);
        WvProcL2FGI fgi(&owner, &work);
        WvProcL2PP pp(&owner, &work);
        WvProcL2WQL wql(&owner, &work);
        EXPECT_EQ(pre.Create(1, 16, 8, ini, "sst", "par", nullptr, &l3, &l3p, start, e), 0);
        EXPECT_EQ(fgi.Create(1, 16, 8, ini, &l3, &l3p, start, e), 0);
        EXPECT_EQ(pp.Create(1, 16, 8, ini, &list, &l3, &l3p, start, e), 0);
        EXPECT_EQ(wql.Create(1, 16, 8, ini, &l3, start, e), 0);
    }
}

}  // namespace
