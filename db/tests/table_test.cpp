// The row classes: column-name lists, text limits, defaults and copies.
#include "WvDB/WvTableLogtalv.h"
#include "WvDB/WvTableMtdata.h"
#include "WvDB/WvTableMtdatarc.h"
#include "WvDB/WvTableMtorg.h"
#include "WvDB/WvTableStqrts.h"
#include "WvDB/WvTableSttm.h"

#include <gtest/gtest.h>

namespace {

// Checks the row classes in memory, with no database: column names by index, the values a new row
// starts with, and what the setters do to text before the getters return it. Setters shorten text
// to the column's limit and may replace an empty text or a stray byte. Copies are checked with a
// joined value that the constructor does not take.
TEST(WvTable, FieldNamesAndCounts)
{
    WvTableMtdata mtdata;
    WvTableMtdatarc mtdatarc;
    WvTableSttm sttm;
    EXPECT_EQ(mtdata.GetFieldCount(), 17);
    EXPECT_EQ(mtdata.GetFieldName(16), "DATA_NM");
    // Valid indexes run from 0 to 16 for 17 fields; one past either end gives an empty name.
    EXPECT_EQ(mtdata.GetFieldName(17), "");
    EXPECT_EQ(mtdata.GetFieldName(-1), "");
    EXPECT_EQ(mtdatarc.GetFieldCount(), 6);
    EXPECT_EQ(mtdatarc.GetFieldName(5), "MTNETDIR_SEQ");
    EXPECT_EQ(mtdatarc.GetFieldName(6), "");
    EXPECT_EQ(sttm.GetTmtimFieldname(), "TM_TIME");
    EXPECT_EQ(mtdata.GetAreanmFieldname(), mtdata.GetFieldName(15));
    EXPECT_TRUE(mtdata.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(mtdata.GetRuntimeClass()->m_lpszClassName, "WvTableMtdata");
}

TEST(WvTable, TextLimitsAndDefaults)
{
    // A new row takes its dates from the clock, so they are held between two readings, not
    // compared with one.
    const CTime before = CTime::GetCurrentTime();
    WvTableMtorg org;
    const CTime after = CTime::GetCurrentTime();
    EXPECT_GE(org.GetCreatedate(), before);
    EXPECT_LE(org.GetScandate(), after);
    EXPECT_EQ(org.GetScanangle(), -1.0f);
    EXPECT_EQ(org.GetWidth(), -1);
    EXPECT_EQ(org.GetFilesize(), -1);
    EXPECT_EQ(org.GetPubyn(), "N");
    EXPECT_EQ(WvTableStqrts().GetLv1btransfercompleteflag(), "N");

    org.SetFilenm(CString('f', 80));
    EXPECT_EQ(org.GetFilenm(), CString('f', 70));
    // The flag is only cut to its one character, which turns "YES" into "Y".
    org.SetPubyn("YES");
    EXPECT_EQ(org.GetPubyn(), "Y");

    WvTableLogtalv log;
    log.SetLogmachine("");
    EXPECT_EQ(log.GetLogmachine(), "Unknown");
    // Twenty letters, a to t, are cut to sixteen, ending at p.
    log.SetLogmachine("abcdefghijklmnopqrst");
    EXPECT_EQ(log.GetLogmachine(), "abcdefghijklmnop");
}

// Limits count UTF-8 characters and never split one; a byte that belongs
// to no character (a Latin-1 letter, an overlong form, a surrogate, a cut
// sequence) counts as one and is kept as U+FFFD.
TEST(WvTable, TextLimitsCutBetweenCharactersAndReplaceStrayBytes)
{
    const std::string e = "\xC3\xA9";      // U+00E9
    const std::string fffd = "\xEF\xBF\xBD";  // U+FFFD
    std::string es70, es71;
    for (int i = 0; i < 70; ++i)
        es70 += e;
    es71 = es70 + e;
    // In the third case, x and 71 two-byte letters are 72 characters; x and 69 letters remain, 70
    // characters in 139 bytes. The literal before "a" is closed first because a hex escape would
    // take the a as another digit.
    const struct {
        std::string in;
        std::string out;  // FILE_NM, 70 characters
    } cases[] = {
        {"/data/caf\xE9/x.he5", "/data/caf" + fffd + "/x.he5"},
        {es71, es70},
        {"x" + es71, "x" + es70.substr(0, es70.size() - e.size())},
        {"\xC0\xAF" "a", fffd + fffd + "a"},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF0\x9F\x8C\x8A wave", "\xF0\x9F\x8C\x8A wave"},
        {"ab\xE2\x82", "ab" + fffd + fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
    };
    for (const auto& c : cases) {
        WvTableMtorg org;
        org.SetFilenm(CString(c.in));
        EXPECT_EQ(org.GetFilenm().str(), c.out) << c.in;
    }
    std::string text = "x";
    for (int i = 0; i < 1200; ++i)
        text += e;
    WvTableLogtalv log;
    log.SetLogmsg(CString(text));
    // The limit is 1000 characters: x and 999 letters, 1999 bytes. The leading x puts byte 1000 on
    // the first half of a letter, so a cut by bytes would split it.
    EXPECT_EQ(log.GetLogmsg().str(), text.substr(0, 1 + 999 * e.size()));
    log.SetLogmachine(CString(std::string(20, 'm') + e));
    EXPECT_EQ(log.GetLogmachine().str(), std::string(16, 'm'));
}

TEST(WvTable, CopiesCarryReadOnlyMembers)
{
    WvTableMtdata row(1, CTime(100), 2, 3, 4, 5, CTime(200), "f", "q", "Y", "N", 6, 7, 8);
    EXPECT_EQ(row.GetArchivedir(), "");
    // The joined values arrive only through a query; set them the way the
    // library does, through the column list.
    WvTableMtdata::Columns(row, [](const char* column, auto& member, bool) {
        // The callback is compiled for every member type, and the text may be assigned only to a
        // CString; a plain if would not keep the other types from being compiled.
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, CString>)
            if (std::string_view(column) == "AREA_NM")
                member = "East Sea";
    });
    // The area name was set after construction, so the copy can have it only from the source row's
    // member.
    const WvTableMtdata copy(&row);
    EXPECT_EQ(copy.GetAreanm(), "East Sea");
    EXPECT_EQ(copy.GetMtdatatypeseq(), 8.0);
    EXPECT_EQ(copy.GetCreatedate().GetTime(), 200);
}

}  // namespace
