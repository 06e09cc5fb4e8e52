// The file-transfer server list: file layout read by Python's configparser,
// protected passwords, anonymous entries, legacy plain passwords and the
// list operations.
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmTransfer.h"

#include "TalvTest/KilledWrite.h"
#include "TalvTest/NotRegularFile.h"
#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

struct Server {
    const char* name;
    const char* address;
    int port;
    const char* user;
    const char* password;
    const char* path;
};

void ExpectEntry(const WvParmTransfer* entry, const Server& s)
{
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_strServerName, s.name);
    EXPECT_EQ(entry->m_strIPAddress, s.address);
    EXPECT_EQ(entry->m_iPort, s.port);
    EXPECT_EQ(entry->m_strUserName, s.user);
    EXPECT_EQ(entry->m_strPassword, s.password);
    EXPECT_EQ(entry->m_strPath, s.path);
}

const std::vector<Server> kServers = {
    {"Archive", "10.1.2.3", 21, "talv", "Qx7#pass=word;1", "/incoming"},
    {"Mirror", "ftp.example.org", 2121, "", "", ""},  // anonymous, no folder
    {"Backup", "192.168.0.9", 990, "ops", "pässwört", "//data"},
};

using TransferList = talvtest::IsolatedStore;

TEST_F(TransferList, WritesProtectedPasswordsInTheLayoutOtherReadersSee)
{
    const std::string path = File("transfer.ini");
    WvDataParmTransfer list(path.c_str(), 1);
    for (const Server& s : kServers)
        ASSERT_EQ(list.AddParameter(s.name, s.address, s.port, s.user, s.password, s.path), 1);
    ASSERT_EQ(list.WriteParameters(), 1);

    const std::string text = ReadText(path);
    for (const Server& s : kServers) {
        if (*s.password != '\0') {
            EXPECT_EQ(text.find(s.password), std::string::npos) << s.password;
        }
    }
    EXPECT_EQ(talvtest::FileMode(path), 0600u);

    // Sections, key order and values as another INI reader sees them.
    std::string seen;
    ASSERT_EQ(talvtest::RunPythonText(Folder(), R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[2])
with open(sys.argv[1], 'w') as out:
    for s in c.sections():
        out.write('[%s]\n' % s)
        for k, v in c[s].items():
            out.write('%s=%s\n' % (k, 'PROTECTED' if k == 'PASSWORD' and v.startswith('enc:v1:') else v))
)",
                                  {path}, &seen),
              0);
    EXPECT_EQ(seen, "[TRANSPORT_COMMON]\nLIST_COUNT=3\n"
                    "[SERVER_INFO_0]\nSERVER_NAME=Archive\nIP_ADDRESS=10.1.2.3\nPORT=21\n"
                    "USER_NAME=talv\nPASSWORD=PROTECTED\nPATH=/incoming\nPLAIN_FTP=0\nCA_FILE=\n"
                    "[SERVER_INFO_1]\nSERVER_NAME=Mirror\nIP_ADDRESS=ftp.example.org\nPORT=2121\n"
                    "USER_NAME=\nPASSWORD=\nPATH=\nPLAIN_FTP=0\nCA_FILE=\n"
                    "[SERVER_INFO_2]\nSERVER_NAME=Backup\nIP_ADDRESS=192.168.0.9\nPORT=990\n"
                    "USER_NAME=ops\nPASSWORD=PROTECTED\nPATH=//data\nPLAIN_FTP=0\nCA_FILE=\n");

    WvDataParmTransfer again(path.c_str(), 1);
    ASSERT_EQ(again.ReadParameters(), 1);
    ASSERT_EQ(again.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectEntry(again.GetParameter(i), kServers[static_cast<std::size_t>(i)]);
}

// Empty user names, passwords and folders are values, not the end of the
// list: the entries after them survive a read and the next save.
TEST_F(TransferList, EmptyFieldsInTheMiddleKeepEveryEntry)
{
    const std::string path = File("transfer.ini");
    WriteText(path, "[TRANSPORT_COMMON]\nLIST_COUNT=3\n"
                    "[SERVER_INFO_0]\nSERVER_NAME=A\nIP_ADDRESS=10.0.0.1\nPORT=21\n"
                    "USER_NAME=u\nPASSWORD=p\nPATH=/a\n"
                    "[SERVER_INFO_1]\nSERVER_NAME=B\nIP_ADDRESS=10.0.0.2\nPORT=21\n"
                    "USER_NAME=\nPASSWORD=\nPATH=\nPLAIN_FTP=0\nCA_FILE=\n"
                    "[SERVER_INFO_2]\nSERVER_NAME=C\nIP_ADDRESS=10.0.0.3\nPORT=2100\n"
                    "USER_NAME=w\nPASSWORD=q\nPATH=/c\n");
    WvDataParmTransfer list(path.c_str(), 1);
    ASSERT_EQ(list.ReadParameters(), 1);
    ASSERT_EQ(list.GetCount(), 3);
    ExpectEntry(list.GetParameter(1), {"B", "10.0.0.2", 21, "", "", ""});
    ExpectEntry(list.GetParameter(2), {"C", "10.0.0.3", 2100, "w", "q", "/c"});

    ASSERT_EQ(list.WriteParameters(), 1);
    WvDataParmTransfer again(path.c_str(), 1);
    ASSERT_EQ(again.ReadParameters(), 1);
    EXPECT_EQ(again.GetCount(), 3);
}

// Only an entry that names no server or no address ends the reading.
TEST_F(TransferList, AnEntryWithoutNameOrAddressEndsTheReading)
{
    const char* kSecond[] = {
        "",                                                       // section missing
        "[SERVER_INFO_1]\nSERVER_NAME=\nIP_ADDRESS=10.0.0.2\n",   // empty name
        "[SERVER_INFO_1]\nSERVER_NAME=B\nPORT=21\n",              // no address
    };
    for (const char* second : kSecond) {
        const std::string path = File("transfer.ini");
        WriteText(path, std::string("[TRANSPORT_COMMON]\nLIST_COUNT=3\n"
                                    "[SERVER_INFO_0]\nSERVER_NAME=A\nIP_ADDRESS=10.0.0.1\n") +
                            second +
                            "[SERVER_INFO_2]\nSERVER_NAME=C\nIP_ADDRESS=10.0.0.3\n");
        WvDataParmTransfer list(path.c_str(), 0);
        EXPECT_EQ(list.ReadParameters(), 0) << second;
        ASSERT_EQ(list.GetCount(), 1) << second;
        // A missing port reads as the FTP port.
        ExpectEntry(list.GetParameter(0), {"A", "10.0.0.1", 21, "", "", ""});
        EXPECT_NE(WvUtil_GetLastError().Find("entry 1"), -1);
    }
}

TEST_F(TransferList, AMissingFileGetsAnEmptyListAndNoServerIsMadeUp)
{
    const std::string path = File("transfer.ini");
    WvDataParmTransfer first(path.c_str(), 1);
    ASSERT_EQ(first.ReadParameters(), 1);
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(ReadText(path), "[TRANSPORT_COMMON]\nLIST_COUNT=0\n");
    EXPECT_EQ(talvtest::FileMode(path), 0600u);

    WvDataParmTransfer second(path.c_str(), 1);
    second.AddParameter("held", "1.2.3.4", 21, "", "", "");
    ASSERT_EQ(second.ReadParameters(), 1);
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_EQ(ReadText(path), "[TRANSPORT_COMMON]\nLIST_COUNT=0\n");
}

TEST_F(TransferList, APlainPasswordOfAnOlderFileIsReadAndProtectedAtTheNextWrite)
{
    const std::string path = File("transfer.ini");
    WriteText(path, "[TRANSPORT_COMMON]\nLIST_COUNT=1\n"
                    "[SERVER_INFO_0]\nSERVER_NAME=Old\nIP_ADDRESS=10.0.0.1\nPORT=21\n"
                    "USER_NAME=u\nPASSWORD=plainOldSecret\nPATH=/\n");
    WvDataParmTransfer list(path.c_str(), 1);
    ASSERT_EQ(list.ReadParameters(), 1);
    ExpectEntry(list.GetParameter(0), {"Old", "10.0.0.1", 21, "u", "plainOldSecret", "/"});

    ASSERT_EQ(list.WriteParameters(), 1);
    EXPECT_EQ(ReadText(path).find("plainOldSecret"), std::string::npos);
    WvDataParmTransfer again(path.c_str(), 1);
    ASSERT_EQ(again.ReadParameters(), 1);
    EXPECT_EQ(again.GetParameter(0)->m_strPassword, "plainOldSecret");
}

// A read that writes back the keys an older file lacks protects its plain
// password in that same write; a read that writes nothing leaves the file.
TEST_F(TransferList, AReadThatAddsKeysNeverWritesAPlainPassword)
{
    const std::string path = File("transfer.ini");
    const std::string legacy = "[TRANSPORT_COMMON]\nLIST_COUNT=1\n"
                               "[SERVER_INFO_0]\nSERVER_NAME=Old\nIP_ADDRESS=10.0.0.1\nPORT=21\n"
                               "USER_NAME=u\nPASSWORD=plainOldSecret\nPATH=/\n";
    WriteText(path, legacy);
    WvDataParmTransfer readOnly(path.c_str(), 0);
    ASSERT_EQ(readOnly.ReadParameters(), 1);
    EXPECT_EQ(ReadText(path), legacy);

    WvDataParmTransfer list(path.c_str(), 1);
    ASSERT_EQ(list.ReadParameters(), 1);
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("plainOldSecret"), std::string::npos) << text;
    EXPECT_NE(text.find("PLAIN_FTP=0"), std::string::npos) << text;
    EXPECT_NE(text.find("CA_FILE="), std::string::npos) << text;
    WvDataParmTransfer again(path.c_str(), 0);
    ASSERT_EQ(again.ReadParameters(), 1);
    ExpectEntry(again.GetParameter(0), {"Old", "10.0.0.1", 21, "u", "plainOldSecret", "/"});
}

// A record write killed half-way leaves its temporary beside the file; the
// next write of the record removes it, however young.
TEST_F(TransferList, TheTemporaryOfAKilledWriteGoesWithTheNextWrite)
{
    const std::string path = File("transfer.ini");
    WvDataParmTransfer list(path.c_str(), 1);
    ASSERT_EQ(list.AddParameter("Archive", "10.1.2.3", 21, "talv", "pw", "/in"), 1);
    ASSERT_EQ(list.WriteParameters(), 1);
    EXPECT_TRUE(talvtest::KillWriteMidway(path, "[TRANSPORT_COMMON]\nLIST_"));
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Folder().Path()))
            count += entry.path().filename().string().starts_with(".transfer.ini.") ? 1 : 0;
        return count;
    };
    ASSERT_EQ(temporaries(), 1);
    ASSERT_EQ(list.WriteParameters(), 1);
    EXPECT_EQ(temporaries(), 0);
    WvDataParmTransfer again(path.c_str(), 0);
    ASSERT_EQ(again.ReadParameters(), 1);
    EXPECT_EQ(again.GetCount(), 1);
}

// Record writes killed at random moments, twenty times: whatever each left
// (a temporary, aged two days here, or nothing) is gone after the next
// whole write, and the record reads back whole.
TEST_F(TransferList, KilledWritesAtRandomMomentsLeaveNothingAfterTheNext)
{
    const std::string path = File("transfer.ini");
    const auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Folder().Path()))
            if (entry.path().filename().string().starts_with(".transfer.ini."))
                found.push_back(entry.path().string());
        return found;
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = talvtest::ForkChild([&] {
            for (int n = 0;; ++n) {
                WvDataParmTransfer list(path.c_str(), 1);
                list.AddParameter("Archive", "10.1.2.3", 21, "talv", ("pw" + std::to_string(n)).c_str(), "/in");
                if (list.WriteParameters() != 1)
                    return false;
            }
        });
        usleep(static_cast<useconds_t>(2000 + (round * 7919) % 30000));
        kill(child, SIGKILL);
        EXPECT_EQ(talvtest::WaitChild(child), -1);
        const timespec twoDaysAgo[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
        for (const std::string& left : temporaries())
            utimensat(AT_FDCWD, left.c_str(), twoDaysAgo, 0);
        WvDataParmTransfer list(path.c_str(), 1);
        ASSERT_EQ(list.AddParameter("Archive", "10.1.2.3", 21, "talv", "pw", "/in"), 1);
        ASSERT_EQ(list.WriteParameters(), 1) << WvUtil_GetLastError().GetString();
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        WvDataParmTransfer again(path.c_str(), 0);
        ASSERT_EQ(again.ReadParameters(), 1);
        EXPECT_EQ(again.GetCount(), 1);
        std::filesystem::remove(path);
    }
}

// The wait status of the record writer run for count rounds under strace,
// which writes the calls it makes of `calls` into trace, or kills it at
// the killAt-th call of the one call it is given.
int RunRecordWriter(const std::string& folder, int count, const std::string& calls, const std::string& trace,
                    int killAt = 0)
{
    std::vector<std::string> argv = {"strace", "-o", trace, "-e", "trace=" + calls};
    if (killAt > 0)
        argv.insert(argv.end(), {"-e", "inject=" + calls + ":signal=SIGKILL:when=" + std::to_string(killAt)});
    argv.insert(argv.end(), {PARM_RECORD_WRITER, folder, std::to_string(count)});
    int status = -1;
    waitpid(talvtest::StartProgram(std::move(argv)), &status, 0);
    return status;
}

// The names of the calls strace wrote into trace, in order.
std::vector<std::string> CallNames(const std::string& trace)
{
    std::vector<std::string> names;
    std::istringstream lines(ReadText(trace));
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t open = line.find('('); open != std::string::npos && !line.starts_with("+++"))
            names.push_back(line.substr(0, open));
    return names;
}

// Record writes killed at a random call of the kernel, drawn anew each
// round among the calls of three writes of each record, twenty times: the
// next whole write of each record leaves no temporary of its name, and
// each record reads back whole.
TEST_F(TransferList, AWriteKilledAtARandomCallLeavesNothingAfterTheNext)
{
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing";
    const std::string work = File("work");
    std::filesystem::create_directory(work);
    const std::string transfer = work + "/transfer.ini", areas = work + "/areas.ini";
    const std::string calls = "openat,fcntl,write,fsync,fchmod,getrandom,link,linkat,rename,renameat,renameat2,"
                              "unlink,unlinkat,close";
    // The whole write after each killed one; the records are read back.
    const auto writeWhole = [&] {
        WvDataParmTransfer list(transfer.c_str(), 1);
        ASSERT_EQ(list.AddParameter("Archive", "10.1.2.3", 21, "talv", "pw", "/in"), 1);
        ASSERT_EQ(list.WriteParameters(), 1) << WvUtil_GetLastError().GetString();
        WvDataParmDP record(areas.c_str(), 1);
        record.ClearList();
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(record.AddParameter("Whole", i, 7, i, 8, i + 1), 1);
        ASSERT_EQ(record.WriteParameters(), 1) << WvUtil_GetLastError().GetString();

        WvDataParmTransfer listBack(transfer.c_str(), 0);
        ASSERT_EQ(listBack.ReadParameters(), 1);
        ASSERT_EQ(listBack.GetCount(), 1);
        EXPECT_EQ(listBack.GetParameter(0)->m_strPassword, "pw");
        WvDataParmDP back(areas.c_str(), 0);
        ASSERT_EQ(back.ReadParameters(), 1);
        ASSERT_EQ(back.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back.GetParameter(i)->m_strName, "Whole");
    };
    // The calls of starting up, and those of three rounds of writes after
    // it, from where each round starts: both records there, whole.
    writeWhole();
    const std::string trace = File("calls.txt");
    ASSERT_EQ(RunRecordWriter(work, 0, calls, trace), 0);
    const std::size_t start = CallNames(trace).size();
    ASSERT_EQ(RunRecordWriter(work, 3, calls, trace), 0);
    const std::vector<std::string> names = CallNames(trace);
    ASSERT_GT(names.size(), start + 20);
    const auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(work)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".transfer.ini.") || name.starts_with(".areas.ini."))
                found.push_back(name);
        }
        return found;
    };
    std::random_device device;
    std::mt19937 random(device());
    int killed = 0, leftSome = 0;
    for (int round = 0; round < 20; ++round) {
        // The call, and which of the calls of its kind it is.
        const std::size_t at = std::uniform_int_distribution<std::size_t>(start, names.size() - 1)(random);
        const int nth = static_cast<int>(std::count(names.begin(), names.begin() + static_cast<long>(at) + 1, names[at]));
        SCOPED_TRACE("round " + std::to_string(round) + ", killed at " + names[at] + " " + std::to_string(nth));
        const int status = RunRecordWriter(work, 3, names[at], "/dev/null", nth);
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        leftSome += temporaries().empty() ? 0 : 1;
        writeWhole();
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
    // Every run was killed, and some while a temporary stood.
    EXPECT_EQ(killed, 20);
    EXPECT_GT(leftSome, 0);
}

// A record written onto a FIFO, a socket or a device node is refused with
// the reason; the special file stays what it was.
TEST_F(TransferList, ARecordIsNeverWrittenOntoASpecialFile)
{
    const std::string fifo = File("fifo.ini"), device = File("device.ini");
    ASSERT_TRUE(talvtest::MakeNotRegularFile("fifo", fifo));
    const bool hasDevice = talvtest::MakeNotRegularFile("device", device);
    for (const std::string& path : {fifo, device}) {
        SCOPED_TRACE(path);
        if (path == device && !hasDevice) {
            std::printf("[ SKIPPED  ] a device node cannot be made here\n");
            continue;
        }
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        WvDataParmTransfer list(path.c_str(), 1);
        ASSERT_EQ(list.AddParameter("Archive", "10.1.2.3", 21, "talv", "pw", "/in"), 1);
        EXPECT_EQ(list.WriteParameters(), 0);
        EXPECT_EQ(std::string(WvUtil_GetLastError().GetString()), path + " is not a regular file");
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }
}

// A password sealed under another installation's key does not open: the
// failure is reported, and every entry is still there.
TEST_F(TransferList, APasswordThatDoesNotOpenIsReportedAndNoEntryIsLost)
{
    const std::string path = File("transfer.ini");
    {
        WvDataParmTransfer list(path.c_str(), 1);
        for (const Server& s : kServers)
            list.AddParameter(s.name, s.address, s.port, s.user, s.password, s.path);
        ASSERT_EQ(list.WriteParameters(), 1);
    }
    UseKey("other.key");
    WvDataParmTransfer list(path.c_str(), 1);
    EXPECT_EQ(list.ReadParameters(), 0);
    EXPECT_NE(WvUtil_GetLastError().Find("cannot be unprotected"), -1);
    ASSERT_EQ(list.GetCount(), 3);
    ExpectEntry(list.GetParameter(0), {"Archive", "10.1.2.3", 21, "talv", "", "/incoming"});
    ExpectEntry(list.GetParameter(2), {"Backup", "192.168.0.9", 990, "ops", "", "//data"});
}

// Without a key nothing is written: neither the password in clear nor a
// half-written list.
TEST_F(TransferList, NothingIsWrittenWhenPasswordsCannotBeProtected)
{
    const std::string path = File("transfer.ini");
    WriteText(path, "[TRANSPORT_COMMON]\nLIST_COUNT=0\n");
    WriteText(File("notafolder"), "");
    UseKey("notafolder/protect.key");
    WvDataParmTransfer list(path.c_str(), 1);
    list.AddParameter("A", "10.0.0.1", 21, "u", "mustNotLeak", "/");
    EXPECT_EQ(list.WriteParameters(), 0);
    EXPECT_EQ(ReadText(path), "[TRANSPORT_COMMON]\nLIST_COUNT=0\n");
}

TEST_F(TransferList, ListOperationsKeepTheFileConsistent)
{
    const std::string path = File("transfer.ini");
    WvDataParmTransfer list(path.c_str(), 1);
    ASSERT_EQ(list.AddParameter("A", "10.0.0.1", 21, "", "", ""), 1);
    EXPECT_EQ(list.InsertParameter(1, "B", "10.0.0.2", 21, "", "", ""), 0);
    EXPECT_EQ(list.SetParameter(1, "B", "10.0.0.2", 21, "", "", ""), 0);
    EXPECT_EQ(list.DeleteParameter(-1), 0);
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_EQ(list.InsertParameter(0, "Z", "10.0.0.9", 2021, "z", "zz", "/z"), 1);
    ASSERT_EQ(list.AddParameter("C", "10.0.0.3", 21, "", "", ""), 1);
    ExpectEntry(list.GetParameter(0), {"Z", "10.0.0.9", 2021, "z", "zz", "/z"});
    ASSERT_EQ(list.WriteParameters(), 1);

    // Shrunk to one entry: the stale sections stay but are not read.
    ASSERT_EQ(list.DeleteParameter(2), 1);
    ASSERT_EQ(list.DeleteParameter(1), 1);
    ASSERT_EQ(list.WriteParameters(), 1);
    EXPECT_NE(ReadText(path).find("[SERVER_INFO_2]"), std::string::npos);
    WvDataParmTransfer again(path.c_str(), 1);
    ASSERT_EQ(again.ReadParameters(), 1);
    ASSERT_EQ(again.GetCount(), 1);
    ExpectEntry(again.GetParameter(0), {"Z", "10.0.0.9", 2021, "z", "zz", "/z"});

    // Copies own their entries.
    WvDataParmTransfer copy(path.c_str(), 1);
    copy = again;
    again.SetParameter(0, "changed", "1.1.1.1", 1, "", "", "");
    ExpectEntry(copy.GetParameter(0), {"Z", "10.0.0.9", 2021, "z", "zz", "/z"});

    WvParmTransfer target;
    EXPECT_EQ(target.m_iPort, WvParmTransfer::kDefaultPort);
    EXPECT_EQ(again.CopyParameter(copy.GetParameter(0), &target), 1);
    ExpectEntry(&target, {"Z", "10.0.0.9", 2021, "z", "zz", "/z"});
    EXPECT_EQ(again.CopyParameter("n", "a", 5, "u", "p", "f", &target), 1);
    ExpectEntry(&target, {"n", "a", 5, "u", "p", "f"});
    EXPECT_EQ(again.CopyParameter(nullptr, &target), 0);
}

}  // namespace
