// The L0C acquisition reader on files written by an independent struct and
// NumPy writer (rc_solar_check.py l0c), which also gives the image-order
// samples and the offset-corrected values expected.
#include "WvRC/WvLVCSlot.h"
#include "WvRC/WvRC.h"

#include "TalvTest/SharedData.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

template <typename T>
std::vector<T> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<T> data(static_cast<size_t>(in.tellg()) / sizeof(T));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size() * sizeof(T)));
    return data;
}

// One acquisition written for the whole suite (41 MB and its expectations).
class LVCSlotTest : public ::testing::Test {
protected:
    // The script's acquisition and its expected planes, made once for every
    // test program of the build (SharedData.h); files of the tests' own go
    // into a folder of the program's.
    static void SetUpTestSuite()
    {
        s_folder = new talvtest::TempFolder;
        s_inputs = talvtest::SharedData("rc-lvc-acquisition", {RC_SOLAR_CHECK}, [](const std::string& folder) {
            return talvtest::RunPython(RC_SOLAR_CHECK, {"l0c", folder}) == 0;
        });
    }
    void SetUp() override { ASSERT_FALSE(s_inputs.empty()) << "the acquisition could not be made"; }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string File(const std::string& name) { return s_folder->File(name); }
    static std::string Input(const std::string& name) { return s_inputs + "/" + name; }
    static CString Str(const std::string& text) { return CString(text.c_str()); }

    static talvtest::TempFolder* s_folder;
    static inline std::string s_inputs;
};

talvtest::TempFolder* LVCSlotTest::s_folder = nullptr;

TEST_F(LVCSlotTest, LinesAndZonesArriveInNumpyImageOrderAndDarkSignalIsRemoved)
{
    WvLVCSlot slot;
    ASSERT_EQ(slot.Create(0, Str(Input("acq.l0c")), Str(Input("acq.tm")), 10, 1415, 1432), 1)
        << WvRCGetLastError().GetString();

    const auto arranged = ReadAll<uint16_t>(Input("arranged.u16"));
    ASSERT_EQ(arranged.size(), size_t{10} * 1415 * 1432);
    size_t mismatches = 0;
    for (int b = 0; b < 10; ++b)
        for (int l = 0; l < 1415; ++l)
            for (int c = 0; c < 1432; ++c)
                mismatches += slot.GetPxlData(b, l, c) != arranged[(static_cast<size_t>(b) * 1415 + l) * 1432 + c];
    EXPECT_EQ(mismatches, 0u);

    // Line 0 of the image is the last line of the file; header fields come along.
    const tagLVCHDR_S& h = slot.GetLine(3, 0)->GetLineHdr();
    EXPECT_EQ(h.line, 1414);
    EXPECT_EQ(h.Pattern, 3);
    EXPECT_EQ(h.HighTime, 14);
    EXPECT_EQ(h.AvgCoeff[3], 8);
    EXPECT_EQ(slot.GetLine(3, 0)->GetOnBoardTime().GetTime(), 1781870400 + 1414);
    EXPECT_EQ(slot.GetLine(3, 0)->GetOnBoardTimeDay(), 170u);
    EXPECT_GT(slot.GetLine(3, 0)->GetSunIrradiance(), 0.0f);
    EXPECT_EQ(slot.GetLine(0, 0)->GetSunIrradiance(), 0.0f);
    float theta = 0, phi = 0;
    slot.GetLine(3, 7)->GetSunAngle(theta, phi);
    EXPECT_TRUE(std::isfinite(theta) && theta > 0.0f && std::isfinite(phi));

    const auto expected = ReadAll<float>(Input("corrected.f32"));
    const auto offset = ReadAll<float>(Input("offset.f32"));
    ASSERT_EQ(expected.size(), size_t{8} * 1413 * 1430);
    size_t k = 0, bad = 0;
    for (int band = 1; band <= 8; ++band)
        for (int l = 1; l <= 1413; ++l)
            for (int c = 1; c <= 1430; ++c, ++k) {
                const float got = slot.GetLine(band, l)->GetOffsetCorrect()[c];
                bad += !(std::fabs(got - expected[k]) <= 1e-3f + 1e-5f * std::fabs(expected[k]));
            }
    EXPECT_EQ(bad, 0u);
    for (size_t i = 0; i < offset.size(); i += 997)
        ASSERT_NEAR(slot.GetOffset()[i], offset[i], 1e-5f + 1e-6f * std::fabs(offset[i])) << i;
}

// The dark-signal dump walks the packed model: 1413 rows of 1430 pairs.
TEST_F(LVCSlotTest, DumpsWriteThePackedModel)
{
    const std::string copy = File("dump.l0c");
    std::filesystem::copy_file(Input("acq.l0c"), copy, std::filesystem::copy_options::overwrite_existing);
    WvLVCSlot slot;
    ASSERT_EQ(slot.Create(1, Str(copy), Str(Input("acq.tm")), 10, 1415, 1432), 1);
    const std::string text = talvtest::ReadText(copy + "_dump_OffsetFixed.txt");
    size_t rows = 0;
    for (size_t at = text.find("\n#line("); at != std::string::npos; at = text.find("\n#line(", at + 1))
        ++rows;
    EXPECT_EQ(rows, 1413u);
    char second[128];
    std::snprintf(second, sizeof second, "\n#line(1) => %g:%g, ", slot.GetOffset()[1430], slot.GetFixed()[1430]);
    EXPECT_NE(text.find(second), std::string::npos);
    for (const char* suffix : {"_dump_L0C_Pixel.txt", "_dump_L0C_Header.txt", "_dump_L0C_Rearrange.txt",
                               "_dump_OffsetCorrect.txt"})
        EXPECT_TRUE(talvtest::Exists(copy + suffix)) << suffix;
    // The header dump is taken in file order, before the lines are turned.
    const std::string header = talvtest::ReadText(copy + "_dump_L0C_Header.txt");
    EXPECT_EQ(header.rfind("#Dump L0C Header\n#Band data : band(0)\n#BL(0,0), Pattern(0), line(0), slot(3)", 0), 0u);
}

// Short files are refused before anything is read; extra bytes are ignored.
TEST_F(LVCSlotTest, TruncatedFilesAreRefusedAndTrailingBytesIgnored)
{
    const auto bytes = ReadAll<char>(Input("acq.l0c"));
    const auto write = [](const std::string& path, const char* data, size_t size) {
        std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
    };
    WvLVCSlot slot;
    for (size_t size : {bytes.size() - 1, size_t{2909}, size_t{44}, size_t{0}}) {
        write(File("short.l0c"), bytes.data(), size);
        EXPECT_EQ(slot.Create(0, Str(File("short.l0c")), Str(Input("acq.tm")), 10, 1415, 1432), 0) << size;
        EXPECT_EQ(WvRCGetLastError(), CString("The end of file was reached. [L0C pixel file]"));
        EXPECT_EQ(slot.GetBand(0), nullptr);
    }
    EXPECT_EQ(slot.Create(0, Str(File("none.l0c")), Str(Input("acq.tm")), 10, 1415, 1432), 0);
    EXPECT_EQ(slot.Create(0, Str(Input("acq.l0c")), Str(Input("acq.tm")), 11, 1415, 1432), 0);
    EXPECT_EQ(slot.Create(0, Str(Input("acq.l0c")), Str(Input("acq.tm")), 10, -1, 1432), 0);

    std::vector<char> longer = bytes;
    longer.resize(bytes.size() + 100, '\x7f');
    write(File("long.l0c"), longer.data(), longer.size());
    ASSERT_EQ(slot.Create(0, Str(File("long.l0c")), Str(Input("acq.tm")), 10, 1415, 1432), 1);
    EXPECT_EQ(slot.GetBand(-1), nullptr);
    EXPECT_EQ(slot.GetBand(10), nullptr);
    EXPECT_NE(slot.GetBand(9), nullptr);
}

// A header with a zero averaging coefficient gives its high-gain cells no
// scale: they are reported and zeroed, never infinite or NaN.
TEST_F(LVCSlotTest, ZeroAveragingCoefficientGivesNoInfinity)
{
    std::vector<char> bytes = ReadAll<char>(Input("acq.l0c"));
    const size_t record = 45 + 2 * 1432;
    for (int band : {0, 4})
        bytes[(static_cast<size_t>(band) * 1415 + 10) * record + 32] = 0;  // AvgCoeff of zone 0, image line 1404
    bytes[(size_t{5} * 1415 + 100) * record + 37] = 0;            // AccImg of one line
    std::ofstream(File("zero.l0c"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    WvLVCSlot slot;
    ASSERT_EQ(slot.Create(0, Str(File("zero.l0c")), Str(Input("acq.tm")), 10, 1415, 1432), 1);
    size_t notFinite = 0;
    for (int band = 1; band <= 8; ++band)
        for (int l = 1; l <= 1413; ++l)
            for (int c = 1; c <= 1430; ++c)
                notFinite += !std::isfinite(slot.GetLine(band, l)->GetOffsetCorrect()[c]);
    EXPECT_EQ(notFinite, 0u);
    for (size_t k = 0; k < size_t{1413} * 1430; ++k)
        ASSERT_TRUE(std::isfinite(slot.GetOffset()[k]) && std::isfinite(slot.GetFixed()[k])) << k;
    // Zone 0 of that dark line has no model.
    const size_t k = size_t{1403} * 1430;
    EXPECT_EQ(slot.GetOffset()[k], 0.0f);
    EXPECT_EQ(slot.GetFixed()[k], 0.0f);
    EXPECT_NE(slot.GetOffset()[k + 400], 0.0f);
}

// A host's log window that keeps every line.
class LogLines : public WvRCLogWindow {
public:
    bool IsWindow() const override { return true; }
    bool PostMessage(UINT, WPARAM wParam, LPARAM) override
    {
        char* text = reinterpret_cast<char*>(wParam);
        lines.emplace_back(text);
        delete[] text;
        return true;
    }
    std::vector<std::string> lines;
};

// A band without any usable scale warns of its first few cells only; the
// closing line counts them all.
TEST_F(LVCSlotTest, AWhollyUnusableBandWarnsOfAFewCellsAndCountsTheRest)
{
    std::vector<char> bytes = ReadAll<char>(Input("acq.l0c"));
    const size_t record = 45 + 2 * 1432;
    for (size_t line = 0; line < 1415; ++line)
        bytes[(size_t{4} * 1415 + line) * record + 37] = 0;  // AccImg of every line of the band
    std::ofstream(File("unusable.l0c"), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    LogLines log;
    WvRCInit(&log, 1);
    WvLVCSlot slot;
    const int created = slot.Create(0, Str(File("unusable.l0c")), Str(Input("acq.tm")), 10, 1415, 1432);
    WvRCInit(nullptr, 0);
    ASSERT_EQ(created, 1);
    size_t cellLines = 0;
    std::string closing;
    for (const std::string& line : log.lines) {
        if (line.rfind("warning> OffsetCorrect::The digit of infinity. => band:", 0) == 0)
            ++cellLines;
        if (line.rfind("warning> OffsetCorrect::The digit of infinity => file:", 0) == 0)
            closing = line;
    }
    EXPECT_EQ(cellLines, 8u);
    ASSERT_FALSE(closing.empty());
    EXPECT_GT(std::stoi(closing.substr(closing.rfind(':') + 1)), 100000);  // its high-gain cells
    EXPECT_LT(log.lines.size(), 100u);
}

TEST(LVCFileTime, DayOfYearFromNameIncludingLeapDay366)
{
    const struct {
        const char* name;
        int day;
    } cases[] = {{"VEXA_L0C__2024_12_31_23_59_59_x.l0c", 366}, {"VEXA_L0C__2026_01_01_00_00_00_x.l0c", 1},
                 {"VEXA_L0C__2026_02_30_00_00_00_x.l0c", -1}, {"VEXA_L0C__2026_0A_01_00_00_00_x.l0c", -1},
                 {"short_name.l0c", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(WvLVCSlot::SolveLvcFileTime(c.name), c.day) << c.name;
}

// The synthetic writer's file reads back with its planted words; its zero
// averaging coefficient in zone 0 does not make the load fail.
TEST_F(LVCSlotTest, SyntheticAcquisitionReadsBack)
{
    const std::string path = File("synthetic.l0c");
    ASSERT_EQ(WvLVCSlot::test_CreateL0C(path.c_str()), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 41162350u);
    WvLVCSlot slot;
    WvSolarPosFile positions;
    ASSERT_EQ(slot.CreateAllSlot(10, 1415, 1432), 1);
    ASSERT_EQ(slot.Load(Str(path), positions), 1);
    slot.ImageVerticalFlip();
    slot.ImageZoneArrange();
    // Cell 0 keeps 998; the last file line of band 2 is image line 0.
    EXPECT_EQ(slot.GetPxlData(2, 0, 0), 998);
    EXPECT_EQ(slot.GetPxlData(2, 0, 358), 2 * 1415 + 1414);
    EXPECT_EQ(slot.GetLine(2, 0)->GetLineHdr().slot, 100);
}

// The fixture maker's acquisition loads whole; its planted words and
// headers come out in image order.
TEST_F(LVCSlotTest, FixtureMakerAcquisitionLoads)
{
    const std::string path = File("fixture.l0c");
    int exitCode = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_L0C, "--out", path}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    WvLVCSlot slot;
    ASSERT_EQ(slot.Create(0, Str(path), Str(path + ".tm"), 10, 1415, 1432), 1) << WvRCGetLastError().GetString();
    EXPECT_EQ(slot.GetSolarPos().Records().GetSize(), 3);
    for (int b : {0, 4, 9})
        for (int l : {0, 700, 1414}) {
            const int fileLine = 1414 - l;
            const WvLVCLine* line = slot.GetLine(b, l);
            EXPECT_EQ(line->GetLineHdr().line, fileLine);
            EXPECT_EQ(line->GetLineHdr().HighTime, 20 + b);
            // Cell 0 keeps the word of file cell 0; cell 358 gets file cell 1.
            const bool dark = b == 0 || b == 9;
            const auto planted = [&](int c) {
                return dark ? (b * 131 + fileLine * 7 + c * 3) % 4096 : (b * 131 + fileLine * 5 + c * 13 + 2000) % 4096;
            };
            EXPECT_EQ(line->GetPxlData(0) & 0xFFF, planted(0));
            EXPECT_EQ(line->GetPxlData(358) & 0xFFF, planted(1));
        }
    float theta = 0, phi = 0;
    slot.GetLine(4, 700)->GetSunAngle(theta, phi);
    EXPECT_TRUE(std::isfinite(theta) && std::isfinite(phi));
}

}  // namespace
