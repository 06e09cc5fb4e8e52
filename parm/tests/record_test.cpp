// The record base: file creation, the header, typed reads and writes,
// write-back of defaults, and files read by another INI reader.
#include "SampleRecord.h"

#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;

TEST(ParmRecord, CreatesItsFileWithTheHeaderAndEveryDefault)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterSample.ini");
    SampleRecord record(path.c_str(), 1);
    const CString built = WvDataParm::WriteTimeToString(record.GetVersionTime());
    EXPECT_EQ(record.IsFile(), 0);

    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.IsFile(), 1);

    const std::string text = ReadText(path);
    const std::string header = "[FILE_INFO]\nTITLE=L2 Parameters\nVERSION=1.000000\nVERSION_TIME=" +
                               built.str() + "\nAUTHOR=TALV\nDESCRIPTION=TALV\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(IniValue(path, "SAMPLE", "COUNT"), "7");
    EXPECT_EQ(IniValue(path, "SAMPLE", "PAIR"), "3,4");
    EXPECT_EQ(IniValue(path, "SAMPLE", "BAND_3"), "0");
    EXPECT_EQ(IniValue(path, "ARRAYS", "COEFFS_1"), "0.366000");
    EXPECT_EQ(IniValue(path, "ARRAYS", "COEFFS_4"), "1e-07");
    EXPECT_EQ(IniValue(path, "ARRAYS", "ONE_INT"), "1,2,3,4,5");
    EXPECT_EQ(IniValue(path, "ARRAYS", "ITEMS"), "a,b,c");
    EXPECT_EQ(IniValue(path, "ARRAYS", "LINE_COLOR_2"), "128");
    EXPECT_EQ(IniValue(path, "ARRAYS", "BLOB"), "007F80FF12ABBB");
    EXPECT_EQ(record.m_nCount, 7);
}

// The record made its file; an edit made meanwhile by another program must
// survive the record's next read.
TEST(ParmRecord, AnEditByAnotherWriterIsSeenAndKept)
{
    TempFolder folder;
    const std::string path = folder.File("edited.ini");
    SampleRecord record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);

    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(folder,
                                  "import sys, configparser\n"
                                  "c = configparser.ConfigParser(interpolation=None)\n"
                                  "c.optionxform = str\n"
                                  "c.read(sys.argv[2])\n"
                                  "c['SAMPLE']['COUNT'] = '42'\n"
                                  "c['ARRAYS']['COEFFS_2'] = '-2.5'\n"
                                  "with open(sys.argv[2], 'w') as f:\n"
                                  "    c.write(f, space_around_delimiters=False)\n"
                                  "open(sys.argv[1], 'w').write('ok')\n",
                                  {path}, &out),
              0);

    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.m_nCount, 42);
    EXPECT_EQ(record.m_fCoeffs[1], -2.5f);
    EXPECT_EQ(IniValue(path, "SAMPLE", "COUNT"), "42");

    SampleRecord other(path.c_str(), 1);
    ASSERT_EQ(other.ReadParameters(), 1);
    EXPECT_EQ(other.m_nCount, 42);
}

TEST(ParmRecord, EveryKindOfValueRoundTrips)
{
    TempFolder folder;
    const std::string path = folder.File("roundtrip.ini");
    SampleRecord written(path.c_str(), 1);
    written.SetTitle("Round trip");
    written.SetVersion(2.5f);
    written.SetVersionTime(CTime(2012, 5, 1, 10, 20, 30));
    written.SetAuthor("Operator");
    written.SetDescription("UTF-8: 한국 ±1 λ");
    written.m_nCount = -12;
    written.m_fScale = 1.0e-7f;
    written.m_dPrecise = 0.1 + 0.2;
    written.m_strName = "spaces inside, and = signs";
    written.m_nPair[0] = -1;
    written.m_nPair[1] = 65536;
    const int bands[3] = {7, 6, 5};
    std::memcpy(written.m_nBands, bands, sizeof bands);
    const float coeffs[4] = {3.4e38f, -1.17549435e-38f, 1.4e-45f, 123456.789f};
    std::memcpy(written.m_fCoeffs, coeffs, sizeof coeffs);
    written.m_fOne[2] = 1.0e-7f;
    written.m_nOne[4] = -99;
    written.m_items.RemoveAll();
    written.m_items.Add("x");
    written.m_items.Add("");
    written.m_items.Add("z z");
    written.m_color = RGB(1, 2, 3);
    const unsigned char blob[6] = {9, 8, 7, 6, 5, 4};
    std::memcpy(written.m_blob, blob, sizeof blob);
    ASSERT_EQ(written.WriteParameters(), 1);

    SampleRecord read(path.c_str(), 0);
    ASSERT_EQ(read.IsFile(), 1);
    ASSERT_EQ(read.ReadParameters(), 1);
    EXPECT_EQ(read.GetTitle(), "Round trip");
    EXPECT_EQ(read.GetVersion(), 2.5f);
    EXPECT_EQ(read.GetVersionTime().GetTime(), CTime(2012, 5, 1, 10, 20, 30).GetTime());
    EXPECT_EQ(read.GetAuthor(), "Operator");
    EXPECT_EQ(read.GetDescription(), "UTF-8: 한국 ±1 λ");
    EXPECT_EQ(read.m_nCount, -12);
    EXPECT_EQ(read.m_fScale, 1.0e-7f);
    EXPECT_EQ(read.m_dPrecise, 0.1 + 0.2);
    EXPECT_EQ(read.m_strName, "spaces inside, and = signs");
    EXPECT_EQ(read.m_nPair[0], -1);
    EXPECT_EQ(read.m_nPair[1], 65536);
    EXPECT_EQ(std::memcmp(read.m_nBands, bands, sizeof bands), 0);
    EXPECT_EQ(std::memcmp(read.m_fCoeffs, coeffs, sizeof coeffs), 0);
    EXPECT_EQ(read.m_fOne[2], 1.0e-7f);
    EXPECT_EQ(read.m_nOne[4], -99);
    ASSERT_EQ(read.m_items.GetSize(), 3);
    EXPECT_EQ(read.m_items[1], "");
    EXPECT_EQ(read.m_items[2], "z z");
    EXPECT_EQ(read.m_color, RGB(1, 2, 3));
    EXPECT_EQ(std::memcmp(read.m_blob, blob, sizeof blob), 0);
}

// Python's configparser reads what we write, and its float32 of every
// number text is the value we hold.
TEST(ParmRecord, FilesAreReadByConfigParser)
{
    TempFolder folder;
    const std::string path = folder.File("python.ini");
    SampleRecord record(path.c_str(), 1);
    const float coeffs[4] = {0.366f, 1.0e-7f, 1.0e14f, -0.0934f};
    std::memcpy(record.m_fCoeffs, coeffs, sizeof coeffs);
    ASSERT_EQ(record.WriteParameters(), 1);

    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(folder,
                                  "import sys, struct, configparser\n"
                                  "c = configparser.ConfigParser(interpolation=None)\n"
                                  "c.optionxform = str\n"
                                  "c.read(sys.argv[2])\n"
                                  "out = open(sys.argv[1], 'w')\n"
                                  "out.write(' '.join(c.sections()) + '\\n')\n"
                                  "out.write(c['FILE_INFO']['VERSION'] + '\\n')\n"
                                  "for k in range(1, 5):\n"
                                  "    v = float(c['ARRAYS']['COEFFS_%d' % k])\n"
                                  "    out.write('%08x\\n' % struct.unpack('<I', struct.pack('<f', v))[0])\n"
                                  "out.write(c['SAMPLE']['NAME'] + '\\n')\n",
                                  {path}, &out),
              0);
    char expected[256];
    std::snprintf(expected, sizeof expected, "FILE_INFO SAMPLE ARRAYS\n1.000000\n%08x\n%08x\n%08x\n%08x\nsample name\n",
                  std::bit_cast<uint32_t>(coeffs[0]), std::bit_cast<uint32_t>(coeffs[1]),
                  std::bit_cast<uint32_t>(coeffs[2]), std::bit_cast<uint32_t>(coeffs[3]));
    EXPECT_EQ(out, expected);
}

TEST(ParmRecord, AFlippedStructChecksumIsRefused)
{
    TempFolder folder;
    const std::string path = folder.File("struct.ini");
    SampleRecord record(path.c_str(), 0);
    ASSERT_EQ(record.WriteParameters(), 1);
    ASSERT_EQ(IniValue(path, "ARRAYS", "BLOB"), "007F80FF12ABBB");

    unsigned char bytes[6] = {};
    EXPECT_EQ(record.ReadParameterStruct("ARRAYS", "BLOB", bytes, sizeof bytes), 1);
    EXPECT_EQ(std::memcmp(bytes, SampleRecord::kBlob, sizeof bytes), 0);
    EXPECT_EQ(record.ReadParameterStruct("ARRAYS", "BLOB", bytes, 5), 0);  // wrong length

    WritePrivateProfileString("ARRAYS", "BLOB", "007F80FF12ABBC", path.c_str());
    EXPECT_EQ(record.ReadParameterStruct("ARRAYS", "BLOB", bytes, sizeof bytes), 0);
    std::memset(record.m_blob, 0x55, sizeof record.m_blob);
    ASSERT_EQ(record.ReadParameters(), 1);
    for (unsigned char b : record.m_blob)
        EXPECT_EQ(b, 0x55);  // the damaged value changed nothing
}

TEST(ParmRecord, AnEmptyValueKeepsTheDefaultAndIsWrittenBackOnlyWhenAsked)
{
    TempFolder folder;
    const std::string path = folder.File("empty.ini");
    {
        SampleRecord maker(path.c_str(), 1);
        ASSERT_EQ(maker.ReadParameters(), 1);
    }
    WritePrivateProfileString("SAMPLE", "COUNT", "", path.c_str());
    WritePrivateProfileString("SAMPLE", "NAME", nullptr, path.c_str());
    const std::string before = ReadText(path);

    SampleRecord quiet(path.c_str(), 0);
    ASSERT_EQ(quiet.ReadParameters(), 1);
    EXPECT_EQ(quiet.m_nCount, 7);
    EXPECT_EQ(quiet.m_strName, "sample name");
    EXPECT_EQ(ReadText(path), before);

    SampleRecord writing(path.c_str(), 1);
    ASSERT_EQ(writing.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "SAMPLE", "COUNT"), "7");
    EXPECT_EQ(IniValue(path, "SAMPLE", "NAME"), "sample name");
}

TEST(ParmRecord, ForcedKeysAreWrittenBackWhateverTheFlag)
{
    TempFolder folder;
    const std::string path = folder.File("forced.ini");
    WriteText(path, "[FILE_INFO]\nTITLE=x\n");
    SampleRecord record(path.c_str(), 0);
    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "ARRAYS", "FORCED"), "9.500000");
    EXPECT_EQ(IniValue(path, "SAMPLE", "COUNT"), "<missing>");
}

TEST(ParmRecord, RequiredKeysFailTheReadWhenMissingAndNotWrittenBack)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterBD.ini");
    WriteText(path, "[FILE_INFO]\nTITLE=BD\n[BI-DIRECTIONAL]\nBF_PATH=\n");
    RequiredRecord quiet(path.c_str(), 0);
    EXPECT_EQ(quiet.ReadParameters(), 0);
    EXPECT_EQ(quiet.m_strPath, "bf_table");

    RequiredRecord writing(path.c_str(), 1);
    EXPECT_EQ(writing.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "BI-DIRECTIONAL", "BF_PATH"), "bf_table");
}

TEST(ParmRecord, TypedReadsFollowTheirTextRules)
{
    TempFolder folder;
    const std::string path = folder.File("typed.ini");
    WriteText(path,
              "[V]\nPAIR=7,8\nSMALL=1.5e-3\nWORD=abc\nEMPTY=\nSENTINEL=-7654321\n"
              "ONE=1,,2,3,4,5\nNINE=9\nSTRINGS=a,,b,\nARR_1=10\nARR_3=30\n");
    WvDataParm record(path.c_str(), 0);

    int i = 0;
    record.ReadParameter("V", "PAIR", i);
    EXPECT_EQ(i, 7);
    float f = 0;
    record.ReadParameter("V", "SMALL", f);
    EXPECT_EQ(f, 0.0015f);
    record.ReadParameter("V", "WORD", i);
    EXPECT_EQ(i, 0);
    i = 5;
    record.ReadParameter("V", "EMPTY", i);
    EXPECT_EQ(i, 5);

    EXPECT_EQ(static_cast<int>(record.ReadParameterInt("V", "PAIR", 3)), 7);
    EXPECT_EQ(static_cast<int>(record.ReadParameterInt("V", "SENTINEL", 3)), 3);
    EXPECT_EQ(static_cast<int>(record.ReadParameterInt("V", "MISSING", -4)), -4);
    EXPECT_EQ(IniValue(path, "V", "MISSING"), "<missing>");
    EXPECT_EQ(static_cast<int>(record.ReadParameterInt("V", "MISSING", -4, 1)), -4);
    EXPECT_EQ(IniValue(path, "V", "MISSING"), "-4");

    int four[4] = {-1, -1, -1, -1};
    int readCount = -1;
    record.ReadParameterOneArray("V", "ONE", 4, four, &readCount, 1);
    EXPECT_EQ(readCount, 4);
    EXPECT_EQ(four[0], 1);
    EXPECT_EQ(four[3], 4);
    int nine[4] = {0, 2, 3, 4};
    record.ReadParameterOneArray("V", "NINE", 4, nine, &readCount, 1);
    EXPECT_EQ(readCount, 1);
    EXPECT_EQ(nine[0], 9);
    EXPECT_EQ(nine[3], 4);

    CStringArray items;
    items.Add("kept");
    EXPECT_EQ(record.ReadStringArray("V", "STRINGS", "", items, ','), 1);
    ASSERT_EQ(items.GetSize(), 5);
    EXPECT_EQ(items[1], "a");
    EXPECT_EQ(items[2], "");
    EXPECT_EQ(items[3], "b");
    EXPECT_EQ(items[4], "");

    int arr[3] = {1, 2, 3};
    record.ReadParameterArray("V", "ARR", 3, arr);
    EXPECT_EQ(arr[0], 10);
    EXPECT_EQ(arr[1], 2);
    EXPECT_EQ(arr[2], 30);
    EXPECT_EQ(IniValue(path, "V", "ARR_2"), "<missing>");
    record.ReadParameterArray("V", "ARR", 3, arr, 1);
    EXPECT_EQ(IniValue(path, "V", "ARR_2"), "2");
}

TEST(ParmRecord, AnInvalidVersionTimeLeavesTheRecordUsable)
{
    TempFolder folder;
    const std::string path = folder.File("badtime.ini");
    const std::string texts[] = {"not a time", "2012-13-45 99:99:99", "2012-05-01",
                                 std::string(5000, '9'), "2012-05-01 10:20:30 and more"};
    for (const std::string& t : texts) {
        WriteText(path, "[FILE_INFO]\nTITLE=T\nVERSION_TIME=" + t + "\n[SAMPLE]\nCOUNT=3\n");
        SampleRecord record(path.c_str(), 0);
        record.SetVersionTime(CTime(1000));
        EXPECT_NO_THROW(EXPECT_EQ(record.ReadParameters(), 1));
        EXPECT_EQ(record.m_nCount, 3);
        if (t.size() < 20) {
            EXPECT_EQ(record.GetVersionTime().GetTime(), 1000) << t;
        }
    }
}

TEST(ParmRecord, PathChecksAndAssignment)
{
    TempFolder folder;
    const std::string existing = folder.File("exists.ini");
    WriteText(existing, "[FILE_INFO]\n");

    SampleRecord record(folder.File("missing.ini").c_str(), 1);
    EXPECT_EQ(record.SetPathnameAndCheck(folder.File("nope.ini").c_str()), 0);
    EXPECT_EQ(record.GetPathname(), folder.File("missing.ini"));
    EXPECT_EQ(record.IsFile(), 0);
    EXPECT_EQ(record.SetPathnameAndCheck(folder.Path().c_str()), 0);  // a folder is no file
    EXPECT_EQ(record.SetPathnameAndCheck(existing.c_str()), 1);
    EXPECT_EQ(record.IsFile(), 1);

    const std::string longPath = folder.File(std::string(300, 'p') + ".ini");
    record.SetPathname(longPath.c_str());
    EXPECT_EQ(record.GetPathname(), longPath);

    SampleRecord target(0);
    target.SetTitle("other");
    record.SetTitle("copied");
    record.SetJpgQuality(55);
    record.m_nCount = 99;
    static_cast<WvDataParm&>(target) = record;
    EXPECT_EQ(target.GetTitle(), "copied");
    EXPECT_EQ(target.GetPathname(), longPath);
    EXPECT_EQ(target.GetJpgQuality(1, nullptr), 55);
    EXPECT_EQ(target.IsWriteDefault(), 1);
    EXPECT_EQ(target.m_nCount, 7);  // the base assignment copies the base part only
    target = record;
    EXPECT_EQ(target.m_nCount, 99);
}

TEST(ParmRecord, FailedWritesAreReported)
{
    TempFolder folder;
    const std::string path = folder.File("no-such-folder/record.ini");
    SampleRecord record(path.c_str(), 1);
    EXPECT_EQ(record.WriteParameters(), 0);

    // The read keeps its defaults and goes on; the reason is left behind.
    WvUtil_SetLastError("%s", "");
    EXPECT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.IsFile(), 0);
    EXPECT_NE(WvUtil_GetLastError().Find("record.ini"), -1);

    record.SetPathname(folder.File("ok.ini").c_str());
    record.SetVersion(-1.0f);
    EXPECT_EQ(record.WriteParameters(), 0);
    EXPECT_FALSE(talvtest::Exists(folder.File("ok.ini")));

    SampleRecord fileless(1);
    EXPECT_EQ(fileless.WriteParameters(), 0);
}

TEST(ParmRecord, ColourSectionRoundTrips)
{
    TempFolder folder;
    const std::string path = folder.File("color.ini");
    WvDataParm record(path.c_str(), 1);
    record.SetImageFormat("BMP");
    record.SetJpgQuality(80);
    ASSERT_EQ(record.WriteColorInfo(), 1);
    EXPECT_EQ(IniValue(path, "COLOR_INFO", "IMAGE_FILE_FORMAT"), "BMP");
    EXPECT_EQ(IniValue(path, "COLOR_INFO", "IMAGE_JPG_QUALITY"), "80");

    WvDataParm other(path.c_str(), 0);
    EXPECT_EQ(other.GetImageFormat(), "JPG");
    ASSERT_EQ(other.ReadColorInfo(), 1);
    EXPECT_EQ(other.GetImageFormat(), "BMP");
    EXPECT_EQ(other.GetJpgQuality(1, nullptr), 80);
}

TEST(ParmRecord, RunTimeClasses)
{
    SampleRecord record(1);
    const WvDataParm& base = record;
    EXPECT_TRUE(base.IsKindOf(RUNTIME_CLASS(WvDataParm)));
    EXPECT_TRUE(base.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(base.IsKindOf<SampleRecord>());
    EXPECT_FALSE(base.IsKindOf<RequiredRecord>());
    EXPECT_STREQ(base.GetRuntimeClass()->m_lpszClassName, "WvDataParm");
}

}  // namespace
