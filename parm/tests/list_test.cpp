// The list base and the divide-area, GCP and SCM lists: their edge cases
// against files on disk.
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmGCP.h"
#include "WvParm/WvDataParmSCM.h"

#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;

// The section shared by the files these tests write by hand. It ends with a newline, so a test can
// append its own section directly.
const char* kHeader = "[FILE_INFO]\nTITLE=List\nVERSION=1.000000\nVERSION_TIME=2012-05-01 10:20:30\n"
                      "AUTHOR=TALV\nDESCRIPTION=TALV\n";

// Collects the addresses of all entries by position, so a test can compare them with access by
// index. It also checks that a further call with the null position left by the walk returns null.
// Addresses are kept as void pointers so that one helper serves every record type.
template <class Record>
std::vector<const void*> Walk(Record& record)
{
    std::vector<const void*> seen;
    POSITION pos = record.GetHeadPosition();
    while (pos != nullptr)
        seen.push_back(record.GetNextParameter(pos));
    EXPECT_EQ(record.GetNextParameter(pos), nullptr);
    return seen;
}

// A count of 0 in the file does not give an empty area list. The read drops the areas held, puts
// in the default area LA1 from 0, 0 to 500, 500 and, as this record may write defaults, stores it
// in the file.
TEST(ParmDivideArea, ASavedEmptyListReadsBackAsTheDefaultArea)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterArea.ini");
    WriteText(path, std::string(kHeader) + "[AREA_COMMON]\nLIST_COUNT=0\n");
    WvDataParmDP record(path.c_str(), 1);
    // A new area record already holds one entry. Clearing it first leaves "held before" as the
    // only entry the read has to replace.
    record.ClearList();
    record.AddParameter("held before", 5, 1, 1, 2, 2);
    ASSERT_EQ(record.ReadParameters(), 1);

    ASSERT_EQ(record.GetCount(), 1);
    const WvArea* area = record.GetParameter(0);
    EXPECT_EQ(area->m_strName, "LA1");
    int l, t, r, b;
    area->GetArea(l, t, r, b);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 500);
    EXPECT_EQ(b, 500);
    EXPECT_EQ(IniValue(path, "AREA_COMMON", "LIST_COUNT"), "1");
    EXPECT_EQ(IniValue(path, "DIVIDE_AREA_0", "NAME"), "LA1");
    // AREA_1 to AREA_4 are left, top, right and bottom, so AREA_3 is the right edge.
    EXPECT_EQ(IniValue(path, "DIVIDE_AREA_0", "AREA_3"), "500");
}

// The read stops at the first entry without a NAME and returns 0, yet keeps the entries before it.
// Here North stays and South, though complete, is not loaded, so a caller that ignores the result
// works with a shortened list.
TEST(ParmDivideArea, AnAreaWithoutANameEndsTheList)
{
    TempFolder folder;
    const std::string path = folder.File("areas.ini");
    WriteText(path, std::string(kHeader) +
                        "[AREA_COMMON]\nLIST_COUNT=3\n"
                        "[DIVIDE_AREA_0]\nNAME=North\nAREA_1=1\nAREA_2=2\nAREA_3=3\nAREA_4=4\n"
                        "[DIVIDE_AREA_1]\nINDEX=7\n"
                        "[DIVIDE_AREA_2]\nNAME=South\n");
    WvDataParmDP record(path.c_str(), 1);
    EXPECT_EQ(record.ReadParameters(), 0);
    ASSERT_EQ(record.GetCount(), 1);
    EXPECT_EQ(record.GetParameter(0)->m_strName, "North");
    EXPECT_EQ(record.GetParameter(0)->m_nIndex, 1);  // a missing INDEX reads as 1
    EXPECT_EQ(record.GetParameter(0)->m_nBottom, 4);
    // Nothing was written into the nameless entry.
    EXPECT_EQ(IniValue(path, "DIVIDE_AREA_1", "AREA_1"), "<missing>");
}

// An area name becomes part of the divided image file names.
TEST(ParmDivideArea, AnAreaNameThatIsNoPlainNameFailsTheRead)
{
    TempFolder folder;
    const std::string path = folder.File("areas.ini");
    // Covers a path climbing upwards, a subfolder, a backslash as separator and the bare parent
    // folder name. All of them must be refused.
    for (const char* name : {"../../etc/cron.d/x", "sub/LA1", "..\\LA1", ".."}) {
        WriteText(path, std::string(kHeader) +
                            "[AREA_COMMON]\nLIST_COUNT=3\n"
                            "[DIVIDE_AREA_0]\nNAME=North\nAREA_3=3\n"
                            "[DIVIDE_AREA_1]\nNAME=" + name + "\nAREA_3=5\n"
                            "[DIVIDE_AREA_2]\nNAME=South\n");
        WvDataParmDP record(path.c_str(), 1);
        EXPECT_EQ(record.ReadParameters(), 0) << name;
        // As with a missing name, the entries before the refused one stay and nothing after it is
        // read.
        ASSERT_EQ(record.GetCount(), 1) << name;
        EXPECT_EQ(record.GetParameter(0)->m_strName, "North");
        // The error text has to quote the refused name, so that the user can find the entry in the
        // file.
        EXPECT_NE(WvUtil_GetLastError().Find(name), -1) << WvUtil_GetLastError();
        // The file is left as it was.
        EXPECT_EQ(IniValue(path, "DIVIDE_AREA_1", "NAME"), name);
    }
}

// Adds one area by its fields and one as an object, writes them and reads them into a second
// record, so the values can only come from the file.
TEST(ParmDivideArea, RoundTripsThroughItsFile)
{
    TempFolder folder;
    const std::string path = folder.File("preset.ini");
    WvDataParmDP written(path.c_str(), 1);
    written.ClearList();
    written.AddParameter("Korea Strait", 3, 100, 200, 1099, 1299);
    written.AddParameter(WvArea("East Sea", 4, 10, 20, 30, 40));
    ASSERT_EQ(written.WriteParameters(), 1);

    WvDataParmDP read(path.c_str(), 0);
    ASSERT_EQ(read.ReadParameters(), 1);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetParameter(0)->m_strName, "Korea Strait");
    EXPECT_EQ(read.GetParameter(0)->m_nRight, 1099);
    EXPECT_EQ(read.GetParameter(1)->m_nIndex, 4);

    // A shorter list leaves the sections of the longer one, ignored.
    read.DeleteParameter(1);
    ASSERT_EQ(read.WriteParameters(), 1);
    EXPECT_EQ(IniValue(path, "AREA_COMMON", "LIST_COUNT"), "1");
    // LIST_COUNT alone decides how many sections are read. The section of the deleted area stays
    // in the file, and the next read must not bring it back.
    EXPECT_EQ(IniValue(path, "DIVIDE_AREA_1", "NAME"), "East Sea");
    WvDataParmDP again(path.c_str(), 0);
    ASSERT_EQ(again.ReadParameters(), 1);
    EXPECT_EQ(again.GetCount(), 1);
}

// A writer killed at any point leaves the record whole: the count and every
// entry of one generation, never a mix of two.
TEST(ParmDivideArea, AKilledWriterLeavesAWholeRecord)
{
    TempFolder folder;
    const std::string path = folder.File("killed.ini");
    // Puts the generation into every part of the record, so a mix of two writes shows up.
    // Generation 100003 gives 2 + 3 = 5 areas, each named G100003 with left 100003 and right
    // 100004, and each index equal to the entry's place.
    auto write = [&](int generation) {
        WvDataParmDP record(path.c_str(), 1);
        record.ClearList();
        for (int i = 0; i < 2 + generation % 4; ++i)
            record.AddParameter(("G" + std::to_string(generation)).c_str(), i, generation, i, generation + 1, i + 1);
        return record.WriteParameters() == 1;
    };
    // The file has to exist before the first round, because last_write_time throws for a missing
    // file.
    ASSERT_TRUE(write(0));
    // A fixed seed repeats the same series of delays. Where a kill lands in the writing still
    // depends on the timing of the machine.
    std::mt19937 random(12345);
    std::set<int> generations;
    for (int round = 1; round <= 40; ++round) {
        const pid_t child = talvtest::ForkChild([&] {
            // Each round starts at its own multiple of 100000 and the child writes without end, so
            // only the kill stops it.
            for (int generation = round * 100000;; ++generation)
                write(generation);
            return true;
        });
        // Past the first replacement, then anywhere in the writes after it.
        const std::filesystem::file_time_type start = std::filesystem::last_write_time(path);
        // Waits until the file's time changes, which shows that the child is writing. The limit of
        // 2000 sleeps of 500 microseconds, about one second, keeps a child that never writes from
        // hanging the test.
        for (int wait = 0; wait < 2000 && std::filesystem::last_write_time(path) == start; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 10000)(random)));
        // SIGKILL cannot be caught, so no cleanup runs in the child and the file stays as the last
        // system call left it. The wait that follows makes sure the child is gone before the file
        // is read.
        kill(child, SIGKILL);
        talvtest::WaitChild(child);

        WvDataParmDP read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1) << "round " << round;
        // The first entry names the generation, and the count and all entries are then held
        // against it. Which generation it is does not matter, only that the whole record agrees.
        const int generation = read.GetParameter(0)->m_nLeft;
        generations.insert(generation);
        ASSERT_EQ(read.GetCount(), 2 + generation % 4) << "round " << round;
        for (int i = 0; i < read.GetCount(); ++i) {
            const WvArea& area = *read.GetParameter(i);
            EXPECT_EQ(area.m_strName, ("G" + std::to_string(generation)).c_str()) << "round " << round;
            EXPECT_EQ(area.m_nLeft, generation) << "round " << round;
            EXPECT_EQ(area.m_nRight, generation + 1) << "round " << round;
            EXPECT_EQ(area.m_nIndex, i) << "round " << round;
        }
    }
    EXPECT_GT(generations.size(), 5u);  // the kills did land among the writes
}

// Works through the list as it changes. The default entry and B become A, default, B after the
// insert, and A, default, C after the last set.
TEST(ParmDivideArea, ListOperationsAndCopies)
{
    WvDataParmDP record(1);
    ASSERT_EQ(record.GetCount(), 1);
    record.AddParameter("B", 2, 0, 0, 1, 1);
    const WvArea a("A", 9, 1, 2, 3, 4);

    EXPECT_EQ(record.InsertParameter(2, a), 0);  // no entry 2: no append
    EXPECT_EQ(record.InsertParameter(0, a), 1);
    EXPECT_EQ(record.GetParameter(0)->m_strName, "A");
    EXPECT_EQ(record.GetCount(), 3);
    EXPECT_EQ(record.SetParameter(3, a), 0);
    EXPECT_EQ(record.SetParameter(-1, a), 0);
    EXPECT_EQ(record.DeleteParameter(3), 0);
    EXPECT_EQ(record.GetParameter(3), nullptr);
    EXPECT_EQ(record.GetParameter(-1), nullptr);
    EXPECT_EQ(record.SetParameter(2, "C", 3, 5, 6, 7, 8), 1);
    EXPECT_EQ(record.GetParameter(2)->m_strName, "C");

    // The walk by position and the access by index must give the same objects in the same order.
    const auto seen = Walk(record);
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], record.GetParameter(i));

    WvDataParmDP::AreaList copies;
    // Returns the number of areas copied. The copies are new objects, as the address check shows.
    EXPECT_EQ(record.CopyAreaList(copies), 3);
    EXPECT_EQ(copies.GetHead()->m_strName, "A");
    EXPECT_NE(copies.GetHead(), record.GetParameter(0));
    // The list holds plain pointers and the caller owns the copies, so each has to be deleted as
    // it is taken out.
    while (!copies.IsEmpty())
        delete copies.RemoveHead();

    WvArea target;
    // A null target is refused with 0 instead of being written through.
    EXPECT_EQ(WvDataParmDP::CopyParameter(nullptr, a), 0);
    EXPECT_EQ(WvDataParmDP::CopyParameter(&target, a), 1);
    EXPECT_EQ(target.m_nTop, 2);

    // Assignment gives the target entries of its own.
    WvDataParmDP other(0);
    other = record;
    ASSERT_EQ(other.GetCount(), 3);
    EXPECT_NE(other.GetParameter(0), record.GetParameter(0));
    // Clearing the source must not touch the entries of the target. With shared entries the next
    // line would read an object that is gone.
    record.ClearList();
    EXPECT_EQ(other.GetParameter(2)->m_strName, "C");
    // Assignment copies the write-default flag as well: the target was made with 0 and now has the
    // 1 of the source.
    EXPECT_EQ(other.IsWriteDefault(), 1);
}

// Unlike the area list, all points share one section, and the key carries both numbers: GCP_1_3 is
// the third value, x2, of the second point. The values run x1, y1, x2, y2.
TEST(ParmGcpList, TwoPointsAreEightKeysOfOneSection)
{
    TempFolder folder;
    const std::string path = folder.File("gcp.ini");
    WvDataParmGCP written(path.c_str(), 1);
    EXPECT_EQ(written.GetCount(), 0);
    written.AddParameter(10.5f, 20.25f, 11.0f, 21.0f);
    // With six fixed decimals 1.0e-7 would be stored as 0.000000 and lost. The expected text 1e-07
    // shows that such a small value gets the exponent form.
    written.AddParameter(WvDataParmGCP::ParameterGCP(300, 400, 301.5f, 1.0e-7f));
    ASSERT_EQ(written.WriteParameters(), 1);

    std::string out;
    // Reads the file with a second parser, independent of the profile functions. Setting
    // optionxform to str keeps the case of the keys, which configparser would otherwise turn to
    // lower case. The script gets its output file as the first argument and the list file as the
    // second.
    ASSERT_EQ(talvtest::RunPythonText(folder,
                                  "import sys, configparser\n"
                                  "c = configparser.ConfigParser(interpolation=None)\n"
                                  "c.optionxform = str\n"
                                  "c.read(sys.argv[2])\n"
                                  "out = open(sys.argv[1], 'w')\n"
                                  "out.write(c['GCP_COMMON']['LIST_COUNT'] + '\\n')\n"
                                  "for k, v in c['GCP_LIST'].items():\n"
                                  "    out.write('%s=%s\\n' % (k, v))\n",
                                  {path}, &out),
              0);
    EXPECT_EQ(out,
              "2\n"
              "GCP_0_1=10.500000\nGCP_0_2=20.250000\nGCP_0_3=11.000000\nGCP_0_4=21.000000\n"
              "GCP_1_1=300.000000\nGCP_1_2=400.000000\nGCP_1_3=301.500000\nGCP_1_4=1e-07\n");

    WvDataParmGCP read(path.c_str(), 0);
    ASSERT_EQ(read.ReadParameters(), 1);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetParameter(1)->x2, 301.5f);
    EXPECT_EQ(read.GetParameter(1)->y2, 1.0e-7f);
    EXPECT_EQ(Walk(read).size(), 2u);
}

// An empty point list is a valid state, so no default is made up for it. The point held before is
// dropped, and the file stays the same byte for byte although the record may write defaults.
TEST(ParmGcpList, AnEmptyFileListIsReadAndNotWritten)
{
    TempFolder folder;
    const std::string path = folder.File("gcp0.ini");
    const std::string text = std::string(kHeader) + "[GCP_COMMON]\nLIST_COUNT=0\n";
    WriteText(path, text);
    WvDataParmGCP record(path.c_str(), 1);
    record.AddParameter(1, 2, 3, 4);
    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.GetCount(), 0);
    EXPECT_EQ(ReadText(path), text);

    // A new record on a missing file writes the count 0 alone.
    const std::string fresh = folder.File("fresh.ini");
    WvDataParmGCP created(fresh.c_str(), 1);
    ASSERT_EQ(created.ReadParameters(), 1);
    EXPECT_EQ(IniValue(fresh, "GCP_COMMON", "LIST_COUNT"), "0");
    EXPECT_EQ(created.GetCount(), 0);
}

// A count is read before any entry: one far beyond what the file can hold
// would make that many default entries (a count of two billion hangs the
// reader and takes all memory).
TEST(ParmGcpList, ACountBeyondTheFileIsRefusedAndAMissingEntryTakesDefaults)
{
    TempFolder folder;
    const std::string path = folder.File("gcp.ini");
    // The whole file is 131 bytes long and asks for 1000 points, more than it could ever describe.
    const std::string huge = std::string(kHeader) + "[GCP_COMMON]\nLIST_COUNT=1000\n";
    WriteText(path, huge);
    WvDataParmGCP refused(path.c_str(), 1);
    EXPECT_EQ(refused.ReadParameters(), 0);
    EXPECT_EQ(refused.GetCount(), 0);
    // The error text gives the key together with the refused count.
    EXPECT_NE(WvUtil_GetLastError().Find("LIST_COUNT=1000"), -1) << WvUtil_GetLastError();
    // A refused read must not write either, even with the write-default flag set.
    EXPECT_EQ(ReadText(path), huge);

    // Within the file's size a count still reads, the missing point as defaults.
    WriteText(path, std::string(kHeader) + "[GCP_COMMON]\nLIST_COUNT=2\n[GCP_LIST]\nGCP_0_1=5\n");
    // Two points are asked for, but only the first value of the first one is in the file. The read
    // still succeeds and makes both entries.
    WvDataParmGCP read(path.c_str(), 0);
    ASSERT_EQ(read.ReadParameters(), 1);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetParameter(0)->x1, 5.0f);
}

// Here a count of 0 does lead to a default entry, as for areas and unlike points. Keys count from
// 1 and the array from 0, so value[3] is SCM_4 and SCM_8 is value[7].
TEST(ParmScmList, AnEmptyFileListGetsTheDefaultEntryWrittenBack)
{
    TempFolder folder;
    const std::string path = folder.File("scm.ini");
    WriteText(path, std::string(kHeader) + "[SCM_COMMON]\nLIST_COUNT=0\n");
    WvDataParmSCM record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);
    ASSERT_EQ(record.GetCount(), 1);
    EXPECT_EQ(record.GetParameter(0)->value[3], 5685.0f);
    EXPECT_EQ(IniValue(path, "SCM_COMMON", "LIST_COUNT"), "1");
    EXPECT_EQ(IniValue(path, "SCM_LIST_0", "SCM_8"), "70.000000");
}

// The list starts with its default entry, so the entry added first has index 1 and the second
// index 2. The seven-number form of AddParameter leaves the eighth value at its default of 70.
TEST(ParmScmList, EntriesKeepAllEightValues)
{
    TempFolder folder;
    const std::string path = folder.File("scm8.ini");
    WvDataParmSCM record(path.c_str(), 1);
    WvSCM entry;
    for (int k = 0; k < 8; ++k)
        entry.value[k] = 0.5f + static_cast<float>(k);
    record.AddParameter(entry);
    record.AddParameter(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(record.GetParameter(2)->value[7], 70.0f);
    ASSERT_EQ(record.SetParameter(1, 9, 9, 9, 9, 9, 9, 9), 1);
    // SetParameter with seven numbers changes the first seven only. The eighth keeps the 0.5 + 7 =
    // 7.5 it got from the loop above.
    EXPECT_EQ(record.GetParameter(1)->value[7], 7.5f);  // value 8 only from a WvSCM
    ASSERT_EQ(record.WriteListParameter(), 1);
    EXPECT_EQ(IniValue(path, "SCM_COMMON", "LIST_COUNT"), "3");
    EXPECT_EQ(IniValue(path, "SCM_LIST_1", "SCM_1"), "9.000000");
    EXPECT_EQ(IniValue(path, "SCM_LIST_1", "SCM_8"), "7.500000");
    EXPECT_EQ(Walk(record).size(), 3u);

    // A missing number of an entry takes the default entry's value.
    WritePrivateProfileString("SCM_LIST_2", "SCM_4", nullptr, path.c_str());
    // The file so far comes from WriteListParameter, so the header section is put in front for the
    // full read. ReadText finishes before WriteText starts, and so the old content is not lost.
    WriteText(path, std::string(kHeader) + ReadText(path));
    WvDataParmSCM read(path.c_str(), 0);
    ASSERT_EQ(read.ReadParameters(), 1);
    ASSERT_EQ(read.GetCount(), 3);
    // SCM_4 was 4 before the key was removed, so 5685 can only be the default. The value next to
    // it, still in the file, stays at 3.
    EXPECT_EQ(read.GetParameter(2)->value[3], 5685.0f);
    EXPECT_EQ(read.GetParameter(2)->value[2], 3.0f);
}

// Asks through references to the base class, so the answers come from the real type of each
// object. A GCP record is a list but not an area record, which shows that classes with a common
// base are not confused.
TEST(ParmLists, RunTimeClassesChainToTheListBase)
{
    WvDataParmDP dp(1);
    WvDataParmGCP gcp(1);
    const WvDataParm& a = dp;
    const WvDataParm& b = gcp;
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(WvDataParmList)));
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(WvDataParmDP)));
    EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(WvDataParmDP)));
    EXPECT_TRUE(b.IsKindOf<WvDataParmList>());
    EXPECT_STREQ(b.GetRuntimeClass()->m_lpszClassName, "WvDataParmGCP");
}

}  // namespace
