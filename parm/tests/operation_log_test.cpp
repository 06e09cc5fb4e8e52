// Operation and monitor logs: folder layout and names, the record line as
// Python's csv reader sees it, escaped caller text, skips counted as the
// readers count, a last line still being written, time stamps against
// Python's time module, monitor entries, and reading while other processes
// append.
#include "WvParm/WvLogFile.h"

#include "OpLogWriterText.h"
#include "TalvTest/TestSupport.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::WriteText;

// Gives the form in which the log is expected to store a text: TAB, CR and LF each become a
// backslash and a letter, so they cannot split a field or a line. A backslash in the text stays
// single, which leaves a path such as C:\new\table.ini unchanged.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\t' ? std::string("\\t") : c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// Adds bytes to a log without going through WvLogFile, so a test can leave a line unfinished as a
// writer would in the middle of its work.
void AppendRaw(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Local time of the fields, for the zone the test runs in.
CTime At(int y, int mo, int d, int h, int mi, int s) { return CTime(y, mo, d, h, mi, s); }

// Checks how a file name is built from base folder, date and server number, and what happens when
// a folder is absent. The log classes differ in this: an operation log makes folders only when
// asked, while a monitor log does so in any case.
TEST(OperationLog, FilesLiveInYearAndMonthFolders)
{
    const TempFolder folder;
    const CTime time = At(2012, 3, 4, 5, 6, 7);
    struct Case {
        int server;
        const char* name;
    };
    // The server number is padded to two digits and grows when it needs more: 3 gives S03 and 123
    // gives S123.
    for (const Case& c : {Case{1, "VEXA_S01_20120304.log"}, Case{3, "VEXA_S03_20120304.log"},
                          Case{100, "VEXA_S100_20120304.log"}, Case{123, "VEXA_S123_20120304.log"}}) {
        SCOPED_TRACE(c.server);
        WvLogFile log(folder.Path().c_str(), c.server, time, 1);
        EXPECT_EQ(log.GetFilename(), CString(folder.Path() + "/2012/03/" + c.name));
        // The folders already exist after construction, before the first record is written.
        EXPECT_TRUE(std::filesystem::is_directory(folder.File("2012/03")));
        EXPECT_EQ(log.WriteLog(time, c.server, 0, 0, 0, "start"), 1);
    }

    CString extended(folder.Path().c_str());
    // CheckPath changes the string passed to it, adding year and month to the base folder.
    EXPECT_EQ(WvLogFile::CheckPath(extended, At(2013, 12, 1, 0, 0, 0), 0), 1);
    EXPECT_EQ(extended, CString(folder.Path() + "/2013/12"));

    // Without folder creation the name is made all the same; the write fails.
    WvLogFile unchecked(folder.Path().c_str(), 2, At(2014, 1, 2, 0, 0, 0), 0);
    EXPECT_EQ(unchecked.GetFilename(), CString(folder.Path() + "/2014/01/VEXA_S02_20140102.log"));
    EXPECT_EQ(unchecked.WriteLog("2014-01-02 00:00:00", 2, 0, 0, 0, "lost"), 0);

    // One level is created at a time: a missing parent is not made up.
    const std::string orphan = folder.File("missing/logs");
    WvLogFile refused(orphan.c_str(), 1, time, 1);
    EXPECT_EQ(refused.GetFilename(), "");
    WvLogFile kept("kept.log");
    // A refused SetFilename returns 0 and keeps the name it had, while the constructor above, with
    // no earlier name, ends with an empty one.
    EXPECT_EQ(kept.SetFilename(orphan.c_str(), 1, time, 1), 0);
    EXPECT_EQ(kept.GetFilename(), "kept.log");
    EXPECT_FALSE(talvtest::Exists(folder.File("missing")));

    // The monitor's folders are made whatever the flag.
    WvLogFileMon mon(folder.File("mon").c_str(), time, 0);
    // Three folders are made here, mon, 2012 and 03. Each has an existing parent by the time its
    // turn comes, so this agrees with the rule of one level at a time.
    EXPECT_EQ(mon.GetFilename(), CString(folder.File("mon/2012/03/VEXA_MON_20120304.log")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("mon/2012/03")));
    WvLogFileMon monRefused(orphan.c_str(), time, 1);
    // When its folders cannot be made, the monitor log falls back to the default path, not to an
    // empty name.
    EXPECT_EQ(monRefused.GetFilename(), WvLogFile::kDefaultPath);

    EXPECT_EQ(WvLogFile().GetFilename(), "vexatemp.log");
    EXPECT_EQ(WvLogFile::FindPath((folder.Path() + "/2012/").c_str()), 1);
    // No file has exactly this name, yet the path counts as found. FindPath is therefore no test
    // for one particular file.
    EXPECT_EQ(WvLogFile::FindPath((folder.Path() + "/2012/03/VEXA_S1").c_str()), 1);
    EXPECT_EQ(WvLogFile::FindPath((folder.Path() + "/2099/").c_str()), 0);
}

// Writes records with awkward texts and checks them twice, first with Python's csv reader and then
// with ReadLog. The first check proves the format on its own, since an error shared by writer and
// reader would cancel out in the second.
TEST(OperationLog, EveryRecordIsOneLineOfSixFieldsForACsvReader)
{
    const TempFolder folder;
    const std::string path = folder.File("ops.log");
    struct Record {
        std::string stamp;
        int numbers[4];
        std::string text;
    };
    // Each entry tries something different: empty text, an empty stamp, control characters in text
    // and stamp, a path with backslashes, letters outside ASCII, and a line much longer than one
    // read.
    const std::vector<Record> records = {
        {"2012-03-04 05:06:07", {0, 1, 2, 0}, "run started"},
        {"2012-03-04 05:06:08", {1, 2, 3, -4}, ""},  // empty text
        {"", {1, 2, 3, 4}, "no stamp"},
        {"2012-03-04 05:06:09", {0, 0, 5, 1}, "a\tb"},
        {"2012-03-04 05:06:10", {0, 0, 6, 1}, "line one\nline two\r\nthree\r"},
        {"2012-03-04\t05:06:11", {0, 0, 7, 1}, "stamp with a TAB"},
        {"2012-03-04 05:06:12", {0, 0, 8, 1}, "C:\\new\\table.ini, 50% done, Ωμέγα"},
        {"2012-03-04 05:06:13", {0, 0, 9, 1}, std::string(3000, 'x') + "\tend"},
    };
    WvLogFile log(path.c_str());
    for (const Record& r : records)
        ASSERT_EQ(log.WriteLog(r.stamp.c_str(), r.numbers[0], r.numbers[1], r.numbers[2],
                               r.numbers[3], r.text.c_str()),
                  1);
    // The texts contain CR, but none may reach the file unescaped, as some readers would take it
    // for a line end.
    EXPECT_EQ(ReadText(path).find('\r'), std::string::npos);

    std::string seen;
    // Prints the number of fields of each row and then the fields, one per line. QUOTE_NONE makes
    // quote marks ordinary characters, so a row is split at TABs and line ends only.
    ASSERT_EQ(talvtest::RunPythonText(folder, R"(
import csv, sys
with open(sys.argv[2], newline='', encoding='utf-8') as f, open(sys.argv[1], 'w') as out:
    for row in csv.reader(f, delimiter='\t', quoting=csv.QUOTE_NONE):
        out.write('%d\n' % len(row))
        for field in row:
            out.write(field + '\n')
)",
                                  {path}, &seen),
              0);
    std::string expected;
    // Builds the same layout from the records. A TAB left unescaped would raise the 6, and a stray
    // line break would add a row.
    for (const Record& r : records) {
        expected += "6\n" + Escaped(r.stamp) + "\n";
        for (int n : r.numbers)
            expected += std::to_string(n) + "\n";
        expected += Escaped(r.text) + "\n";
    }
    EXPECT_EQ(seen, expected);

    // Read back, empty fields included, with the text as stored.
    WvLogFile read(path.c_str());
    ASSERT_EQ(read.ReadLog(0), 1);
    ASSERT_EQ(read.GetLogList()->GetCount(), static_cast<INT_PTR>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const WvLogData* d = read.GetLog(static_cast<int>(i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetTimeStamp(), CString(Escaped(records[i].stamp)));
        EXPECT_EQ(d->GetMachine(), records[i].numbers[0]);
        EXPECT_EQ(d->GetGroup(), records[i].numbers[1]);
        EXPECT_EQ(d->GetModule(), records[i].numbers[2]);
        EXPECT_EQ(d->GetCode(), records[i].numbers[3]);
        // ReadLog does not undo the escapes, so a text comes back in its stored form, not as the
        // caller passed it.
        EXPECT_EQ(d->GetText(), CString(Escaped(records[i].text)));
    }
    EXPECT_EQ(read.GetLog(static_cast<int>(records.size())), nullptr);
    EXPECT_EQ(read.GetLog(-1), nullptr);
}

// Covers the form of WriteLog that also hands the written line back to the caller. The last
// argument decides whether that line includes the time stamp.
TEST(OperationLog, LinesOfARecord)
{
    const TempFolder folder;
    WvLogFile log(folder.File("ops.log").c_str());
    CString line = "untouched";
    ASSERT_EQ(log.WriteLog("2012-03-04 05:06:07", 1, 2, 3, 4, "step\tprepared", line, 0), 1);
    // Without the stamp the line still begins with a TAB, so the fields keep their places. It
    // holds the escaped text and no line end.
    EXPECT_EQ(line, "\t1\t2\t3\t4\tstep\\tprepared");
    ASSERT_EQ(log.WriteLog("2012-03-04 05:06:07", 1, 2, 3, 4, "again", line, 1), 1);
    EXPECT_EQ(line, "2012-03-04 05:06:07\t1\t2\t3\t4\tagain");
    // The file always has the stamp.
    EXPECT_EQ(ReadText(folder.File("ops.log")),
              "2012-03-04 05:06:07\t1\t2\t3\t4\tstep\\tprepared\n"
              "2012-03-04 05:06:07\t1\t2\t3\t4\tagain\n");

    WvLogFile missing(folder.File("no/such/folder/ops.log").c_str());
    line = "untouched";
    EXPECT_EQ(missing.WriteLog("2012-03-04 05:06:07", 1, 2, 3, 4, "x", line, 1), 0);
    // A failed write leaves the caller's string alone, so the result has to be checked before the
    // line is used.
    EXPECT_EQ(line, "untouched");

    // A record made from a CTime keeps the time as text and converts it back when asked. Both
    // directions use local time and lose nothing at whole seconds.
    const WvLogData data(At(2012, 3, 4, 5, 6, 7), 9, 8, 7, 6, "t");
    EXPECT_EQ(data.GetTimeStamp(), "2012-03-04 05:06:07");
    EXPECT_EQ(data.GetTime().GetTime(), At(2012, 3, 4, 5, 6, 7).GetTime());
}

// Follows a list of five entries through writes that keep it, take part of it and empty it. The
// module number marks each entry, so both the order and the choice of entries can be seen.
TEST(OperationLog, TheListIsWrittenAndDrainedInOrder)
{
    const TempFolder folder;
    const std::string path = folder.File("ops.log");
    auto fill = [](WvLogFile& log) {
        for (int i = 0; i < 5; ++i)
            log.AddLog("2012-03-04 05:06:07", 0, 0, i, 0, "r");
    };
    // Uses a reader of its own, because ReadLog replaces the list of the object it is called on
    // and would spoil the one under test.
    auto modulesInFile = [&] {
        WvLogFile read(path.c_str());
        read.ReadLog(0);
        std::vector<int> modules;
        for (POSITION pos = read.GetLogList()->GetHeadPosition(); pos != nullptr;)
            modules.push_back(read.GetLogList()->GetNext(pos)->GetModule());
        return modules;
    };

    WvLogFile log(path.c_str());
    fill(log);
    // The first argument is the number of entries to write, with 0 for all. The second says
    // whether written entries leave the list, and here they stay.
    ASSERT_EQ(log.WriteLog(0, 0), 1);
    EXPECT_EQ(log.GetLogList()->GetCount(), 5);
    EXPECT_EQ(modulesInFile(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Writing appends, so without this the five earlier lines would still come first in the next
    // check.
    std::filesystem::remove(path);
    // Takes the two oldest entries, 0 and 1, and removes them. Entry 0 of the list is then module
    // 2.
    ASSERT_EQ(log.WriteLog(2, 1), 1);
    EXPECT_EQ(modulesInFile(), (std::vector<int>{0, 1}));
    ASSERT_EQ(log.GetLogList()->GetCount(), 3);
    EXPECT_EQ(log.GetLog(0)->GetModule(), 2);
    // A number above the entries left is no error: the three remaining ones are written and the
    // list ends empty.
    ASSERT_EQ(log.WriteLog(99, 1), 1);
    EXPECT_EQ(log.GetLogList()->GetCount(), 0);
    EXPECT_EQ(modulesInFile(), (std::vector<int>{0, 1, 2, 3, 4}));

    WvLogFile unwritable(folder.File("no/ops.log").c_str());
    fill(unwritable);
    EXPECT_EQ(unwritable.WriteLog(0, 1), 0);
    // Entries leave the list only when the write succeeds, so nothing is lost and the caller can
    // try again.
    EXPECT_EQ(unwritable.GetLogList()->GetCount(), 5);
    EXPECT_EQ(unwritable.AddLog(static_cast<WvLogData*>(nullptr)), 0);
}

// A full disk (here a file size limit) cuts the lines short: the part
// written is cut back off, the write reports failure and keeps the list,
// and the next write starts on a line of its own.
TEST(OperationLog, LinesCutShortAreRemovedAndReported)
{
    const TempFolder folder;
    const std::string path = folder.File("ops.log");
    WvLogFile log(path.c_str());
    ASSERT_EQ(log.WriteLog("2012-03-04 05:06:07", 0, 0, 9, 0, "first"), 1);
    const std::string before = ReadText(path);
    for (int i = 0; i < 5; ++i)
        log.AddLog("2012-03-04 05:06:07", 0, 0, i, 0, std::string(40, 'r').c_str());
    // The limit is set in a child process so that it does not bind the test itself. The child
    // works on its own copy of the log object, and the parent's five entries are still there for
    // the write after it.
    const pid_t child = talvtest::ForkChild([&] {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that WriteLog can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Each of the five lines takes 19 + 8 + 41 + 1 = 69 bytes, so 100 more bytes have room for
        // one whole line and 31 bytes of the second. That forces a cut in the middle of a line.
        const rlim_t size = before.size() + 100;
        const rlimit limit {size, size};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0 && log.WriteLog(0, 1) == 0 && log.GetLogList()->GetCount() == 5
            && log.WriteLog("2012-03-04 05:06:07", 0, 0, 8, 0, std::string(200, 'x').c_str()) == 0;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
    // The line that did fit must be gone as well. If it stayed while the list kept its entry, the
    // next write would store that record twice.
    EXPECT_EQ(ReadText(path), before);

    ASSERT_EQ(log.WriteLog(0, 1), 1);
    WvLogFile read(path.c_str());
    read.ReadLog(0);
    std::vector<int> modules;
    for (POSITION pos = read.GetLogList()->GetHeadPosition(); pos != nullptr;)
        modules.push_back(read.GetLogList()->GetNext(pos)->GetModule());
    // Module 9 is the line from before the failure. Modules 0 to 4 follow once each, so the retry
    // neither lost nor repeated a record.
    EXPECT_EQ(modules, (std::vector<int> {9, 0, 1, 2, 3, 4}));
}

// A skip is counted in reads of at most 259 characters, line end included, and not in lines.
// Whoever stores a position in a log has to use the same count, or reading resumes in the wrong
// place.
TEST(OperationLog, SkipsCountReadsOf259Characters)
{
    const TempFolder folder;
    const std::string path = folder.File("ops.log");
    // Makes a valid record of exactly the given length by filling up its text. The part before the
    // text takes 28 characters, so the length must not be smaller than that.
    auto record = [](int module, size_t length) {
        std::string line = "2012-03-04 05:06:07\t0\t0\t" + std::to_string(module) + "\t0\t";
        line += std::string(length - line.size(), 'z');
        return line;
    };
    // Lines of 258 and 259 characters take one and two reads; 600 takes three.
    WriteText(path, record(0, 258) + "\n" + record(1, 259) + "\r\n" + record(2, 600) + "\n" +
                        record(3, 40) + "\n");
    WvLogFile log(path.c_str());
    // A line of 258 characters and its newline just fit one read. The line of 600 has 601 with its
    // newline, read as 259 + 259 + 83.
    EXPECT_EQ(log.GetLogLineInFile(), 1 + 2 + 3 + 1);

    struct Case {
        int skip;
        int result;
        std::vector<int> modules;
    };
    // Skip 3 passes the first line (1 read) and the second (2 reads) and lands on module 2. Skip 6
    // also passes the three reads of the long line, and skip 7 is the end of the file, where the
    // result is 0.
    const Case cases[] = {
        {0, 1, {0, 1, 2, 3}},
        {1, 1, {1, 2, 3}},
        {3, 1, {2, 3}},
        {4, 1, {3}},  // the rest of the long line is no record
        {6, 1, {3}},
        {7, 0, {}},
        {50, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skip);
        // Puts an entry in the list to show that each read replaces the list, even one that finds
        // nothing and returns 0.
        log.AddLog("stale", 0, 0, 0, 0, "dropped by the read");
        EXPECT_EQ(log.ReadLog(c.skip), c.result);
        std::vector<int> modules;
        for (POSITION pos = log.GetLogList()->GetHeadPosition(); pos != nullptr;)
            modules.push_back(log.GetLogList()->GetNext(pos)->GetModule());
        EXPECT_EQ(modules, c.modules);
    }
    EXPECT_EQ(WvLogFile(folder.File("none.log").c_str()).GetLogLineInFile(), 0);
    EXPECT_EQ(WvLogFile(folder.File("none.log").c_str()).ReadLog(0), 0);
}

// A last line without its newline must not be taken as a record, nor counted, until it is
// complete. Otherwise a reader that goes on from its last position would get half a record and
// miss the rest.
TEST(OperationLog, ALineStillBeingWrittenIsReadOnceWhole)
{
    const TempFolder folder;
    const std::string path = folder.File("ops.log");
    WvLogFile log(path.c_str());
    ASSERT_EQ(log.WriteLog("2012-03-04 05:06:07", 1, 1, 1, 1, "one"), 1);
    ASSERT_EQ(log.WriteLog("2012-03-04 05:06:08", 1, 1, 2, 1, "two"), 1);
    // Stops after the module field, with neither code, text nor newline, as if the writer were
    // still at work.
    AppendRaw(path, "2012-03-04 05:06:09\t1\t1\t3");

    EXPECT_EQ(log.GetLogLineInFile(), 2);
    ASSERT_EQ(log.ReadLog(0), 1);
    EXPECT_EQ(log.GetLogList()->GetCount(), 2);
    EXPECT_EQ(log.GetReadLineCount(), 2);
    // Two lines are finished and skipped, and what remains is the unfinished one, so there is
    // nothing to return.
    EXPECT_EQ(log.ReadLog(2), 0);

    // A stream reader leaves it in the stream too.
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    WvLogData data;
    EXPECT_EQ(data.ReadLog(f), 1);
    EXPECT_EQ(data.ReadLog(f), 1);
    EXPECT_EQ(data.ReadLog(f), 0);

    AppendRaw(path, "\t1\tthree\n");
    // Uses the same stream that just returned 0. Module 3 was in the part written first, so
    // finding it here shows that the refused read left the stream at the start of the line.
    EXPECT_EQ(data.ReadLog(f), 1);
    EXPECT_EQ(data.GetModule(), 3);
    EXPECT_EQ(data.GetText(), "three");
    EXPECT_EQ(data.ReadLog(f), 0);
    std::fclose(f);

    ASSERT_EQ(log.ReadLog(log.GetReadLineCount()), 1);
    ASSERT_EQ(log.GetLogList()->GetCount(), 1);
    EXPECT_EQ(log.GetLog(0)->GetText(), "three");
    // The count runs from the start of the file, skipped reads included: 2 skipped and 1 read give
    // 3. It can be passed to the next ReadLog as it is.
    EXPECT_EQ(log.GetReadLineCount(), 3);
}

// Checks the conversion between stamp text and time in both directions, with partial and malformed
// stamps first.
TEST(OperationLog, TimeStamps)
{
    int y, mo, d, h, mi, s;
    // With a date alone the result is 0, but the date fields are filled and the time fields set to
    // -1. A caller can tell a missing time from midnight.
    EXPECT_EQ(WvLogFile::GetTimeFromCsTime("2012-03-04", y, mo, d, h, mi, s), 0);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2012, 3, 4, -1, -1, -1}));
    // Blanks around the stamp and between its parts are accepted, and the fraction of a second is
    // dropped, not rounded.
    EXPECT_EQ(WvLogFile::GetTimeFromCsTime(" 2012-03-04  05:06:07.250 ", y, mo, d, h, mi, s), 1);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2012, 3, 4, 5, 6, 7}));
    // A stamp that cannot be converted gives -1, not the current time or zero.
    EXPECT_EQ(WvLogFile::CsTimeToCTime("2012-03").GetTime(), -1);
    EXPECT_EQ(WvLogFile::CsTimeToCTime("").GetTime(), -1);
    EXPECT_EQ(WvLogData("garbage", 0, 0, 0, 0, "").GetTime().GetTime(), -1);

    // Local time in zones with and without daylight saving, against Python.
    const TempFolder folder;
    for (const char* zone : {"Asia/Seoul", "Europe/Berlin", "UTC"}) {
        // A zone that is not installed is passed over, since the C library would not apply its
        // rules.
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone))
            continue;
        SCOPED_TRACE(zone);
        const talvtest::ScopedZone pinned(zone);
        std::string seen;
        // The struct from strptime leaves open whether daylight saving applies, so mktime decides
        // it from the date. The stamp of July tests this where a zone has summer time.
        ASSERT_EQ(talvtest::RunPythonText(folder, R"(
import sys, time
with open(sys.argv[1], 'w') as out:
    for stamp in sys.argv[2:]:
        t = int(time.mktime(time.strptime(stamp, '%Y-%m-%d %H:%M:%S')))
        out.write('%d %s\n' % (t, time.strftime('%Y-%m-%d %H:%M:%S', time.localtime(t))))
)",
                                      {"2012-03-04 05:06:07", "2012-07-01 12:00:00",
                                       "2030-12-31 23:59:59"},
                                      &seen),
                  0);
        std::string mine;
        for (const char* stamp :
             {"2012-03-04 05:06:07", "2012-07-01 12:00:00", "2030-12-31 23:59:59"}) {
            const CTime t = WvLogFile::CsTimeToCTime(stamp);
            // Adds the seconds and the stamp made from them again, in the layout of the script's
            // output, so one comparison covers both directions.
            mine += std::to_string(t.GetTime()) + " " + WvLogFile::CTimeToCsTime(t).str() + "\n";
        }
        EXPECT_EQ(mine, seen);
    }
}

// A monitor entry is packed into the text field of a normal record as number, time in 14 digits
// and message, separated by ">". SetMon builds this text and GetMon takes it apart.
TEST(OperationLog, MonitorEntries)
{
    const CTime time = At(2012, 3, 4, 5, 6, 7);
    WvLogData data;
    data.SetMon(12, time, "done");
    EXPECT_EQ(data.GetText(), "12>20120304050607>done");
    unsigned id = 0;
    CTime t;
    CString text;
    ASSERT_EQ(data.GetMon(id, t, text), 1);
    EXPECT_EQ(id, 12u);
    EXPECT_EQ(t.GetTime(), time.GetTime());
    EXPECT_EQ(text, "done");

    data.SetMon(4000000000u, time, "large id");
    // The number is written as a signed value, so 4000000000 - 4294967296 = -294967296 appears in
    // the text. GetMon turns it back into the same unsigned number.
    EXPECT_EQ(data.GetText(), "-294967296>20120304050607>large id");
    ASSERT_EQ(data.GetMon(id, t, text), 1);
    EXPECT_EQ(id, 4000000000u);

    // Blanks around each part are removed, and the closing ">" does not become part of the
    // message.
    data.SetText("  7 > 20120304050607 > spaced out > ");
    ASSERT_EQ(data.GetMon(id, t, text), 1);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(t.GetTime(), time.GetTime());
    EXPECT_EQ(text, "spaced out");

    struct Case {
        const char* text;
        unsigned id;  // 99: left untouched
    };
    // The parts are taken from left to right, so how far GetMon got shows in the number. Without a
    // separator or with an empty number it is untouched, while a short time or a missing message
    // fails after it was set.
    for (const Case& c : {Case{"no separator", 99}, Case{">20120304050607>x", 99},
                          Case{"5>2012030405>short", 5}, Case{"6>20120304050607", 6}}) {
        SCOPED_TRACE(c.text);
        data.SetText(c.text);
        id = 99;
        text = "untouched";
        EXPECT_EQ(data.GetMon(id, t, text), 0);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(text, "untouched");
    }
}

// Three processes append to one file while this one reads it in steps. Each record must arrive
// once, whole, and in the order its writer wrote it, however the lines of the writers are mixed.
TEST(OperationLog, ReadingWhileOtherProgramsAppend)
{
    const TempFolder folder;
    const std::string path = folder.File("VEXA_S01_20120304.log");
    constexpr int kWriters = 3;
    constexpr int kCount = 400;
    std::vector<platform::Process> writers(kWriters);
    for (int w = 0; w < kWriters; ++w)
        ASSERT_TRUE(writers[static_cast<size_t>(w)].Start(
            {PARM_OPLOG_WRITER, path, std::to_string(w), std::to_string(kCount)}));

    // As an uploader does: each read starts where the last one ended.
    std::map<int, std::vector<WvLogData>> byWriter;
    WvLogFile reader(path.c_str());
    int skip = 0;
    // Reads from the last position to the end of the finished lines and sorts the records by
    // writer. The machine field carries the writer's number.
    auto drain = [&] {
        reader.ReadLog(skip);
        // The position only moves forward. If it fell back after a read that found nothing, the
        // next one would deliver old records again.
        skip = reader.GetReadLineCount() > skip ? reader.GetReadLineCount() : skip;
        for (POSITION pos = reader.GetLogList()->GetHeadPosition(); pos != nullptr;) {
            const WvLogData* d = reader.GetLogList()->GetNext(pos);
            // Stores a copy of the record, because the next ReadLog replaces the list that d
            // points into.
            byWriter[d->GetMachine()].push_back(*d);
        }
    };
    bool running = true;
    while (running) {
        running = false;
        // The state of the writers is taken before the drain. The pass that finds them all
        // finished therefore still reads what they wrote last.
        for (auto& w : writers)
            running = running || w.IsRunning();
        drain();
    }
    drain();
    for (auto& w : writers)
        EXPECT_EQ(w.ExitCode(), 0u);

    // A damaged line could show up as a further machine number, so the count of keys is checked
    // before the records.
    ASSERT_EQ(byWriter.size(), static_cast<size_t>(kWriters));
    for (int w = 0; w < kWriters; ++w) {
        SCOPED_TRACE(w);
        const auto& got = byWriter[w];
        ASSERT_EQ(got.size(), static_cast<size_t>(kCount));
        for (int i = 0; i < kCount; ++i) {
            const WvLogData& d = got[static_cast<size_t>(i)];
            // The module is the writer's running number. Being equal to i in a list of exactly 400
            // rules out a lost, repeated or swapped record.
            ASSERT_EQ(d.GetModule(), i);
            ASSERT_EQ(d.GetGroup(), 7);
            ASSERT_EQ(d.GetCode(), i % 3);
            ASSERT_EQ(d.GetText(), CString(Escaped(parmtest::OpLogWriterText(w, i))));
            // A stamp that got mixed with another line would not convert and would give -1.
            ASSERT_NE(d.GetTime().GetTime(), -1);
        }
    }
    // The position reached by the many small reads must equal a fresh count of the whole file, so
    // nothing is left unread.
    EXPECT_EQ(skip, reader.GetLogLineInFile());
}

}  // namespace
