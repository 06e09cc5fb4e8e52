// The interface-monitor address and the network-drive record: write-back
// rules, the protected password and the result-code texts.
#include "WvParm/WvDataParmNetDrive.h"
#include "WvParm/WvDataParmServer.h"
#include "TalvTest/TestSupport.h"

#include "ScheduleTestSupport.h"

#include "platform/profile.h"
#include "platform/protect.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;
using schedtest::IniEntry;

// Built with write-defaults on, the record creates the file itself during the read, so the checks
// look at what reached the disk and not only at the getters.
TEST(MonitorServer, AMissingFileGetsTheDefaults)
{
    TempFolder folder;
    const std::string path = folder.File(WvDataParmServer::kFileName);
    WvDataParmServer server(path.c_str(), 1);
    // A file that did not exist still counts as a successful read here. The server plan differs:
    // its read of a missing file returns 0 although it writes the defaults too.
    EXPECT_EQ(server.ReadParameters(), 1);
    // The whole list is compared, so a further key or section in the new file would fail the test
    // just as a wrong value would.
    const std::vector<IniEntry> expected = {{"SERVER_INFO", "ID", "1"},
                                            {"SERVER_INFO", "IP_ADDRESS", "127.0.0.1"},
                                            {"SERVER_INFO", "PORT", "2002"},
                                            {"SERVER_INFO", "SHOW_WINDOW", "0"}};
    EXPECT_EQ(schedtest::ReadIni(folder, path), expected);
    EXPECT_EQ(server.GetPortString(), "2002");
}

// Only the address is written back when the record does not write defaults.
TEST(MonitorServer, APartialFileGainsOnlyTheAddress)
{
    TempFolder folder;
    const std::string path = folder.File("serverinfo.ini");
    // PORT is the only key given, and 3000 is not the default 2002, so a port that came from the
    // defaults would show. The ID, the address and the window flag must come from the record.
    WriteText(path, "[SERVER_INFO]\nPORT=3000\n");
    WvDataParmServer server(path.c_str(), 0);
    EXPECT_EQ(server.ReadParameters(), 1);
    EXPECT_EQ(server.GetID(), 1);
    EXPECT_EQ(server.GetIpAddress(), "127.0.0.1");
    EXPECT_EQ(server.GetPort(), 3000);
    EXPECT_EQ(server.GetPortString(), "3000");
    EXPECT_EQ(server.IsShow(), 0);
    EXPECT_EQ(IniValue(path, "SERVER_INFO", "IP_ADDRESS"), "127.0.0.1");
    // IniValue answers "<missing>" for a key that is not in the file, which keeps it apart from a
    // key that is there with an empty value.
    EXPECT_EQ(IniValue(path, "SERVER_INFO", "ID"), "<missing>");
    EXPECT_EQ(IniValue(path, "SERVER_INFO", "SHOW_WINDOW"), "<missing>");
}

// The values travel from one record to the file, from the file into a second record and from there
// by assignment into a third. A value lost at any step shows in the checks on the last one.
TEST(MonitorServer, EditsAndAssignment)
{
    TempFolder folder;
    const std::string path = folder.File("serverinfo.ini");
    WvDataParmServer server(path.c_str(), 1);
    server.SetID(4);
    server.SetIpAddress("10.20.30.40");
    server.SetPort(65000);
    server.SetShow(1);
    ASSERT_EQ(server.WriteParameters(), 1);

    WvDataParmServer read(path.c_str(), 0);
    ASSERT_EQ(read.ReadParameters(), 1);
    // This record starts without a path, so the path checked below can only come from the
    // assignment.
    WvDataParmServer copy(0);
    copy = read;
    EXPECT_EQ(copy.GetID(), 4);
    EXPECT_EQ(copy.GetIpAddress(), "10.20.30.40");
    EXPECT_EQ(copy.GetPort(), 65000);
    EXPECT_EQ(copy.IsShow(), 1);
    EXPECT_EQ(copy.GetPathname(), path.c_str());

    // The subfolder "missing" is never created, so the file cannot be opened for writing and the
    // failure has to reach the caller as 0.
    WvDataParmServer lost(folder.File("missing/serverinfo.ini").c_str(), 1);
    EXPECT_EQ(lost.WriteParameters(), 0);
}

TEST(NetworkDrive, DefaultsAndAMissingFile)
{
    TempFolder folder;
    const std::string path = folder.File("netdrive.ini");
    WvDataParmNetDrive drive(path.c_str(), 1);
    EXPECT_EQ(drive.ReadParameters(), 1);
    // Each backslash is doubled for C++ only: the file holds \\localhost\talv. ID and PASSWORD are
    // written as keys with empty values.
    const std::vector<IniEntry> expected = {{"MAP_NETWORK_DRIVE", "DRIVE", "Z:"},
                                            {"MAP_NETWORK_DRIVE", "UNC", "\\\\localhost\\talv"},
                                            {"MAP_NETWORK_DRIVE", "ID", ""},
                                            {"MAP_NETWORK_DRIVE", "PASSWORD", ""}};
    EXPECT_EQ(schedtest::ReadIni(folder, path), expected);
    EXPECT_EQ(drive.GetId(), "");
    EXPECT_EQ(drive.GetPw(), "");
    // A file of secrets is its owner's alone.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(NetworkDrive, ThePasswordIsStoredProtected)
{
    TempFolder folder;
    const std::string path = folder.File("netdrive.ini");
    // The text is long and unlike any key or value in the file, so the search for it further down
    // cannot match something else by chance.
    const std::string secret = "ruvomKaplineTorx";
    WriteText(path, "[MAP_NETWORK_DRIVE]\nDRIVE=Y:\nUNC=\\\\files\\share\nID=operator\nPASSWORD=" +
                        secret + "\n");
    WvDataParmNetDrive drive(path.c_str(), 0);
    ASSERT_EQ(drive.ReadParameters(), 1);
    // A plain password of an earlier file is taken as it stands...
    EXPECT_EQ(drive.GetPw(), secret.c_str());
    EXPECT_EQ(drive.GetId(), "operator");
    // ...and protected at the next write.
    ASSERT_EQ(drive.WriteParameters(), 1);
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find(secret), std::string::npos);
    EXPECT_EQ(IniValue(path, "MAP_NETWORK_DRIVE", "ID"), "operator");
    const std::string stored = IniValue(path, "MAP_NETWORK_DRIVE", "PASSWORD");
    // This has to hold before the text is unprotected. The stored form is recognisable as such,
    // which lets a read tell it from a plain password.
    ASSERT_TRUE(platform::IsProtectedText(stored));
    std::string plain;
    ASSERT_TRUE(platform::UnprotectText(stored, &plain));
    // Protection is reversible: the original password comes back, as the record needs the plain
    // text again after a read.
    EXPECT_EQ(plain, secret);

    // A fresh record reads the protected form and hands out the plain password, so callers of
    // GetPw see the same text whichever form the file held.
    WvDataParmNetDrive again(path.c_str(), 0);
    ASSERT_EQ(again.ReadParameters(), 1);
    EXPECT_EQ(again.GetPw(), secret.c_str());
    EXPECT_EQ(again.GetDrive(), "Y:");
    EXPECT_EQ(again.GetNetwork(), "\\\\files\\share");
}

TEST(NetworkDrive, MissingKeysAreWrittenBackAndADamagedPasswordIsNotTaken)
{
    TempFolder folder;
    const std::string path = folder.File("netdrive.ini");
    WriteText(path, "[MAP_NETWORK_DRIVE]\nDRIVE=X:\n");
    WvDataParmNetDrive drive(path.c_str(), 0);
    // Write-defaults is off, yet all three absent keys appear in the file. The monitor record in
    // the same situation adds its address alone.
    EXPECT_EQ(drive.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "MAP_NETWORK_DRIVE", "UNC"), "\\\\localhost\\talv");
    EXPECT_EQ(IniValue(path, "MAP_NETWORK_DRIVE", "ID"), "");
    EXPECT_EQ(IniValue(path, "MAP_NETWORK_DRIVE", "PASSWORD"), "");
    EXPECT_EQ(drive.GetPw(), "");

    // A protected text altered in the file: the record keeps what it held.
    std::string sealed = platform::ProtectText("secret");
    ASSERT_FALSE(sealed.empty());
    // One character is replaced without changing the length. The choice between 'A' and 'B'
    // guarantees a real change: an 'A' becomes 'B', anything else becomes 'A'.
    sealed[sealed.size() - 3] = sealed[sealed.size() - 3] == 'A' ? 'B' : 'A';
    WriteText(path, "[MAP_NETWORK_DRIVE]\nDRIVE=X:\nPASSWORD=" + sealed + "\n");
    WvDataParmNetDrive damaged(path.c_str(), 0);
    // A damaged password does not fail the read. The drive is still taken, and the password stays
    // at the empty text the new record began with, so a caller must not take 1 as proof that a
    // password was loaded.
    EXPECT_EQ(damaged.ReadParameters(), 1);
    EXPECT_EQ(damaged.GetPw(), "");
    EXPECT_EQ(damaged.GetDrive(), "X:");
}

TEST(NetworkDrive, ResultCodeTexts)
{
    // No path is needed, since the message is put together from the code and the two values set
    // here.
    WvDataParmNetDrive drive(0);
    drive.SetDrive("Q:");
    drive.SetNetwork("\\\\host\\share");
    // The last row is a code without a text of its own; it gets the same text as 1201.
    const struct {
        DWORD code;
        const char* text;
    } cases[] = {
        {0, "Connection Added"},
        {5, "Error - Access Denied"},
        {66, "Retry... Bad Device Name"},
        {67, "Error - Bad Network Name"},
        {85, "Shared Already Assigned"},
        {86, "Error - Invalid Password"},
        {170, "Error - Busy"},
        {1200, "Error - Bad Device"},
        {1201, "Error - Unkown Error"},
        {1202, "Error - Device Already Remembered"},
        {1203, "Error - No Network Or Bad Path"},
        {1204, "Error - Bad Provider"},
        {1205, "Error - Cannot Open Profile"},
        {1206, "Error - Bad Profile"},
        {1208, "Error - Extended Error"},
        {1222, "Error - No Network"},
        {1223, "Error - Cancelled"},
        {0xFFFFFFFFu, "Error - Unkown Error"},
    };
    // For code 5 the full message is "Error - Access Denied : [Q:]->[\\host\share]": the text,
    // then the drive and the share it was meant for.
    for (const auto& c : cases)
        EXPECT_EQ(drive.GetErrorMsg(c.code), std::string(c.text) + " : [Q:]->[\\\\host\\share]");
}

}  // namespace
