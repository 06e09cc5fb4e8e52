// The level-3 records: fishing-ground windows, primary productivity, water
// quality grades and current vectors, against their published defaults and
// files read back by configparser.
#include "WvParm/WvDataParmFGI.h"
#include "WvParm/WvDataParmPP.h"
#include "WvParm/WvDataParmWCV.h"
#include "WvParm/WvDataParmWQL.h"

#include "IniDump.h"
#include "TalvTest/TestSupport.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using parmtest::DumpIni;
using talvtest::ReadText;
using parmtest::SectionLines;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;

// Complete header and colour sections for the hand-written files, so a test appends just the
// level-3 section it is about. The text ends in a newline, which lets the next "[SECTION]" follow
// directly.
const char* kHeader = "[FILE_INFO]\nTITLE=L3\nVERSION=1.000000\nVERSION_TIME=2012-05-01 10:20:30\n"
                      "AUTHOR=TALV\nDESCRIPTION=TALV\n[COLOR_INFO]\nIMAGE_FILE_FORMAT=JPG\n"
                      "IMAGE_JPG_QUALITY=0\n";

// "section|key" -> value of a configparser dump.
std::map<std::string, std::string> ByKey(const std::vector<std::string>& dump)
{
    std::map<std::string, std::string> values;
    for (const std::string& line : dump) {
        // Splits at the first '=', so a value may itself contain one. A line without '=' would
        // become both key and value, because npos + 1 wraps to 0. If a key occurs twice, the later
        // line wins.
        const auto eq = line.find('=');
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// ---- fishing-ground windows ----

// The published windows: per month the four grades, each
// "chl lower-upper;sst lower-upper", "0" for an unused grade.
const char* kMackerel[12][4] = {
    {"0.4-2.6;12-16", "0.4-3.8;10-17", "0.4-4.4;10-18", "0"},
    {"0.5-2.3;13-15", "0.5-3.4;12-15", "0.4-5.2;9-19", "0"},
    {"0.4-1.6;12-15", "0.4-0.9;12-16", "0.3-3.1;6-22", "0"},
    {"0.7-1.2;14-16", "0.5-2.2;14-16", "0.2-2.2;13-23", "0"},
    {"0.3-1.6;16-21", "0.5-0.8;16-20", "0.2-4.8;16-20", "0"},
    {"0.3-2;19-22", "0.3-2.1;18-21", "0.2-3.6;18-23", "0"},
    {"0.3-0.8;24-26", "0.2-1;24-26", "0.2-2.2;23-28", "0"},
    {"0.2-1.1;26-28", "0.4-1.1;26-28", "0.2-2.8;25-29", "0"},
    {"0.5-1.3;24-27", "0.6-2.3;24-26", "0.4-5.1;23-28", "0"},
    {"0.7-1.4;19-23", "0.6-2;19-22", "0.1-4.1;19-27", "0"},
    {"0.4-1.4;14-23", "0.4-1.7;16-23", "0.3-6.9;15-24", "0"},
    {"0.4-1.4;10-19", "0.4-3.7;10-21", "0.3-4.6;11-21", "0"},
};
// Same layout as the mackerel table: row is the month from January, column the grade. A lower
// bound of 0 in a full cell is a real bound: March, grade 4 is "0.4-1;0-14", chlorophyll 0.4 to 1
// and SST 0 to 14.
const char* kSquid[12][4] = {
    {"0.2-1.1;8-14", "0.2-0.7;10-16", "0.3-0.7;9-15", "0.3-0.6;8-14"},
    {"0.3-0.6;10-15", "0.4-1.2;10-15", "0.4-0.6;11-14", "0.4-0.6;9-13"},
    {"0", "0.5-0.7;13-14", "0", "0.4-1;0-14"},
    {"0", "0", "0", "0.7-2.2;11-15"},
    {"0", "0", "0", "0.4-2.2;13-17"},
    {"0", "0", "0", "0.2-1.3;18-20"},
    {"0", "0.2-0.3;21-22", "0.2-0.3;22-23", "0.2-2;21-24"},
    {"0.2-0.3;23-26", "0.2-0.3;23-26", "0.2-1.2;25-26", "0.2-0.8;24-27"},
    {"0.2-0.6;21-25", "0.2-1.1;22-25", "0.3-1.7;22-25", "0.3-1;22-24"},
    {"0.3-1.5;18-22", "0.3-1.3;18-22", "0.5-1;19-22", "0.6-1.1;18-22"},
    {"0.4-1.2;14-19", "0.5-1;14-18", "0.6-1.3;16-20", "0.6-1.4;15-20"},
    {"0.3-1.3;11-17", "0.3-0.9;9-18", "0.4-0.9;13-18", "0.4-0.9;11-18"},
};

// Chlorophyll lower, upper, SST lower, upper of a published window.
std::vector<float> Window(int species, int month, int grade)
{
    // Species 0 selects mackerel and any other value squid. Month and grade are not checked, so
    // callers keep them within 0..11 and 0..3.
    const char* cell = (species == 0 ? kMackerel : kSquid)[month][grade];
    // An unused grade is expected as four zeros. Such a cell skips the parse below, since "0"
    // would yield one number and fail the check for four.
    float b[4] = {0, 0, 0, 0};
    if (std::string(cell) != "0") {
        // The '-' is matched as a literal separator, not a sign: "0.4-2.6;12-16" gives 0.4, 2.6,
        // 12 and 16. EXPECT is needed here because a fatal ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(std::sscanf(cell, "%f-%f;%f-%f", &b[0], &b[1], &b[2], &b[3]), 4) << cell;
    }
    return {b[0], b[1], b[2], b[3]};
}

// The order is shared: index b picks the key name here, the bound in the result of Window(), and
// the block of 48 lines in the file. Reordering one means reordering all three.
const char* kBoundKeys[4] = {"CHL_LOWER", "CHL_UPPER", "SST_LOWER", "SST_UPPER"};
// Indexed by the species number that the record's accessors take.
const char* kSpeciesSections[2] = {"FGI_MACKEREL", "FGI_SQUID"};

std::string SixDecimals(float v)
{
    // Room for any finite float: the largest has 39 digits before the point, and with sign, point,
    // six decimals and terminator that makes 48 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}

// Builds a record on a new path with write-defaults on, then checks the same windows twice: in the
// file, as a separate INI reader sees it, and in memory through the accessors. An error in the
// writer's key numbering therefore cannot be hidden by the same error in the reader.
TEST(FishingGround, ANewFileHoldsEveryPublishedWindow)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterFGI.ini");
    WvDataParmFGI record(path.c_str(), 1);
    // Fatal on failure, because the dump that follows needs the file this call leaves behind.
    ASSERT_EQ(record.ReadParameters(), 1);

    const auto dump = DumpIni(folder, path);
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "COLOR_INFO", "FGI_MACKEREL", "FGI_SQUID"}));
    EXPECT_EQ(SectionLines(dump, "FILE_INFO"), parmtest::kHeaderLines);
    EXPECT_EQ(SectionLines(dump, "COLOR_INFO"), parmtest::kColorLines);
    // Entries 0 to 6 are the five FILE_INFO and two COLOR_INFO lines, so 7 is the first species
    // line. It also pins the "section|key=value" form that the lookups below rely on.
    EXPECT_EQ(dump[7], "FGI_MACKEREL|CHL_LOWER_1=0.400000");

    const auto values = ByKey(dump);
    for (int s = 0; s < 2; ++s) {
        const auto lines = SectionLines(dump, kSpeciesSections[s]);
        // Four bounds of 12 x 4 elements. The check is fatal because the loops index lines up to
        // 191 without testing the size again.
        ASSERT_EQ(lines.size(), 4u * 48u);
        for (int b = 0; b < 4; ++b)
            for (int m = 0; m < 12; ++m)
                for (int g = 0; g < 4; ++g) {
                    // Keys count from 1 and run through the grades before the month advances:
                    // March, grade 4 has m = 2 and g = 3, so n = 12.
                    const int n = m * 4 + g + 1;
                    const std::string key = std::string(kBoundKeys[b]) + "_" + std::to_string(n);
                    // Keys in file order: the four arrays, elements 1..48.
                    EXPECT_EQ(lines[static_cast<size_t>(b * 48 + n - 1)].substr(0, key.size() + 1),
                              key + "=");
                    const float expected = Window(s, m, g)[static_cast<size_t>(b)];
                    // Compared as text, so the number of decimals is checked along with the value.
                    // A missing key makes at() throw, which fails the test.
                    EXPECT_EQ(values.at(std::string(kSpeciesSections[s]) + "|" + key),
                              SixDecimals(expected))
                        << kSpeciesSections[s] << " " << key;
                }
    }

    // The record holds the same windows through each accessor form.
    for (int s = 0; s < 2; ++s)
        for (int m = 0; m < 12; ++m)
            for (int g = 0; g < 4; ++g) {
                const auto w = Window(s, m, g);
                EXPECT_EQ(record.GetChlLower(s, m, g), w[0]);
                EXPECT_EQ(record.GetChlUpper(s, m, g), w[1]);
                EXPECT_EQ(record.GetSstLower(s, m, g), w[2]);
                // The form without a grade points at the four grades of a month.
                EXPECT_EQ(record.GetSstUpper(s, m)[g], w[3]);
                // The form with the species alone points at 48 contiguous floats, month by month,
                // so the stride of 4 is part of what callers may rely on.
                EXPECT_EQ(record.GetSstUpper(s)[m * 4 + g], w[3]);
            }
}

TEST(FishingGround, AccessorsRefuseIndexesOutOfRange)
{
    WvDataParmFGI record(1);
    EXPECT_EQ(record.GetSstUpper(1, 2, 3), 14.0f);  // squid, March, grade 4
    // Zero is a genuine lower bound here, which is why a refused read has to answer with something
    // else, -999.
    EXPECT_EQ(record.GetSstLower(1, 2, 3), 0.0f);
    struct Case {
        int species, month, grade;
    };
    // Each case breaks one index and leaves the other two valid, once just past the end and once
    // at -1, so every range check is exercised separately.
    for (const Case c : {Case{2, 0, 0}, Case{-1, 0, 0}, Case{0, 12, 0}, Case{0, -1, 0},
                         Case{0, 0, 4}, Case{0, 0, -1}}) {
        EXPECT_EQ(record.GetChlLower(c.species, c.month, c.grade), -999.0f);
        EXPECT_EQ(record.SetSstUpper(c.species, c.month, c.grade, 5.0f), 0);
        // The pointer form takes no grade. For the two cases with a bad grade, species and month
        // are valid and the pointer would not be null.
        if (c.grade == 0) {
            EXPECT_EQ(record.GetChlUpper(c.species, c.month), nullptr)
                << c.species << "," << c.month;
        }
    }
    EXPECT_NE(record.GetChlUpper(0, 0), nullptr);
    EXPECT_EQ(record.GetSstUpper(0, 12), nullptr);
    EXPECT_EQ(record.GetSstLower(2), nullptr);
    EXPECT_EQ(record.GetSstLower(-1), nullptr);
    EXPECT_EQ(record.SetChlLower(2, nullptr, 0), 0);

    // A pointer reaches into the record.
    record.GetChlUpper(1, 11)[2] = 7.5f;
    // Reading back by value shows that the write through the pointer changed the record's own
    // storage rather than a copy.
    EXPECT_EQ(record.GetChlUpper(1, 11, 2), 7.5f);
    EXPECT_EQ(record.SetSstLower(0, 5, 1, 3.25f), 1);
    EXPECT_EQ(record.GetSstLower(0)[5 * 4 + 1], 3.25f);
}

// The array setter fills the January grades and never more than four.
TEST(FishingGround, TheArraySetterChangesExactlyTheJanuaryGrades)
{
    WvDataParmFGI record(1);
    // A second record with the same defaults serves as the baseline for the cells that must not
    // change.
    const WvDataParmFGI untouched(1);
    // Six values for four grades: a setter that trusted the count would spill 5 and 6 into the
    // first two grades of February.
    const float values[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(record.SetChlLower(0, values, 6), 1);
    for (int s = 0; s < 2; ++s)
        for (int m = 0; m < 12; ++m)
            for (int g = 0; g < 4; ++g) {
                const bool january = s == 0 && m == 0;
                EXPECT_EQ(record.GetChlLower(s, m, g),
                          january ? values[g] : untouched.GetChlLower(s, m, g));
                // The neighbouring bound is compared too, so a write into the wrong array shows
                // up.
                EXPECT_EQ(record.GetChlUpper(s, m, g), untouched.GetChlUpper(s, m, g));
            }
    // A count of 0 is accepted and reported as success, yet changes nothing.
    ASSERT_EQ(record.SetSstUpper(1, values, 0), 1);
    EXPECT_EQ(record.GetSstUpper(1, 0, 0), untouched.GetSstUpper(1, 0, 0));
    ASSERT_EQ(record.SetSstUpper(1, values, 2), 1);
    EXPECT_EQ(record.GetSstUpper(1, 0, 1), 2.0f);
    // With a count of 2 the third grade keeps its default, so a short array is not padded.
    EXPECT_EQ(record.GetSstUpper(1, 0, 2), untouched.GetSstUpper(1, 0, 2));
}

// Element n of an array is month (n-1)/4 and grade (n-1)%4.
TEST(FishingGround, ReadsElementsByMonthAndGrade)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterFGI.ini");
    // The squid section comes first, unlike in a written file, so sections must be found by name.
    // Element 6 is (6-1)/4 = 1 and (6-1)%4 = 1, February grade 2; element 48 is December grade 4.
    WriteText(path, std::string(kHeader) +
                        "[FGI_SQUID]\nCHL_LOWER_6=9.5\nSST_UPPER_48=31\n[FGI_MACKEREL]\n"
                        "CHL_UPPER_1=8,5\n");
    WvDataParmFGI record(path.c_str(), 0);
    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.GetChlLower(1, 1, 1), 9.5f);
    EXPECT_EQ(record.GetSstUpper(1, 11, 3), 31.0f);
    // The text is "8,5": reading stops at the comma, which is not taken as a decimal point.
    EXPECT_EQ(record.GetChlUpper(0, 0, 0), 8.0f);
    EXPECT_EQ(record.GetChlLower(0, 0, 0), 0.4f);  // missing: the default stays
    // With write-defaults off, reading must leave the file as it was, even though the record
    // filled the gap from its defaults.
    EXPECT_EQ(IniValue(path, "FGI_MACKEREL", "CHL_LOWER_1"), "<missing>");
}

// ---- primary productivity ----

TEST(PrimaryProductivity, ANewFileHoldsThePublishedCoefficients)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterPP.ini");
    WvDataParmPP record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);

    const auto dump = DumpIni(folder, path);
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "COLOR_INFO", "PP"}));
    struct Key {
        const char* key;
        double value;
    };
    // Listed in file order, since the loop below compares by position. The numeric suffixes count
    // from 1.
    const std::vector<Key> expected = {
        {"GPP_MAX_SST", 27.2},    {"ZEU_COEFFS_1", -0.057}, {"ZEU_COEFFS_2", 0.482},
        {"ZEU_COEFFS_3", 4.221},  {"ZEU_COEFFS_4", 4.605},  {"GPP_COEFFS_1", -0.013},
        {"GPP_COEFFS_2", 0.27},   {"GPP_COEFFS_3", 3},      {"GPP_COEFFS_4", 0.66125},
        {"GPP_COEFFS_5", 4.1},    {"NPP_COEFFS_1", 0.071},  {"NPP_COEFFS_2", 3.2},
        {"NPP_COEFFS_3", 3},      {"NPP_COEFFS_4", 1},      {"NPP_COEFFS_5", 0.17},
        {"NPP_COEFFS_6", 2.5},    {"NPP_COEFFS_7", 8},      {"NPP_COEFFS_8", 0.66125},
        {"NPP_COEFFS_9", 4.1}};
    const auto lines = SectionLines(dump, "PP");
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto eq = lines[i].find('=');
        EXPECT_EQ(lines[i].substr(0, eq), expected[i].key);
        const std::string text = lines[i].substr(eq + 1);
        // The point and six digits make 7 characters: "27.200001" has 9 characters with the point
        // at index 2.
        EXPECT_EQ(text.size() - text.find('.'), 7u) << lines[i];  // six decimals
        // Compared as floats because the written text need not match the decimal literal: 27.2
        // stored as a float prints as 27.200001, which converts back to the same float.
        EXPECT_EQ(std::stof(text), static_cast<float>(expected[i].value)) << lines[i];
    }
    EXPECT_EQ(record.GetGppMaxSst(), 27.2f);
    // Accessor indexes start at 0 while the keys start at 1, so GetZeu(0) is ZEU_COEFFS_1 and
    // GetNpp(8) is NPP_COEFFS_9.
    EXPECT_EQ(record.GetZeu(0), -0.057f);
    EXPECT_EQ(record.GetGpp(4), 4.1f);
    EXPECT_EQ(record.GetNpp(8), 4.1f);
}

// The arrays hold 4, 5 and 9 coefficients. A refused read gives 0, which a caller cannot tell from
// a stored zero, unlike the -999 of the fishing-ground record; a refused write is reported by its
// return value.
TEST(PrimaryProductivity, IndexesOutOfRangeGiveZeroAndChangeNothing)
{
    WvDataParmPP record(1);
    EXPECT_EQ(record.GetNpp(9), 0.0f);
    EXPECT_EQ(record.GetZeu(-1), 0.0f);
    EXPECT_EQ(record.GetGpp(5), 0.0f);
    EXPECT_EQ(record.SetZeu(4, 1.0f), 0);
    EXPECT_EQ(record.SetGpp(5, 1.0f), 0);
    EXPECT_EQ(record.SetNpp(-1, 1.0f), 0);
    // The last valid element still has its default after the refused write one place beyond it.
    EXPECT_EQ(record.GetZeu(3), 4.605f);
    EXPECT_EQ(record.SetNpp(8, 2.0f), 1);
    EXPECT_EQ(record.GetNpp(8), 2.0f);
}

// The editor's copy round trip: the coefficients move, the file stays.
TEST(Level3Assignment, ProductivityCopiesCoefficientsOnlyWhileTheOthersCopyPathAndHeader)
{
    TempFolder folder;
    WvDataParmPP source(folder.File("source.ini").c_str(), 1);
    source.SetTitle("source title");
    source.SetZeu(0, 1.5f);
    source.SetGppMaxSst(30.0f);
    // Path and write-defaults flag differ from the source on purpose, so that the checks after the
    // assignment can tell a kept value from a copied one.
    WvDataParmPP target(folder.File("target.ini").c_str(), 0);
    target = source;
    EXPECT_EQ(target.GetZeu(0), 1.5f);
    EXPECT_EQ(target.GetGppMaxSst(), 30.0f);
    EXPECT_EQ(target.GetPathname(), folder.File("target.ini"));
    EXPECT_EQ(target.GetTitle(), "L2 Parameters");
    EXPECT_EQ(target.IsWriteDefault(), 0);

    WvDataParmFGI fgiSource(folder.File("fgi.ini").c_str(), 1);
    fgiSource.SetTitle("fgi title");
    fgiSource.SetSstUpper(1, 3, 2, 42.0f);
    // Starts with no path and the flag at 0, so the path, title and flag found afterwards must
    // have come from the source.
    WvDataParmFGI fgiTarget(0);
    fgiTarget = fgiSource;
    EXPECT_EQ(fgiTarget.GetPathname(), folder.File("fgi.ini"));
    EXPECT_EQ(fgiTarget.GetTitle(), "fgi title");
    EXPECT_EQ(fgiTarget.IsWriteDefault(), 1);
    EXPECT_EQ(fgiTarget.GetSstUpper(1, 3, 2), 42.0f);
    // The section name of the record is "FGI", although the file keeps its windows under
    // FGI_MACKEREL and FGI_SQUID.
    EXPECT_EQ(fgiTarget.GetSection(), "FGI");

    WvDataParmWCV wcvSource(folder.File("wcv.ini").c_str(), 1);
    wcvSource.m_fCorrThred = 0.75f;
    wcvSource.m_nL2AFileIndex2 = 6;
    WvDataParmWCV wcvTarget(0);
    wcvTarget = wcvSource;
    EXPECT_EQ(wcvTarget.GetPathname(), folder.File("wcv.ini"));
    EXPECT_EQ(wcvTarget.m_fCorrThred, 0.75f);
    EXPECT_EQ(wcvTarget.m_nL2AFileIndex2, 6);
}

// ---- water quality ----

TEST(WaterQuality, ANewFileHoldsTheFourPublishedTables)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterWQL.ini");
    WvDataParmWQL record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);
    const auto dump = DumpIni(folder, path);
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "COLOR_INFO", "WQL"}));
    // Each table starts with its count, followed by rows of lower bound, upper bound and grade
    // value. TSS rows 4 and 5 leave 50 to 100 uncovered, and the lookup test depends on that gap.
    EXPECT_EQ(SectionLines(dump, "WQL"),
              (std::vector<std::string>{
                  "CHL_GRADE_COUNT=5",
                  "CHL_GRADE1=0.000000,0.500000,0.330000",
                  "CHL_GRADE2=0.500000,1.000000,0.660000",
                  "CHL_GRADE3=1.000000,5.000000,1.000000",
                  "CHL_GRADE4=5.000000,10.000000,1.330000",
                  "CHL_GRADE5=10.000000,9999.000000,1.660000",
                  "TSS_GRADE_COUNT=5",
                  "TSS_GRADE1=0.000000,1.000000,0.330000",
                  "TSS_GRADE2=1.000000,5.000000,0.660000",
                  "TSS_GRADE3=5.000000,10.000000,1.000000",
                  "TSS_GRADE4=10.000000,50.000000,1.330000",
                  "TSS_GRADE5=100.000000,9999.000000,1.660000",
                  "CDOM_GRADE_COUNT=5",
                  "CDOM_GRADE1=0.000000,0.100000,0.330000",
                  "CDOM_GRADE2=0.100000,0.500000,0.660000",
                  "CDOM_GRADE3=0.500000,1.000000,1.000000",
                  "CDOM_GRADE4=1.000000,1.500000,1.330000",
                  "CDOM_GRADE5=1.500000,9999.000000,1.660000",
                  "SORT_GRADE_COUNT=5",
                  "SORT_GRADE1=-9999.000000,1.000000,1.000000",
                  "SORT_GRADE2=1.000000,2.000000,2.000000",
                  "SORT_GRADE3=2.000000,3.000000,3.000000",
                  "SORT_GRADE4=3.000000,4.000000,4.000000",
                  "SORT_GRADE5=4.000000,9999.000000,5.000000",
              }));
}

// Covers bounds, gaps and values off both ends. CHL 0.5 belongs to the row 0.5 to 1 and gives
// 0.66, while SORT 1 still belongs to the row ending at 1 and gives 1. TSS 75 lies between rows
// and CHL 9999 on an excluded upper bound, so both take the last grade.
TEST(WaterQuality, LooksUpGradesWithTheBoundRulesOfEachTable)
{
    const WvDataParmWQL record(1);
    // Comparisons with NaN are false, so it matches no row and is not below 0 either; it ends at
    // the last grade.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* table;
        float x;
        float grade;
    };
    // CHL, TSS and CDOM: lower bound inclusive; SORT: upper bound inclusive.
    // No match: the first grade below 0, else the last.
    const Case cases[] = {
        {"CHL", 0.5f, 0.66f},   {"CHL", 0.49f, 0.33f},   {"CHL", -1.0f, 0.33f},
        {"CHL", 20000, 1.66f},  {"CHL", 0.0f, 0.33f},    {"CHL", 9999, 1.66f},
        {"CHL", nan, 1.66f},    {"TSS", 75, 1.66f},      {"TSS", 50, 1.66f},
        {"TSS", 49.9f, 1.33f},  {"CDOM", 0.1f, 0.66f},   {"CDOM", 1.2f, 1.33f},
        {"SORT", 1, 1},         {"SORT", 1.01f, 2},      {"SORT", 0.99f, 1},
        {"SORT", 2, 2},         {"SORT", 4.5f, 5},       {"SORT", -10000, 1},
        {"SORT", 10000, 5},     {"SORT", nan, 5},
    };
    for (const Case& c : cases) {
        const std::string t = c.table;
        const float got = t == "CHL"    ? record.FindGradeCHL(c.x)
                          : t == "TSS"  ? record.FindGradeTSS(c.x)
                          : t == "CDOM" ? record.FindGradeCDOM(c.x)
                                        : record.FindGradeSort(c.x);
        EXPECT_EQ(got, c.grade) << c.table << " " << c.x;
    }

    // With no rows there is no first or last grade to fall back on, so the lookup answers 0, from
    // the member functions and the static one alike.
    WvDataParmWQL empty(1);
    const WvWQLGradeArray none;
    empty.SetGradeTable(none, none, none, none);
    EXPECT_EQ(empty.FindGradeCHL(1), 0.0f);
    EXPECT_EQ(empty.FindGradeTSS(1), 0.0f);
    EXPECT_EQ(empty.FindGradeCDOM(1), 0.0f);
    EXPECT_EQ(empty.FindGradeSort(1), 0.0f);
    EXPECT_EQ(WvDataParmWQL::FindGrade(none, 1), 0.0f);
}

// Reads outside a table return a grade of three zeros, and writes outside it are dropped without
// growing the table. GetData fills the caller's three floats in the order lower, upper, grade.
TEST(WaterQuality, GradeAccessorsIgnoreIndexesOutsideTheTable)
{
    WvDataParmWQL record(1);
    float out[3];
    record.GetGradeTSS(4).GetData(out);
    EXPECT_EQ(out[0], 100.0f);
    record.GetGradeCHL(5).GetData(out);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0, 0, 0}));
    record.GetGradeSort(-1).GetData(out);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0, 0, 0}));

    record.SetGradeCDOM(5, WvWQLGrade(1, 2, 3));
    record.SetGradeCDOM(-1, WvWQLGrade(1, 2, 3));
    WvWQLGradeArray chl, tss, cdom, sort;
    record.GetGradeTable(chl, tss, cdom, sort);
    // Index 5 is one past the end, so a setter that appended would show up here as a size of 6.
    EXPECT_EQ(cdom.GetSize(), 5);
    record.SetGradeCDOM(0, WvWQLGrade(1, 2, 3));
    EXPECT_EQ(record.GetGradeCDOM(0).m_fGrade, 3.0f);
}

// A table longer or shorter than five grades survives a write and a fresh
// read, which the production step relies on.
TEST(WaterQuality, TablesOfAnyLengthReadBackWhole)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterWQL.ini");
    WvDataParmWQL editor(path.c_str(), 1);
    ASSERT_EQ(editor.ReadParameters(), 1);
    WvWQLGradeArray chl, tss, cdom, sort;
    editor.GetGradeTable(chl, tss, cdom, sort);
    // The new row begins where the fifth ends, at 9999, so values from there up to 20000 now find
    // a row of their own.
    chl.Add(WvWQLGrade(9999, 20000, 2.0f));
    tss.SetSize(3);
    editor.SetGradeTable(chl, tss, cdom, sort);
    ASSERT_EQ(editor.WriteParameters(), 1);
    EXPECT_EQ(IniValue(path, "WQL", "CHL_GRADE6"), "9999.000000,20000.000000,2.000000");
    // The first read put five TSS rows into the file, so writing the shortened table has to remove
    // the leftover keys as well as lower the count.
    EXPECT_EQ(IniValue(path, "WQL", "TSS_GRADE4"), "<missing>");

    // A new record begins with five default rows per table, so reading must both grow CHL to six
    // and shrink TSS to three.
    WvDataParmWQL step(path.c_str(), 1);
    ASSERT_EQ(step.ReadParameters(), 1);
    WvWQLGradeArray chl2, tss2, cdom2, sort2;
    step.GetGradeTable(chl2, tss2, cdom2, sort2);
    EXPECT_EQ(chl2.GetSize(), 6);
    EXPECT_EQ(tss2.GetSize(), 3);
    EXPECT_EQ(cdom2.GetSize(), 5);
    EXPECT_EQ(step.FindGradeCHL(15000), 2.0f);
    EXPECT_EQ(step.FindGradeTSS(75), 1.0f);  // now the third grade is the last
}

// Files of older writers carry no count: the table takes every grade key
// that follows on.
TEST(WaterQuality, ReadsFilesWithoutCounts)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterWQL.ini");
    // The keys probe three things: GRADE1 lacks its third number, GRADE6 goes beyond the default
    // five rows, and the missing GRADE7 ends the run, so GRADE8 is ignored.
    WriteText(path, std::string(kHeader) +
                        "[WQL]\nCHL_GRADE1=1,2\nCHL_GRADE2=0.5,1,0.66\nCHL_GRADE3=1,5,1\n"
                        "CHL_GRADE4=5,10,1.33\nCHL_GRADE5=10,20,1.66\nCHL_GRADE6=20,9999,3\n"
                        "CHL_GRADE8=1,1,1\n");
    WvDataParmWQL record(path.c_str(), 0);
    ASSERT_EQ(record.ReadParameters(), 1);
    WvWQLGradeArray chl, tss, cdom, sort;
    record.GetGradeTable(chl, tss, cdom, sort);
    ASSERT_EQ(chl.GetSize(), 6);
    EXPECT_EQ(chl[0].m_fLower, 1.0f);
    EXPECT_EQ(chl[0].m_fUpper, 2.0f);
    EXPECT_EQ(chl[0].m_fGrade, 0.33f);  // a short value keeps the grade's value
    EXPECT_EQ(chl[5].m_fGrade, 3.0f);
    // No TSS key is present at all, and the table keeps its five default rows instead of becoming
    // empty.
    EXPECT_EQ(tss.GetSize(), 5);
    EXPECT_EQ(IniValue(path, "WQL", "CHL_GRADE_COUNT"), "<missing>");  // write-defaults 0

    // The same file is read again with write-defaults on. The count that gets added is that of the
    // table just read, 6, and the absent TSS rows are filled in from the defaults.
    WvDataParmWQL writing(path.c_str(), 1);
    ASSERT_EQ(writing.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "WQL", "CHL_GRADE_COUNT"), "6");
    EXPECT_EQ(IniValue(path, "WQL", "TSS_GRADE5"), "100.000000,9999.000000,1.660000");
}

// ---- water current vectors ----

TEST(WaterCurrent, ANewFileHoldsTheTwentySettingsInOrder)
{
    TempFolder folder;
    const std::string path = folder.File("L3ParameterWCV.ini");
    WvDataParmWCV record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);
    const auto dump = DumpIni(folder, path);
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "COLOR_INFO", "WCV"}));
    // The comparison fixes order and number format together: whole-number settings have no
    // decimals, the velocities and the correlation threshold have six.
    EXPECT_EQ(SectionLines(dump, "WCV"),
              (std::vector<std::string>{
                  "TIME_GAP=5", "MAX_VELOCITY=10.000000", "MIN_VELOCITY=0.000000",
                  "CORRTHRED=0.900000", "OFFSET_X=40", "OFFSET_Y=40", "RANGE_LEFT=15",
                  "RANGE_RIGHT=15", "RANGE_TOP=15", "RANGE_DOWN=15", "SEARCH_SCALE_X=5",
                  "SEARCH_SCALE_Y=5", "CENTER_SCALE_X=20", "CENTER_SCALE_Y=20", "START_X=-1",
                  "START_Y=-1", "WIDTH=-1", "HEIGHT=-1", "L2A_FILEINDEX1=0",
                  "L2A_FILEINDEX2=1"}));
    EXPECT_EQ(record.m_nTimeGap, 5);
    EXPECT_EQ(record.m_fCorrThred, 0.9f);
    EXPECT_EQ(record.m_nHeight, -1);
    EXPECT_EQ(record.m_nL2AFileIndex2, 1);
}

TEST(WaterCurrent, AMissingKeyKeepsItsValueAndIsWrittenBackOnlyWhenWritingDefaults)
{
    TempFolder folder;
    for (const int writeDefault : {0, 1}) {
        // A separate file per pass, so that what one setting writes back cannot affect the other.
        const std::string path = folder.File("wcv" + std::to_string(writeDefault) + ".ini");
        WriteText(path, std::string(kHeader) + "[WCV]\nTIME_GAP=12\nMAX_VELOCITY=2.5\n");
        WvDataParmWCV record(path.c_str(), writeDefault);
        ASSERT_EQ(record.ReadParameters(), 1);
        EXPECT_EQ(record.m_nTimeGap, 12);
        EXPECT_EQ(record.m_fMaxVelocity, 2.5f);
        // Both passes hold the default in memory; the flag decides just whether the file receives
        // it too.
        EXPECT_EQ(record.m_fCorrThred, 0.9f);
        EXPECT_EQ(IniValue(path, "WCV", "CORRTHRED"), writeDefault ? "0.900000" : "<missing>");
    }
}

}  // namespace
