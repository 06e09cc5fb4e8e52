// The in-orbit gain and diffuser aging jobs, started by the test host as an
// outside program starts them, on calibration acquisitions with a planted
// detector (MakeSyntheticL0C --plant). The files they write are read back by
// an independent struct and NumPy reader (rc_coefficient_check.py), which
// also writes the aging files the gain job reads.
#include "RcAcquisitions.h"
#include "TalvTest/TestSupport.h"
#include "WvRC/WvL1AGain.h"
#include "WvRC/WvProcRCAging.h"
#include "WvRC/WvProcRCGain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Largest relative errors the 12-bit samples allow: each sample is rounded
// to a count (half a count in about 1500), which the two-point solve for G
// and the aging factor carries at most a few times over and b, the small
// cubic term, some ten times more.
constexpr const char* kTolG = "0.002";
constexpr const char* kTolB = "0.02";
constexpr const char* kTolAging = "0.003";

struct HostRun {
    int exitCode = -1;
    std::string output;

    bool Has(const std::string& line) const { return output.find(line) != std::string::npos; }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
            ++n;
        return n;
    }
};

class CoefficientJobsTest : public ::testing::Test {
protected:
    // The acquisitions (RcAcquisitions.h), made once for every test
    // program of the build.
    static void SetUpTestSuite() { s_inputs = rctest::Acquisitions(); }
    // A suite whose files could not be made fails every test, not skips it.
    void SetUp() override { ASSERT_FALSE(s_inputs.empty()) << "the acquisitions could not be made"; }

    static std::string Input(const std::string& name) { return s_inputs + "/" + name; }
    static std::string L0C(const std::string& name) { return Input(name + ".l0c"); }
    static std::string TM(const std::string& name) { return Input(name + ".l0c.tm"); }
    // A file of the test's own.
    std::string File(const std::string& name) const { return m_folder.File(name); }
    static int Python(const std::vector<std::string>& args) { return talvtest::RunPython(RC_COEFFICIENT_CHECK, args); }
    // A check of the script, whose figures go to the test's output.
    static void ExpectCheck(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"python3", RC_COEFFICIENT_CHECK});
        int code = -1;
        const std::string out = talvtest::RunProgram(args, &code);
        EXPECT_EQ(code, 0) << out;
        std::printf("%s", out.c_str());
    }

    static HostRun Host(std::vector<std::string> args)
    {
        args.insert(args.begin(), RC_HOST);
        HostRun run;
        run.output = talvtest::RunProgram(args, &run.exitCode);
        return run;
    }
    static HostRun Gain(const std::string& first, const std::string& second, const std::string& aging,
                        const std::string& out)
    {
        return Host({"gain", L0C(first), L0C(second), TM(first), TM(second), aging, out});
    }
    static HostRun Aging(const std::string& solarA, const std::string& solarB, const std::string& damdC,
                         const std::string& damdD, const std::string& out)
    {
        return Host({"aging", L0C(solarA), L0C(solarB), L0C(damdC), L0C(damdD), TM(solarA), TM(solarB), TM(damdC),
                     TM(damdD), out});
    }

    talvtest::TempFolder m_folder;
    static inline std::string s_inputs;
};

TEST_F(CoefficientJobsTest, GainJobReturnsThePlantedGainsAndTellsItsHostEachStep)
{
    const std::string out = File("gain.bin");
    const HostRun run = Gain("solar1", "solar_late", Input("aging.bin"), out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : std::vector<std::string>{
             "WM_WORK_STAT 2 0: [RC In-Orbit]: Process Started\n",
             "Calculation of absolute gain parameters - Start\n",
             "Load Solar L0C #1 : " + L0C("solar1") + "\n",
             "Load Solar TM #1   : " + TM("solar1") + "\n",
             "Load Solar L0C #2 : " + L0C("solar_late") + "\n",
             "Load Solar TM #2   : " + TM("solar_late") + "\n",
             "Load aging factor  : " + Input("aging.bin") + "\n",
             "Process 8 band.  (G[707:715] = ",
             "Gb::Average... B(8) => G(",
             "Save Output : " + out + "\n",
             "Calculation of absolute gain parameters - End\n",
             "WM_WORK_STAT 0 1: [RC In-Orbit]: Success, Products Generated\n",
         })
        EXPECT_TRUE(run.Has(line)) << line;
    EXPECT_EQ(run.Count("warning> Gb::"), 0);
    ExpectCheck({"check-gain", out, kTolG, kTolB});

    // The conversion's gain table takes the file: G of band 0 from the
    // start of the data, b of band 0 from its middle.
    WvL1AGain table;
    ASSERT_EQ(table.Load(out.c_str(), 8, 1430, 1413), 1);
    std::ifstream file(out, std::ios::binary);
    float first[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        file.seekg(50 + k * std::streamoff{4} * 8 * 1430 * 1413);
        file.read(reinterpret_cast<char*>(&first[k]), 4);
    }
    EXPECT_EQ(table.GetG(0)[0], first[0]);
    EXPECT_EQ(table.Getb(0)[0], first[1]);
}

TEST_F(CoefficientJobsTest, AgingJobReturnsThePlantedAgingFactors)
{
    const std::string out = File("aging_out.bin");
    const HostRun run = Aging("solar1", "solar2", "damd1", "damd2", out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : std::vector<std::string>{
             "WM_WORK_STAT 2 0: [RC On-Ground]: Process Started\n",
             "Calculation of diffuser aging factor - Start\n",
             "Load Solar L0C #1  : " + L0C("solar1") + "\n",
             "Load DAMD L0C #2   : " + L0C("damd2") + "\n",
             "Load DAMD TM #2    : " + TM("damd2") + "\n",
             "Process 1 band.  (aging factor[707:715] = ",
             "Aging::Average... B(8) => aging(",
             "Save Output : " + out + "\n",
             "Calculation of diffuser aging factor - End\n",
             "WM_WORK_STAT 0 1: [RC On-Ground]: Success, Products Generated\n",
         })
        EXPECT_TRUE(run.Has(line)) << line;
    EXPECT_EQ(run.Count("warning> Aging::"), 0);
    ExpectCheck({"check-aging", out, kTolAging});

    // The gain job takes the file and still finds the planted gains.
    const std::string gain = File("gain_from_aging.bin");
    const HostRun chained = Gain("solar1", "solar_late", out, gain);
    ASSERT_EQ(chained.exitCode, 0) << chained.output;
    ExpectCheck({"check-gain", gain, kTolG, kTolB});
}

// A pair of equal integration times puts one point of the response curve
// twice: no cell has a value, so the job fails, names every band and
// leaves no file, and the log carries a few warnings per band, not millions.
TEST_F(CoefficientJobsTest, EqualIntegrationTimesAreRefusedWithoutAFile)
{
    struct Case {
        const char* what;
        HostRun (*run)(const std::string& out);
        const char* warning;
        int warningsPerBand;
        const char* failure;
        const char* outcome;
    };
    const Case cases[] = {
        {"gain, one solar acquisition twice",
         [](const std::string& out) { return Gain("solar1", "solar1", Input("aging.bin"), out); },
         "warning> Gb::G value is zero => band:", 8, "Failed to compute gain parameters. [band:",
         "WM_WORK_STAT 0 -1: [RC In-Orbit]: Failed, None Products Generated\n"},
        {"aging, one solar acquisition twice",
         [](const std::string& out) { return Aging("solar1", "solar1", "damd1", "damd2", out); },
         "warning> Aging::Aging value is zero => band:", 8, "Failed to compute aging factors. [band:",
         "WM_WORK_STAT 0 -1: [RC On-Ground]: Failed, None Products Generated\n"},
        {"aging, one DAMD acquisition twice",
         [](const std::string& out) { return Aging("solar1", "solar2", "damd1", "damd1", out); },
         "warning> Aging::Aging value is zero => band:", 8, "Failed to compute aging factors. [band:",
         "WM_WORK_STAT 0 -1: [RC On-Ground]: Failed, None Products Generated\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = File("refused.bin");
        const HostRun run = c.run(out);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.Count(c.warning), 8 * c.warningsPerBand);
        EXPECT_EQ(run.Count(c.failure), 8);
        EXPECT_TRUE(run.Has("[band:8, cells without value:2020590 of 2020590]\n"));
        EXPECT_TRUE(run.Has(" - Fail\n"));
        EXPECT_FALSE(run.Has("Save Output"));
        EXPECT_TRUE(run.Has(c.outcome)) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
        EXPECT_FALSE(talvtest::Exists(out));
    }
}

// An aging file of another kind, with a data part of another size or a
// wrong checksum is no table of factors: the gain job fails with the
// reader's reason and writes nothing.
TEST_F(CoefficientJobsTest, AgingFilesThatAreNotWholeTablesAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"wrong-kind", "A file form is wrong. [ file_format(0x2FFF0001) != want_format(0x2FFF0002) ]\n"},
        {"short", "Length of the data is wrong. [ file_data(64658876) != want(64658880) ]"},
        {"long", "Length of a buffer is small. [ file_data(64658884) > Buffer(64658880) ]\n"},
        {"checksum", "A checksum is wrong."},
    };
    for (const auto& [variant, reason] : cases) {
        SCOPED_TRACE(variant);
        const std::string aging = File(std::string("aging_") + variant + ".bin");
        ASSERT_EQ(Python({"aging-file", aging, variant}), 0);
        const std::string out = File("gain_refused.bin");
        const HostRun run = Gain("solar1", "solar_late", aging, out);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.Has(reason)) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
        EXPECT_TRUE(run.Has("Calculation of absolute gain parameters - Fail\n"));
        EXPECT_FALSE(talvtest::Exists(out));
    }
}

// With its dumps asked for, a job also refuses an output whose dump would
// replace one of its inputs, before it reads anything.
TEST_F(CoefficientJobsTest, ADumpNamedAsAnInputIsRefused)
{
    const std::string aging = File("gain.bin_dump_G.txt");
    std::filesystem::copy_file(Input("aging.bin"), aging);
    const std::string out = File("gain.bin");
    const HostRun run =
        Host({"gain", L0C("solar1"), L0C("solar_late"), TM("solar1"), TM("solar_late"), aging, out, "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.Has("The output file is one of the input files\n" + aging + "\n")) << run.output;
    EXPECT_FALSE(run.Has("Load Solar L0C #1"));
    EXPECT_FALSE(talvtest::Exists(out));
    EXPECT_EQ(talvtest::RunProgram({"cmp", aging, Input("aging.bin")}), "");
}

TEST_F(CoefficientJobsTest, HostRefusesUnknownJobsAndMissingArguments)
{
    EXPECT_EQ(Host({"nothing"}).exitCode, 2);
    EXPECT_EQ(Host({"gain", "a", "b"}).exitCode, 2);
    // An empty path makes the job's Create refuse it.
    EXPECT_EQ(Host({"gain", L0C("solar1"), L0C("solar2"), TM("solar1"), "", Input("aging.bin"), File("x.bin")})
                  .exitCode,
              2);
    // An acquisition that cannot be read ends the job before anything else.
    const HostRun run = Gain("missing", "solar2", Input("aging.bin"), File("y.bin"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.Has("Pixel file could not be opened. [file:" + L0C("missing") + "]\n"));
    EXPECT_FALSE(run.Has(" - Fail"));
}

}  // namespace

namespace {

// The text dumps of the coefficient arrays, on one plane of counting values:
// rows of 1413 values in file order, each value followed by ", ".
TEST(CoefficientDumps, WriteTheArraysInFileOrderRowByRow)
{
    talvtest::TempFolder folder;
    constexpr int kPlane = 1430 * 1413;
    std::vector<float> values(kPlane);
    for (int i = 0; i < kPlane; ++i)
        values[static_cast<size_t>(i)] = static_cast<float>(i % 100000);
    std::vector<float> halves(values.begin(), values.end());
    for (float& v : halves)
        v /= 2;

    const std::string aging = folder.File("aging_dump.txt");
    EXPECT_EQ(WvProcRCAging::DumpAgingFactor(aging.c_str(), values.data(), kPlane), 1);
    EXPECT_EQ(WvProcRCAging::DumpAgingFactor(folder.File("none.txt").c_str(), nullptr, kPlane), 0);
    EXPECT_FALSE(talvtest::Exists(folder.File("none.txt")));
    EXPECT_EQ(WvProcRCGain::DumpGain(folder.File("gain").c_str(), values.data(), halves.data(), kPlane), 1);

    for (const auto& [path, title, scale] : {std::tuple{aging, "#aging factor data", 1.0},
                                             std::tuple{folder.File("gain_dump_G.txt"), "#G data", 1.0},
                                             std::tuple{folder.File("gain_dump_b.txt"), "#b data", 0.5}}) {
        SCOPED_TRACE(path);
        std::istringstream text(talvtest::ReadText(path));
        std::string line;
        std::getline(text, line);
        EXPECT_EQ(line, std::string(title) + "(2020590)");
        std::getline(text, line);
        EXPECT_EQ(line, "#band:0");
        int rows = 0;
        while (std::getline(text, line)) {
            const std::string head = "#BL:0," + std::to_string(rows) + " => ";
            ASSERT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 40);
            // The row's first and last values, then the count of values.
            char expected[64];
            std::snprintf(expected, sizeof expected, "%g, ", (rows * 1413 % 100000) * scale);
            EXPECT_EQ(line.compare(head.size(), std::strlen(expected), expected), 0) << line.substr(0, 60);
            std::snprintf(expected, sizeof expected, "%g, ", ((rows * 1413 + 1412) % 100000) * scale);
            EXPECT_EQ(line.substr(line.size() - std::strlen(expected)), expected);
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 1413 + 1);
            ++rows;
        }
        EXPECT_EQ(rows, 1430);
    }
}

}  // namespace
