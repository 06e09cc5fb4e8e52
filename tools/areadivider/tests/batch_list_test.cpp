// The divider's batch list read from hand-written INI text, and written
// then read back by Python's configparser.
#include "WvDataParmBatch.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the band list element by element into a std::vector, so that EXPECT_EQ can compare it
// whole with an expected list and print both when they differ. An empty band list gives an empty
// vector.
std::vector<int> Bands(const WvParmBatch& entry)
{
    std::vector<int> bands;
    for (INT_PTR i = 0; i < entry.m_arBands.GetSize(); ++i)
        bands.push_back(entry.m_arBands[i]);
    return bands;
}

// Joins 0 to 59 with commas. The first number gets an empty prefix, so the text starts "0,1,2"
// with no comma in front.
std::string Sixty()
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += (i ? "," : "") + std::to_string(i);
    return text;
}

using BatchListTest = talvtest::TempFolderTest;

// Entry sections as the file holds them: corners in written order, short
// and missing values, every band, a band list, too many bands; a section
// beyond LIST_COUNT is not read.
TEST_F(BatchListTest, EntriesReadAsWritten)
{
    const std::string path = Path("list.ini");
    talvtest::WriteText(path,
                        "[FILE_INFO]\nTITLE=WvAreaDividor\n"
                        "[BATCH_CONFIG]\nLIST_COUNT=5\n"
                        "[BATCH_0]\nOPENFILE=/data/In A.he5\nSAVEFILE=/out/A.he5\nAREA=10,20,300,400\nBAND=0,2,5\n"
                        "[BATCH_1]\nOPENFILE=/data/b.he5\nAREA=10,20\nBAND=-1\n"
                        "[BATCH_2]\nSAVEFILE=/out/c.he5\n"
                        "[BATCH_3]\nAREA=300,400,10,20\nBAND=" + Sixty() + "\n"
                        "[BATCH_4]\nAREA=1,2,3,4,5,6\nBAND=\n"
                        "[BATCH_5]\nOPENFILE=/never.he5\n");
    // These tests pass 0 for a list that is to be read and 1 for the one that is to be written.
    WvDataParmBatch list(path.c_str(), 0);
    ASSERT_EQ(list.ReadParameters(), 1);
    // The count follows LIST_COUNT, not the number of sections: six are in the file, five are
    // read.
    ASSERT_EQ(list.GetCount(), 5);

    struct Case {
        const char* open;
        const char* save;
        int left, top, right, bottom;
        std::vector<int> bands;
        bool all;
    };
    // BATCH_3 names 60 bands, of which the first 50 (0 to 49) are kept. The rest are dropped
    // without failing the read, and the entry still counts as a choice of bands.
    std::vector<int> first50;
    for (int i = 0; i < 50; ++i)
        first50.push_back(i);
    // One row for each section, in order. AREA=10,20 fills left and top and leaves right and
    // bottom 0; 300,400,10,20 is not sorted; of 1,2,3,4,5,6 the last two are ignored. BAND=-1
    // stays in the list as -1, while a missing or empty BAND gives an empty list, and all three
    // mean every band.
    const Case cases[] = {
        {"/data/In A.he5", "/out/A.he5", 10, 20, 300, 400, {0, 2, 5}, false},
        {"/data/b.he5", "", 10, 20, 0, 0, {-1}, true},
        {"", "/out/c.he5", 0, 0, 0, 0, {}, true},
        {"", "", 300, 400, 10, 20, first50, false},
        {"", "", 1, 2, 3, 4, {}, true},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const WvParmBatch* entry = list.GetEntry(i);
        // An ASSERT, because the checks below dereference the pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->m_strOpenFile.GetString(), cases[i].open);
        EXPECT_STREQ(entry->m_strSaveFile.GetString(), cases[i].save);
        EXPECT_EQ(entry->m_nLeft, cases[i].left);
        EXPECT_EQ(entry->m_nTop, cases[i].top);
        EXPECT_EQ(entry->m_nRight, cases[i].right);
        EXPECT_EQ(entry->m_nBottom, cases[i].bottom);
        EXPECT_EQ(Bands(*entry), cases[i].bands);
        EXPECT_EQ(entry->IsAllBands(), cases[i].all);
    }
    // Indexes run from 0 to count - 1; one outside them at either end gives null.
    EXPECT_EQ(list.GetEntry(5), nullptr);
    EXPECT_EQ(list.GetEntry(-1), nullptr);

    // The cursor walks the entries; SetEntry makes a list of one.
    EXPECT_EQ(list.GetIndex(), 0);
    // Moves the cursor off 0, so that the GetIndex check after SetEntry shows a real reset.
    EXPECT_EQ(list.Next(), 1);
    WvParmBatch one;
    one.m_strOpenFile = "/x.he5";
    EXPECT_EQ(list.SetEntry(one), 0);
    EXPECT_EQ(list.GetIndex(), 0);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetEntry(0)->m_strOpenFile.GetString(), "/x.he5");
}

// A list naming no entry fails and keeps what the record held; a missing
// file is made with an empty list and reads as no entries.
TEST_F(BatchListTest, ListsWithoutEntries)
{
    // Zero, negative and absent counts. BATCH_0 is present each time, so a section alone does not
    // make an entry.
    for (const char* count : {"LIST_COUNT=0\n", "LIST_COUNT=-3\n", ""}) {
        SCOPED_TRACE(count);
        const std::string path = Path("empty.ini");
        talvtest::WriteText(path, std::string("[FILE_INFO]\nTITLE=x\n[BATCH_CONFIG]\n") + count +
                                      "[BATCH_0]\nOPENFILE=/a.he5\n");
        WvDataParmBatch list(path.c_str(), 0);
        WvParmBatch kept;
        kept.m_strOpenFile = "/kept.he5";
        // Put in before the read, so a read that emptied the list before failing would show in the
        // count below.
        list.SetEntry(kept);
        EXPECT_EQ(list.ReadParameters(), 0);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_STREQ(list.GetEntry(0)->m_strOpenFile.GetString(), "/kept.he5");
    }

    const std::string missing = Path("missing.ini");
    WvDataParmBatch list(missing.c_str(), 0);
    // Unlike a file whose count is 0, a missing file reads as success.
    EXPECT_EQ(list.ReadParameters(), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(talvtest::IniValue(missing, "BATCH_CONFIG", "LIST_COUNT"), "0");
}

// What the record writes is what configparser reads; an entry of more
// bands than a list holds is written without its BAND key.
TEST_F(BatchListTest, WrittenListReadByConfigparser)
{
    const std::string path = Path("written.ini");
    WvDataParmBatch list(path.c_str(), 1);
    WvParmBatch a;
    a.m_strOpenFile = "/data/in.he5";
    a.m_strSaveFile = "/out/a.he5";
    // Written as AREA in this order: 5,6,105,206.
    a.m_nLeft = 5, a.m_nTop = 6, a.m_nRight = 105, a.m_nBottom = 206;
    a.m_arBands.Add(0);
    a.m_arBands.Add(3);
    WvParmBatch b;
    b.m_strOpenFile = "/data/in2.he5";
    b.m_strSaveFile = "/out/b.he5";
    // Bands 0 to 50, one more than the 50 that a list keeps when read. The corners of b are left
    // unset and are expected in the file as 0,0,0,0.
    for (int i = 0; i < 51; ++i)
        b.m_arBands.Add(i);
    // The order of adding sets the section numbers: a becomes BATCH_0 and b BATCH_1.
    list.AddParameter(a);
    list.AddParameter(b);
    ASSERT_EQ(list.WriteParameters(), 1);

    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(m_folder,
                                      "import configparser, sys\n"
                                      "c = configparser.ConfigParser(interpolation=None)\n"
                                      "c.optionxform = str\n"
                                      "c.read(sys.argv[2])\n"
                                      "with open(sys.argv[1], 'w') as o:\n"
                                      "    o.write(c['BATCH_CONFIG']['LIST_COUNT'] + '\\n')\n"
                                      "    for s in ('BATCH_0', 'BATCH_1'):\n"
                                      "        e = c[s]\n"
                                      "        o.write('|'.join([e['OPENFILE'], e['SAVEFILE'], e['AREA'],"
                                      " e.get('BAND', '<none>')]) + '\\n')\n",
                                      {path}, &out),
              0);
    EXPECT_EQ(out, "2\n/data/in.he5|/out/a.he5|5,6,105,206|0,3\n/data/in2.he5|/out/b.he5|0,0,0,0|<none>\n");

    // A second record, so that the values checked come from the file and not from the memory of
    // the one that wrote it.
    WvDataParmBatch back(path.c_str(), 0);
    ASSERT_EQ(back.ReadParameters(), 1);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(Bands(*back.GetEntry(0)), (std::vector<int>{0, 3}));
    // With no BAND key the entry comes back with an empty list, which means every band.
    EXPECT_TRUE(back.GetEntry(1)->IsAllBands());
}

}  // namespace
