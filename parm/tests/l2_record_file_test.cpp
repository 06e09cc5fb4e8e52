// The level-2 parameter files as a fresh installation creates them: every
// key, in order, with the default of the published table, read back by
// Python's configparser; and the default coefficients against the
// published algorithm sets they come from.
#include "L2RecordFactory.h"

#include "IniDump.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmCHL.h"
#include "WvParm/WvDataParmF0.h"
#include "WvParm/WvDataParmKD.h"
#include "WvParm/WvDataParmLAND.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using talvtest::TempFolder;

// One row of the published key tables. Kinds: 'F' one float key, 'A' a
// float array stored as KEY_1..KEY_n, 'I' an integer, 'T' a text.
struct Row {
    const char* section;
    const char* key;
    char kind;
    const char* values;  // comma-separated for 'A'
};

struct FileTable {
    const char* file;
    bool colorInfo;
    std::vector<Row> rows;
};

// Transcribed from the record tables, not from the code.
const std::vector<FileTable>& PublishedTables()
{
    static const std::vector<FileTable> tables = {
        {"L2ParameterAC.ini", true,
         {{"AC_DOZI", "ALPHA", 'A',
           "-0.0934,-0.1114,-0.115,-0.0858,-0.0538,-0.0151,-0.0048,-0.001"},
          {"AC_DOZI", "BETA", 'A', "5.2303,4.4728,2.4602,1.5114,0.9986,0.5758,0.5899,0.3185"},
          {"AC_DOZI", "TD", 'A', "1,1,1,1,1,1,1,1"}}},
        {"L2ParameterBF.ini", true,
         {{"BD_FACTOR", "ATM_TAU", 'F', "0.1"}, {"BD_FACTOR", "CHL_CONC", 'F', "1"}}},
        {"L2ParameterBD.ini", true, {{"BI-DIRECTIONAL", "BF_PATH", 'T', "bf_table"}}},
        {"L2ParameterRRS.ini", false,
         {{"SOLOR_RADIANCE", "RADIANCE", 'A',
           "1738.8,1922.1,1988.4,1869.9,1535.3,1508.3,1295.9,967.6"}}},
        {"L2ParameterCHL.ini", true,
         {{"CHL", "FLU_AREA_WL", 'F', "688"},
          {"CHL", "FLU_AREA_COEFFS", 'A', "4142.3,1.46"},
          {"CHL", "FLU_DIFF_WL", 'F', "680"},
          {"CHL", "FLU_DIFF_COEFFS", 'A', "605908,1.48"},
          {"CHL", "OC2_COEFFS", 'A', "-0.0929,0.2974,-2.2429,0.8358,-0.0077"},
          {"CHL", "OC4_COEFFS", 'A', "0.366,-3.067,1.93,0.649,-1.532"},
          {"CHL", "RATIOV2010_CONST", 'F', "1.8528"},
          {"CHL", "RATIOV2010_POW", 'F', "-3.263"},
          {"CHL", "YOC_COEFFS", 'A', "0.342,2.511,0.277,-1.012"}}},
        {"L2ParameterCDOM.ini", true,
         {{"CDOM", "MOON_COEFFS", 'A', "0.2047,-1.3351"},
          {"CDOM", "YOC_COEFFS", 'A', "-0.99,1.781,2.18,0.059"}}},
        {"L2ParameterTSS.ini", true,
         {{"TSS", "MOON_COEFFS", 'A', "945.07,1.137"},
          {"TSS", "YOC_COEFFS", 'A', "0.649,25.623,0.646"}}},
        {"L2ParameterKD.ini", true,
         {{"KD490", "MUELLER_COEFFS", 'A', "0.016,0.15645,1.03,-1.5401"},
          {"KD490", "MOREL_COEFFS", 'A', "0.0166,0.07242,0.68955"},
          {"KD490", "LEE_COEFFS", 'A', "0.005,4.18,0.52,10.8"}}},
        {"L2ParameterIOP.ini", true,
         {{"IOP", "CHL_ABS_ALPHA", 'A', "0.083,0.0871,0.0597,0.0225,0,0,0,0"},
          {"IOP", "CHL_ABS_BETA", 'A', "-2.957,-2.73,-2.728,-2.906,0,0,0,0"},
          {"IOP", "SS_ABS_ALPHA", 'A', "0.0872,0.0648,0.0421,0.0226,0,0,0,0"},
          {"IOP", "SS_ABS_BETA", 'A', "-2.171,-2.149,-2.123,-2.136,0,0,0,0"},
          {"IOP", "BB_COEFFS", 'A', "0.002,0.02,0.5,-0.25"},
          {"IOP", "B_COEFFS", 'A', "0.416,0.766"},
          {"IOP", "CDOM_400_COEFFS", 'A', "0.2355,-1.342"},
          {"IOP", "CDOM_412_COEFFS", 'A', "0.2047,-1.335"},
          {"IOP", "CDOM_SLOPE_COEFF", 'F', "12"}}},
        {"L2ParameterVIS.ini", true,
         {{"VIS", "KD_FIT_COEFFS", 'A', "13.175,-27.498"},
          {"VIS", "A_B_FIT_COEFFS", 'F', "5.8"}}},
        {"L2ParameterRI.ini", true,
         {{"RI", "EXPONENTIAL_COEFFS", 'A', "0.6042,1.6657,0.9212,0.2011"},
          {"RI", "RCA_COEFFS", 'A', "0.316,0.61"},
          {"RI", "BAND_RATIO_COEFFS", 'F', "1"}}},
        {"L2ParameterMask.ini", false,
         {{"MASKING", "THRESHOLD_COEFF0", 'A', "210,242,228,180,170,184,225,236,1e14,-1,1e14"},
          {"MASKING", "THRESHOLD_COEFF1", 'A', "0,0,0,0,0,0,0,0,0,0,0"},
          {"MASKING", "FLAG_LOGICAL", 'I', "0"}}},
        {"L2ParameterLAND.ini", true,
         {{"LAND", "EVI_G", 'F', "2.5"},
          {"LAND", "EVI_C1", 'F', "6"},
          {"LAND", "EVI_C2", 'F', "7.5"},
          {"LAND", "EVI_L", 'F', "1"},
          {"COLOR_INFO", "COLOR_PATH_NDVI", 'T', "L2COLOR_default.col"},
          {"COLOR_INFO", "COLOR_PATH_EVI", 'T', "L2COLOR_default.col"}}},
        {"L2ParameterDUST.ini", true, {}},
    };
    return tables;
}

// "%f" of the 32-bit float of a decimal text: the form every float key has.
std::string FloatText(const std::string& decimal)
{
    char text[64];
    const float value = std::strtof(decimal.c_str(), nullptr);
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

// "section|key=value" lines in file order, as the file should hold them.
std::vector<std::string> ExpectedLines(const FileTable& table)
{
    std::vector<std::string> lines = {"FILE_INFO|TITLE=L2 Parameters", "FILE_INFO|VERSION=1.000000",
                                      "FILE_INFO|VERSION_TIME=*", "FILE_INFO|AUTHOR=TALV",
                                      "FILE_INFO|DESCRIPTION=TALV"};
    if (table.colorInfo) {
        lines.push_back("COLOR_INFO|IMAGE_FILE_FORMAT=JPG");
        lines.push_back("COLOR_INFO|IMAGE_JPG_QUALITY=0");
    }
    // Keys of a section written again later join that section where it is.
    std::vector<std::string> own;
    for (const Row& row : table.rows) {
        std::vector<std::string> keyed;
        const std::string head = std::string(row.section) + "|" + row.key;
        if (row.kind == 'A') {
            int n = 1;
            for (const std::string& v : Split(row.values, ','))
                keyed.push_back(head + "_" + std::to_string(n++) + "=" + FloatText(v));
        } else {
            keyed.push_back(head + "=" + (row.kind == 'F' ? FloatText(row.values) : row.values));
        }
        auto& target = std::string(row.section) == "COLOR_INFO" ? lines : own;
        target.insert(target.end(), keyed.begin(), keyed.end());
    }
    lines.insert(lines.end(), own.begin(), own.end());
    return lines;
}

TEST(L2RecordFiles, AnEmptyFolderGetsEveryFileWithThePublishedDefaults)
{
    TempFolder folder;
    std::vector<std::string> paths;
    for (const FileTable& table : PublishedTables()) {
        const std::string path = folder.File(table.file);
        auto record = l2test::MakeRecord(table.file, path);
        ASSERT_NE(record, nullptr) << table.file;
        EXPECT_EQ(record->IsFile(), 0) << table.file;
        EXPECT_EQ(record->ReadParameters(), 1) << table.file;
        paths.push_back(path);
    }

    parmtest::IniDumps dumps = parmtest::DumpIniFiles(folder, paths);
    ASSERT_EQ(dumps.rc, 0) << dumps.text;
    std::map<std::string, std::vector<std::string>>& read = dumps.files;
    for (const FileTable& table : PublishedTables()) {
        const std::vector<std::string> expected = ExpectedLines(table);
        const std::vector<std::string>& got = read[table.file];
        for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
            const std::string g = i < got.size() ? got[i] : "<end of file>";
            const std::string e = i < expected.size() ? expected[i] : "<end of file>";
            if (g != e) {
                ADD_FAILURE() << table.file << " line " << i << ": got " << g << ", expected " << e;
                break;
            }
        }
    }
}

// A second read of the files just made changes nothing and keeps every
// default.
TEST(L2RecordFiles, ReadingTheCreatedFilesKeepsThemAsTheyAre)
{
    TempFolder folder;
    for (const FileTable& table : PublishedTables()) {
        const std::string path = folder.File(table.file);
        ASSERT_EQ(l2test::MakeRecord(table.file, path)->ReadParameters(), 1);
        const std::string before = talvtest::ReadText(path);
        auto again = l2test::MakeRecord(table.file, path);
        EXPECT_EQ(again->IsFile(), 1);
        EXPECT_EQ(again->ReadParameters(), 1) << table.file;
        EXPECT_EQ(talvtest::ReadText(path), before) << table.file;
    }
}

TEST(L2RecordFiles, ThePlaceholderRecordWritesNoFile)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterLC.ini");
    auto record = l2test::MakeRecord("L2ParameterLC.ini", path);
    EXPECT_EQ(record->ReadParameters(), 1);
    EXPECT_FALSE(talvtest::Exists(path));
    EXPECT_EQ(record->WriteParameters(), 0);
    EXPECT_FALSE(talvtest::Exists(path));

    talvtest::WriteText(path, "[FILE_INFO]\nTITLE=x\n");
    EXPECT_EQ(l2test::MakeRecord("L2ParameterLC.ini", path)->ReadParameters(), 0);
}

// ---- the defaults against the published algorithm sets ----

TEST(L2RecordFiles, DefaultCoefficientsAreThePublishedSets)
{
    WvDataParmCHL chl(1);
    // OC4 version 4 (maximum band ratio, 4th-order polynomial).
    const float oc4v4[5] = {0.366f, -3.067f, 1.930f, 0.649f, -1.532f};
    // OC2 version 2 (modified cubic), a0..a3 then the offset a4:
    // chl = 10^(a0 + a1 R + a2 R^2 + a3 R^3) + a4. The record keeps the
    // offset first.
    const float oc2v2[5] = {0.2974f, -2.2429f, 0.8358f, -0.0077f, -0.0929f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chl.GetOC4Coeff(i), oc4v4[i]) << i;
    EXPECT_EQ(chl.GetOC2Coeff(0), oc2v2[4]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chl.GetOC2Coeff(i + 1), oc2v2[i]) << i;

    WvDataParmKD kd(1);
    // Mueller (2000): Kd490 = 0.016 + 0.15645 (Lw490/Lw555)^-1.5401.
    EXPECT_EQ(kd.GetMullerCoeff(0), 0.016f);
    EXPECT_EQ(kd.GetMullerCoeff(1), 0.15645f);
    EXPECT_EQ(kd.GetMullerCoeff(3), -1.5401f);
    // Morel's case-1 relation at 490 nm, Kd = Kw + chi Chl^e (the 490 nm
    // row of Morel and Maritorena 2001).
    const float morel[3] = {0.0166f, 0.07242f, 0.68955f};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kd.GetMorelCoeff(i), morel[i]) << i;
    // Lee et al. (2005): Kd = (1 + 0.005 theta) a + 4.18 (1 - 0.52 e^(-10.8 a)) bb.
    const float lee[4] = {0.005f, 4.18f, 0.52f, 10.8f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kd.GetLeeCoeff(i), lee[i]) << i;

    // EVI = 2.5 (NIR - red) / (NIR + 6 red - 7.5 blue + 1).
    WvDataParmLAND land(1);
    float g = 0, c1 = 0, c2 = 0, l = 0;
    land.GetData(g, c1, c2, l);
    EXPECT_EQ(g, 2.5f);
    EXPECT_EQ(c1, 6.0f);
    EXPECT_EQ(c2, 7.5f);
    EXPECT_EQ(l, 1.0f);
}

// The mean solar irradiance of the eight bands lies within a few percent
// of the band-averaged extraterrestrial solar irradiance that MODIS-Aqua
// uses at its nearest bands (Thuillier 2003 spectrum, mW cm-2 um-1 x 10).
TEST(L2RecordFiles, SolarIrradianceIsCloseToThePublishedSpectrum)
{
    WvDataParmF0 f0(1);
    const double published[8] = {1729.12, 1876.22, 1949.33, 1865.39,
                                 1522.55, 1480.52, 1280.65, 958.24};
    for (int band = 0; band < 8; ++band)
        EXPECT_NEAR(f0.GetF0(band) / published[band], 1.0, 0.03) << "band " << band + 1;
}

}  // namespace
