// The server plan: its file, the read rules of a partial file and the
// dotted-address parser.
#include "WvParm/WvDataServerSchedule.h"
#include "TalvTest/TestSupport.h"

#include "ScheduleTestSupport.h"

#include "WvUtil/WvImager.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;
using schedtest::IniEntry;

// The file is missing at first, so this covers both halves: the defaults are written, and a second
// plan can then read them as an ordinary file.
TEST(ServerSchedule, ANewPlanWritesTheBuiltInFile)
{
    TempFolder folder;
    const std::string path = folder.File(WvDataServerSchedule::kFileName);
    WvDataServerSchedule plan(path.c_str(), 1);
    EXPECT_EQ(plan.ReadParameters(), 0);  // the file was missing

    // COUNT is 1, yet both server sections are written: the file describes every slot, not just
    // those in use. The built-in port is 20002 plus the slot number, hence 20003 for server 1.
    const std::vector<IniEntry> expected = {
        {"TALV_SYSTEM", "TIME_L2N", "0"},     {"TALV_SYSTEM", "TIME_L2S", "0"},
        {"TALV_SYSTEM", "TIME_L3", "21"},     {"TALV_SYSTEM", "START_MODE", "0"},
        {"TALV_SYSTEM", "COUNT", "1"},
        {"WORK_SYSTEM_0", "IP_ADDRESS", "127.0.0.1"}, {"WORK_SYSTEM_0", "PORT", "20002"},
        {"WORK_SYSTEM_0", "ROW_START", "0"},  {"WORK_SYSTEM_0", "ROW_COUNT", "5685"},
        {"WORK_SYSTEM_0", "COL_START", "0"},  {"WORK_SYSTEM_0", "COL_COUNT", "5567"},
        {"WORK_SYSTEM_1", "IP_ADDRESS", "127.0.0.1"}, {"WORK_SYSTEM_1", "PORT", "20003"},
        {"WORK_SYSTEM_1", "ROW_START", "0"},  {"WORK_SYSTEM_1", "ROW_COUNT", "5685"},
        {"WORK_SYSTEM_1", "COL_START", "0"},  {"WORK_SYSTEM_1", "COL_COUNT", "5567"},
    };
    EXPECT_EQ(schedtest::ReadIni(folder, path), expected);
    // Unlike the composite, LRIT and band records, the plan puts no FILE_INFO section into its
    // file.
    EXPECT_EQ(ReadText(path).find("FILE_INFO"), std::string::npos);

    // Built-in records: order fields -1 until the generator fills them.
    int group = 0, id = 0, mode = 0;
    // The variables start at 0, so the -1 values must have been stored by the call. Server 1 can
    // be asked for although the count is 1.
    ASSERT_EQ(plan.GetServerProcess(1, group, id, mode), 1);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(plan.GetServerSchedule(1)->serverIndex, 1);

    // Read back by a second plan.
    WvDataServerSchedule again(path.c_str(), 0);
    // The same path now gives 1, because the first plan left a file behind.
    EXPECT_EQ(again.ReadParameters(), 1);
    EXPECT_EQ(again.GetServerPort(1), 20003);
    EXPECT_EQ(again.GetHourL3(), 21);
}

TEST(ServerSchedule, ReadsAHandWrittenPlan)
{
    TempFolder folder;
    const std::string path = folder.File("serverschedule.ini");
    // The lines end in CR LF. The address compares equal below only if the carriage return is
    // stripped from the value.
    WriteText(path,
              "[TALV_SYSTEM]\r\nTIME_L2N=15\r\nTIME_L3=4\r\nCOUNT=2\r\n"
              "[WORK_SYSTEM_0]\r\nIP_ADDRESS=192.168.0.200\r\nPORT=4000\r\n"
              "ROW_START=10\r\nROW_COUNT=20\r\nCOL_START=30\r\nCOL_COUNT=40\r\n"
              "[WORK_SYSTEM_1]\r\nIP_ADDRESS=10.1.2.3\r\n");
    WvDataServerSchedule plan(path.c_str(), 0);
    ASSERT_EQ(plan.ReadParameters(), 1);

    EXPECT_EQ(plan.GetServerCount(), 2);
    EXPECT_EQ(plan.GetMinuteL2N(), 15);
    // TIME_L2S is not in the file, so the plan keeps its default of 0.
    EXPECT_EQ(plan.GetMinuteL2S(), 0);
    EXPECT_EQ(plan.GetHourL3(), 4);
    EXPECT_EQ(plan.GetServerIP(0), "192.168.0.200");
    EXPECT_EQ(plan.GetServerPort(0), 4000);
    int colStart, colEdge, rowStart, rowEdge;
    // The call returns columns before rows, while the file lists rows first. The four different
    // numbers make a swapped pair visible.
    ASSERT_EQ(plan.GetServerArea(0, colStart, colEdge, rowStart, rowEdge), 1);
    EXPECT_EQ(colStart, 30);
    // The edge is COL_COUNT as it stands, 40, and not the start plus the count, which would be 70.
    EXPECT_EQ(colEdge, 40);
    EXPECT_EQ(rowStart, 10);
    EXPECT_EQ(rowEdge, 20);
    // A server section without PORT reads 2002, not 20002 + i.
    EXPECT_EQ(plan.GetServerIP(1), "10.1.2.3");
    EXPECT_EQ(plan.GetServerPort(1), 2002);
    // Without ROW_COUNT and COL_COUNT the window extends to the full grid.
    EXPECT_EQ(plan.GetServerRowEdge(1), WvImager::kGridRows);
    EXPECT_EQ(plan.GetServerColEdge(1), WvImager::kGridColumns);
    // Nothing was written back by a plan that does not write defaults.
    EXPECT_EQ(IniValue(path, "WORK_SYSTEM_1", "PORT"), "<missing>");
}

TEST(ServerSchedule, CountRules)
{
    TempFolder folder;
    struct Case {
        const char* file;
        int result;
        int count;
        const char* writtenCount;  // COUNT in the file afterwards
    };
    const Case cases[] = {
        // No COUNT: the plan held is written back and reading succeeds.
        {"[WORK_SYSTEM_0]\nIP_ADDRESS=10.0.0.1\n", 1, 1, "1"},
        {"[TALV_SYSTEM]\nCOUNT=0\n", 1, 1, "1"},
        {"[TALV_SYSTEM]\nCOUNT=-4\n", 1, 1, "1"},
        // Above two: the count held stays, both servers are read.
        {"[TALV_SYSTEM]\nCOUNT=3\n[WORK_SYSTEM_0]\nIP_ADDRESS=1.2.3.4\n"
         "[WORK_SYSTEM_1]\nIP_ADDRESS=5.6.7.8\n",
         1, 1, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case reuses one path, and a new plan is built each time, so no count held from an
        // earlier case can leak into the next.
        const std::string path = folder.File("plan.ini");
        WriteText(path, c.file);
        WvDataServerSchedule plan(path.c_str(), 0);
        EXPECT_EQ(plan.ReadParameters(), c.result);
        EXPECT_EQ(plan.GetServerCount(), c.count);
        // A count of 0 or -4 is replaced in the file by the 1 the plan holds. A count of 3 is not
        // taken either, but the file keeps it, so file and plan then disagree.
        EXPECT_EQ(IniValue(path, "TALV_SYSTEM", "COUNT"), c.writtenCount);
    }
}

TEST(ServerSchedule, AMissingAddressStopsReadingWhenDefaultsAreNotWritten)
{
    TempFolder folder;
    const std::string path = folder.File("plan.ini");
    // Server 0 has a port but no address, while server 1 is complete. This makes it visible both
    // that server 0 is dropped whole and that reading ends there.
    const std::string text = "[TALV_SYSTEM]\nCOUNT=2\n[WORK_SYSTEM_0]\nPORT=1234\n"
                             "[WORK_SYSTEM_1]\nIP_ADDRESS=10.9.9.9\nPORT=5678\n";
    WriteText(path, text);
    WvDataServerSchedule plan(path.c_str(), 0);
    EXPECT_EQ(plan.ReadParameters(), 0);
    // The count is read before the server sections and stays at 2 although the read returns 0. A
    // failed read therefore leaves a plan that is partly updated.
    EXPECT_EQ(plan.GetServerCount(), 2);
    EXPECT_EQ(plan.GetServerPort(0), 20002);  // server 0 not taken
    EXPECT_EQ(plan.GetServerIP(1), "127.0.0.1");  // server 1 not read
    // The file is compared as a whole: without write-defaults, the failed read must not touch it.
    EXPECT_EQ(ReadText(path), text);

    // Writing defaults, the missing address is written back and read.
    WvDataServerSchedule writer(path.c_str(), 1);
    // The same file now reads to the end. Server 0 takes the default address together with its own
    // port 1234, and server 1 is reached.
    EXPECT_EQ(writer.ReadParameters(), 1);
    EXPECT_EQ(writer.GetServerPort(0), 1234);
    EXPECT_EQ(writer.GetServerIP(1), "10.9.9.9");
    EXPECT_EQ(IniValue(path, "WORK_SYSTEM_0", "IP_ADDRESS"), "127.0.0.1");
}

// A refused address leaves the server exactly as it was: no octet of the
// bad text, no port.
TEST(ServerSchedule, DottedAddresses)
{
    struct Case {
        const char* text;
        int result;
        const char* ip;
        int port;
    };
    const Case cases[] = {
        {"10.0.0.7", 1, "10.0.0.7", 4000},
        {"10 . 0 . 0 . 7", 1, "10.0.0.7", 4000},
        {"..10.0\t0\r\n7", 1, "10.0.0.7", 4000},
        {"10.0.0.7.9", 1, "10.0.0.7", 4000},
        {"010.00.0.7x", 1, "10.0.0.7", 4000},
        {"+1.-0.0.255", 1, "1.0.0.255", 4000},
        {"a.b.c.d", 1, "0.0.0.0", 4000},
        {"10.0.0.256", 0, "192.168.1.2", 3000},
        {"10.0.0", 0, "192.168.1.2", 3000},
        {"-1.0.0.0", 0, "192.168.1.2", 3000},
        {"", 0, "192.168.1.2", 3000},
        {"100.100.100.1000", 0, "192.168.1.2", 3000},  // 16 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WvDataServerSchedule plan(0);
        ASSERT_EQ(plan.SetServerAddress(0, "192.168.1.2", 3000), 1);
        EXPECT_EQ(plan.SetServerAddress(0, c.text, 4000), c.result);
        EXPECT_EQ(plan.GetServerIP(0), c.ip);
        EXPECT_EQ(plan.GetServerPort(0), c.port);
    }
}

TEST(ServerSchedule, AMalformedAddressInTheFileKeepsTheServerAndReadsTheWindow)
{
    TempFolder folder;
    const std::string path = folder.File("plan.ini");
    WriteText(path, "[TALV_SYSTEM]\nCOUNT=1\n[WORK_SYSTEM_0]\nIP_ADDRESS=10.0.0.256\nPORT=9\n"
                    "ROW_COUNT=100\n[WORK_SYSTEM_1]\nIP_ADDRESS=10.0.0.2\n");
    WvDataServerSchedule plan(path.c_str(), 0);
    EXPECT_EQ(plan.ReadParameters(), 1);
    EXPECT_EQ(plan.GetServerIP(0), "127.0.0.1");
    EXPECT_EQ(plan.GetServerPort(0), 20002);
    EXPECT_EQ(plan.GetServerRowEdge(0), 100);
    // COUNT is 1, yet the section of server 1 is read as well.
    EXPECT_EQ(plan.GetServerIP(1), "10.0.0.2");
}

TEST(ServerSchedule, InvalidServerIndexesChangeNothing)
{
    WvDataServerSchedule plan(0);
    const unsigned char octets[4] = {1, 2, 3, 4};
    tagWvParmWork work;
    // The value 5 marks the output variables: a refused call must return 0 without writing to
    // them.
    int a = 5, b = 5, c = 5, d = 5;
    // -1 and 2 lie directly beside the valid indexes 0 and 1, where an off-by-one check would
    // fail; 1000 is far outside.
    for (const int i : {-1, 2, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(WvDataServerSchedule::CheckServer(i), 0);
        EXPECT_EQ(plan.GetServerSchedule(i), nullptr);
        EXPECT_EQ(plan.GetServerSchedule(i, work), 0);
        EXPECT_EQ(plan.SetServerSchedule(i, work), 0);
        // Getters without a result code answer a bad index with an empty value of their type: "",
        // 0 or CTime(). A caller cannot tell a port of 0 from a wrong index, so CheckServer has to
        // be asked first.
        EXPECT_EQ(plan.GetServerIP(i), "");
        EXPECT_EQ(plan.SetServerAddress(i, "1.2.3.4", 1), 0);
        EXPECT_EQ(plan.SetServerAddress(i, octets, 1), 0);
        EXPECT_EQ(plan.GetServerPort(i), 0);
        EXPECT_EQ(plan.SetServerPort(i, 1), 0);
        EXPECT_EQ(plan.GetServerArea(i, a, b, c, d), 0);
        EXPECT_EQ(plan.SetServerArea(i, 1, 1, 1, 1), 0);
        EXPECT_EQ(plan.GetServerProcess(i, a, b, c), 0);
        EXPECT_EQ(plan.SetServerProcess(i, 1, 1, 1), 0);
        EXPECT_EQ(plan.GetServerTime(i), CTime());
        EXPECT_EQ(plan.SetServerTime(i, CTime(5)), 0);
        EXPECT_EQ(plan.GetServerProductSave(i, 0), 0);
        EXPECT_EQ(plan.SetServerProductSave(i, 0, 1), 0);
    }
    EXPECT_EQ(a, 5);
    // Server 0 is valid here, so the refusal is due to the product index alone; -1 and 8 are both
    // outside its range.
    for (const int k : {-1, 8}) {
        EXPECT_EQ(plan.SetServerProductSave(0, k, 1), 0);
        EXPECT_EQ(plan.GetServerProductSave(0, k), 0);
    }
    // Server 1 exists whatever the count in use.
    EXPECT_EQ(plan.GetServerCount(), 1);
    EXPECT_NE(plan.GetServerSchedule(1), nullptr);
    // The records are unchanged by all of the above.
    WvDataServerSchedule fresh(0);
    for (const int i : {0, 1})
        EXPECT_EQ(*plan.GetServerSchedule(i), *fresh.GetServerSchedule(i));
}

TEST(ServerSchedule, ServerCountAndWriting)
{
    TempFolder folder;
    const std::string path = folder.File("plan.ini");
    WvDataServerSchedule plan(path.c_str(), 1);
    // Two is the upper limit. A refused count leaves the old one in place and is not cut down to
    // 2.
    EXPECT_EQ(plan.SetServerCount(3), 0);
    EXPECT_EQ(plan.GetServerCount(), 1);
    // A count of 0 is accepted by the setter but not by the write, which returns 0 and creates no
    // file. The count must be raised again before the plan can be saved.
    EXPECT_EQ(plan.SetServerCount(0), 1);
    EXPECT_EQ(plan.WriteParameters(), 0);
    EXPECT_FALSE(talvtest::Exists(path));
    EXPECT_EQ(plan.SetServerCount(2), 1);
    EXPECT_EQ(plan.WriteParameters(), 1);
    EXPECT_EQ(IniValue(path, "TALV_SYSTEM", "COUNT"), "2");

    // A folder that does not exist: the write fails and says so.
    WvDataServerSchedule lost(folder.File("missing/plan.ini").c_str(), 1);
    EXPECT_EQ(lost.WriteParameters(), 0);
}

TEST(ServerSchedule, AssignmentAndCopiesAreWholeRecords)
{
    WvDataServerSchedule source(0);
    source.SetServerCount(2);
    source.SetHourL3(3);
    source.SetStartMode(7);
    source.SetServerAddress(1, "10.0.0.9", 1);
    source.SetServerTime(1, CTime(1330837567));
    source.GetServerSchedule(1)->alignGap1[2] = 0xAB;

    // The target starts with write-defaults on and the source has it off, so the 0 expected below
    // shows that the flag is copied too.
    WvDataServerSchedule target(1);
    target = source;
    EXPECT_EQ(target.GetServerCount(), 2);
    EXPECT_EQ(target.GetHourL3(), 3);
    EXPECT_EQ(target.GetStartMode(), 7);
    EXPECT_EQ(target.IsWriteDefault(), 0);
    EXPECT_EQ(*target.GetServerSchedule(1), *source.GetServerSchedule(1));
    EXPECT_EQ(target.GetServerTimeT(1), 1330837567);

    tagWvParmWork copy;
    ASSERT_EQ(target.GetServerSchedule(1, copy), 1);
    // The port is changed in a local copy, which reaches the plan only through the
    // SetServerSchedule call that follows.
    copy.port = 77;
    ASSERT_EQ(target.SetServerSchedule(0, copy), 1);
    EXPECT_EQ(target.GetServerPort(0), 77);
    // The record from slot 1 now sits in slot 0 and still says 1. After such a copy, serverIndex
    // is not the slot number, and a caller that needs it to match must set it.
    EXPECT_EQ(target.GetServerSchedule(0)->serverIndex, 1);  // copied as it is
}

}  // namespace
