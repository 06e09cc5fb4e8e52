// Value conversions, the data-type table and the log-file search.
#include "WvDB/WvDBUtil.h"

#include "platform/tempfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

CDBVariant Of(DWORD kind)
{
    CDBVariant v;
    v.m_dwType = kind;
    return v;
}
CDBVariant Text(const char* s)
{
    CDBVariant v = Of(DBVT_STRING);
    v.m_strVal = s;
    return v;
}

TEST(ConvertValueDBtoEntity, NumbersFollowTheKindTable)
{
    CDBVariant dbl = Of(DBVT_DOUBLE);
    dbl.m_dblVal = 3.9;
    CDBVariant single = Of(DBVT_SINGLE);
    single.m_fltVal = -2.7f;
    CDBVariant shortNeg = Of(DBVT_SHORT);
    shortNeg.m_iVal = -1;
    CDBVariant uchar = Of(DBVT_UCHAR);
    uchar.m_chVal = 200;
    CDBVariant wide = Of(DBVT_WSTRING);
    wide.m_wstrVal = u"17 units";
    struct Case {
        const char* what;
        CDBVariant value;
        int ok;
        int asInt;
        unsigned long asUnsigned;
        double asDouble;
    };
    const Case cases[] = {
        {"text with trailing letters", Text("42abc"), 1, 42, 42, 42.0},
        {"text without digits", Text("abc"), 1, 0, 0, 0.0},
        {"double cut toward zero", dbl, 1, 3, 3, 3.9},
        {"single cut toward zero", single, 1, -2, static_cast<unsigned long>(0xFFFFFFFEu),
         static_cast<double>(-2.7f)},
        {"negative short wraps unsigned", shortNeg, 1, -1, 0xFFFFFFFFul, -1.0},
        {"unsigned char", uchar, 1, 200, 200, 200.0},
        {"wide text", wide, 1, 17, 17, 17.0},
    };
    for (const Case& c : cases) {
        int i = 7;
        unsigned long u = 7;
        double d = 7;
        EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(c.value, i), c.ok) << c.what;
        EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(c.value, u), c.ok) << c.what;
        EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(c.value, d), c.ok) << c.what;
        EXPECT_EQ(i, c.asInt) << c.what;
        EXPECT_EQ(u, c.asUnsigned) << c.what;
        EXPECT_DOUBLE_EQ(d, c.asDouble) << c.what;
    }
}

TEST(ConvertValueDBtoEntity, FailuresLeaveTheMemberAlone)
{
    int i = 5;
    double d = 5;
    CTime t(1234);
    CString s = "kept";
    EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(Of(DBVT_NULL), i), 0);
    EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(Of(DBVT_NULL), s), 0);
    EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(Of(DBVT_BINARY), d), 0);
    EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(Text("2011-01-01"), t), 0);
    // Raw bytes "convert" into whole numbers without changing them.
    EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(Of(DBVT_BINARY), i), 1);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(t.GetTime(), 1234);
    EXPECT_EQ(s, "kept");
}

TEST(ConvertValueDBtoEntity, TextsAndTimes)
{
    CDBVariant date = Of(DBVT_DATE);
    date.m_date = {2010, 6, 7, 9, 5, 3, 999};
    CDBVariant uchar = Of(DBVT_UCHAR);
    uchar.m_chVal = 65;
    CDBVariant dbl = Of(DBVT_DOUBLE);
    dbl.m_dblVal = 1.5;
    CString s;
    ASSERT_EQ(WvDBUtil::ConvertValueDBtoEntity(date, s), 1);
    EXPECT_EQ(s, "2010- 6- 7  9: 5: 3");
    ASSERT_EQ(WvDBUtil::ConvertValueDBtoEntity(uchar, s), 1);
    EXPECT_EQ(s, "A");
    ASSERT_EQ(WvDBUtil::ConvertValueDBtoEntity(dbl, s), 1);
    EXPECT_EQ(s, "1.500000");

    // A date is local calendar time, the fraction dropped.
    CTime t;
    ASSERT_EQ(WvDBUtil::ConvertValueDBtoEntity(date, t), 1);
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2010-06-07 09:05:03");
    CDBVariant early = Of(DBVT_DATE);
    early.m_date = {1900, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(WvDBUtil::ConvertValueDBtoEntity(early, t), 0);
}

TEST(WvDBUtil, DataTypeTableAndOracleDate)
{
    EXPECT_EQ(WvDBUtil::GetVEXADataTypeCount(), 7);
    EXPECT_EQ(WvDBUtil::GetVEXADataTypeName(2), "L0C");
    EXPECT_EQ(WvDBUtil::GetVEXADataTypeName(7), "");
    EXPECT_EQ(WvDBUtil::GetVEXADataTypeName(-1), "");
    EXPECT_EQ(WvDBUtil::GetVEXADataType(6), 5);
    EXPECT_EQ(WvDBUtil::GetVEXADataType(7), 0);
    EXPECT_EQ(WvDBUtil::GetVEXADataTypeComp(6), 2);
    EXPECT_EQ(WvDBUtil::ConvertCTimeToOracleDate(CTime(2011, 3, 5, 14, 7, 9)),
              "to_date('2011-03-05 14:07:09','YYYY-MM-DD HH24:MI:SS')");
}

TEST(WvDBUtil, SearchFileDescendsButNotThroughLinks)
{
    namespace fs = std::filesystem;
    const std::string a = platform::MakeTempDir("db_search_");
    fs::create_directories(a + "/b");
    std::ofstream(a + "/VEXA_S01.log") << "x";
    std::ofstream(a + "/b/VEXA_S02.log") << "y";
    std::ofstream(a + "/b/vexa_s03.log") << "z";
    // A link back up would recurse for ever if it were followed.
    fs::create_directory_symlink(a, a + "/b/loop");

    CStringArray paths;
    CArray<CTime> times;
    paths.Add("earlier");
    times.Add(CTime(1));
    EXPECT_EQ(WvDBUtil::SearchFile(a.c_str(), paths, times), 1);
    ASSERT_EQ(paths.GetSize(), 3);
    ASSERT_EQ(times.GetSize(), 3);
    std::vector<std::string> found = {paths[1].str(), paths[2].str()};
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found[0], a + "/VEXA_S01.log");
    EXPECT_EQ(found[1], a + "/b/VEXA_S02.log");
    EXPECT_GT(times[1].GetTime(), 0);
    EXPECT_EQ(WvDBUtil::SearchFile((a + "/missing").c_str(), paths, times), 1);
    fs::remove_all(a);
}

}  // namespace
