// The transport server list: the 1044-byte record checked field by field by
// Python's struct module, protected passwords, damaged entries and the
// length limits of the fixed fields.
#include "WvParm/WvDataParmTransport.h"

#include "TalvTest/TestSupport.h"

#include "platform/profile.h"
#include "platform/protect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using talvtest::ReadText;
using talvtest::IniValue;
using talvtest::WriteText;

using TransportList = talvtest::IsolatedStore;

CString PlainPassword(const WvParmTransport& entry)
{
    CString password;
    EXPECT_EQ(WvDataParmTransport::GetPassword(entry, password), 1);
    return password;
}

// The longest password whose protected text fits the 259 characters of its
// field.
int LongestPassword()
{
    int n = 0;
    while (platform::ProtectedTextLength(static_cast<std::size_t>(n) + 1) <
           WvParmTransport::kTextSize)
        ++n;
    return n;
}

TEST_F(TransportList, EntriesAreFixedRecordsOtherToolsDecode)
{
    const std::string path = File("transport.ini");
    const std::string longName(300, 'N');
    WvDataParmTransport list(path.c_str(), 1);
    ASSERT_EQ(list.AddParameter(longName.c_str(), "10.20.30.40", 2222, "operator", "tr4nsp0rt!"),
              1);
    ASSERT_EQ(list.AddParameter("Second", "host.example", -5, "", ""), 1);
    ASSERT_EQ(list.WriteParameters(), 1);

    EXPECT_EQ(talvtest::FileMode(path), 0600u);
    EXPECT_EQ(ReadText(path).find("[FILE_INFO]"), 0u);
    EXPECT_EQ(IniValue(path, "TRANSPORT_COMMON", "LIST_COUNT"), "2");
    EXPECT_EQ(IniValue(path, "SERVER_INFO", "SERVER_0").size(), 2090u);
    EXPECT_EQ(IniValue(path, "SERVER_INFO", "SERVER_1").size(), 2090u);

    // Decoded independently: hex digits, the checksum byte, and the fields
    // at their offsets with the port little-endian.
    std::string seen;
    ASSERT_EQ(talvtest::RunPythonText(Folder(), R"(
import configparser, struct, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[2])
with open(sys.argv[1], 'w') as out:
    for i in range(int(c['TRANSPORT_COMMON']['LIST_COUNT'])):
        raw = bytes.fromhex(c['SERVER_INFO']['SERVER_%d' % i])
        data, check = raw[:-1], raw[-1]
        name, addr, port, user, pwd = struct.unpack('<260s260si260s260s', data)
        fields = [name, addr, user, pwd]
        tails_zero = all(not any(f[f.index(b'\0'):]) for f in fields)
        out.write('%d %d %s %d %s %d %s %s %s\n' % (
            len(data), check == sum(data) % 256, name.rstrip(b'\0').decode(),
            len(name.rstrip(b'\0')), addr.rstrip(b'\0').decode(), port,
            user.rstrip(b'\0').decode(), pwd.rstrip(b'\0').decode()[:7] or '-', tails_zero))
)",
                                  {path}, &seen),
              0);
    EXPECT_EQ(seen, "1044 1 " + std::string(259, 'N') +
                        " 259 10.20.30.40 2222 operator enc:v1: True\n"
                        "1044 1 Second 6 host.example -5  - True\n");
    EXPECT_EQ(ReadText(path).find("tr4nsp0rt!"), std::string::npos);

    WvDataParmTransport again(path.c_str(), 1);
    ASSERT_EQ(again.ReadParameters(), 1);
    ASSERT_EQ(again.GetCount(), 2);
    const WvParmTransport* first = again.GetParameter(0);
    EXPECT_EQ(std::string(first->szServerName), std::string(259, 'N'));
    EXPECT_EQ(first->nPort, 2222);
    EXPECT_EQ(PlainPassword(*first), "tr4nsp0rt!");
    EXPECT_EQ(PlainPassword(*again.GetParameter(1)), "");
}

TEST_F(TransportList, AListWithoutEntriesReadsEmptyAndIsNotWritten)
{
    const std::string path = File("transport.ini");
    const std::string text = "[FILE_INFO]\nTITLE=T\nVERSION=1.0\nVERSION_TIME=2020-01-02 03:04:05\n"
                             "AUTHOR=TALV\nDESCRIPTION=TALV\n[TRANSPORT_COMMON]\nLIST_COUNT=0\n";
    WriteText(path, text);
    WvDataParmTransport list(path.c_str(), 1);
    list.AddParameter("held", "1.2.3.4", 1, "", "");
    ASSERT_EQ(list.ReadParameters(), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(ReadText(path), text);
}

// A damaged or missing record ends the reading; the entries before it stay.
TEST_F(TransportList, AnEntryThatIsMissingOrDamagedEndsTheReading)
{
    const std::string path = File("transport.ini");
    {
        WvDataParmTransport list(path.c_str(), 1);
        for (const char* name : {"A", "B", "C"})
            list.AddParameter(name, "10.0.0.1", 1, "", "");
        ASSERT_EQ(list.WriteParameters(), 1);
    }
    std::string damaged = IniValue(path, "SERVER_INFO", "SERVER_1");
    damaged[10] = damaged[10] == '0' ? '1' : '0';  // checksum no longer matches
    const std::string cases[] = {damaged, damaged.substr(2)};
    for (const std::string& value : cases) {
        ASSERT_TRUE(WritePrivateProfileString("SERVER_INFO", "SERVER_1", value.c_str(),
                                              path.c_str()));
        WvDataParmTransport list(path.c_str(), 1);
        EXPECT_EQ(list.ReadParameters(), 0);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_STREQ(list.GetParameter(0)->szServerName, "A");
    }
    ASSERT_TRUE(WritePrivateProfileString("SERVER_INFO", "SERVER_1", nullptr, path.c_str()));
    WvDataParmTransport list(path.c_str(), 1);
    EXPECT_EQ(list.ReadParameters(), 0);
    EXPECT_EQ(list.GetCount(), 1);
}

// Records of an older file may hold the password in plain text, and texts
// that fill their field without a zero.
TEST_F(TransportList, OlderRecordsAreReadSafelyAndProtectedAtTheNextWrite)
{
    const std::string path = File("transport.ini");
    uint8_t bytes[WvParmTransport::kSize] = {};
    std::memset(bytes, 'X', 260);  // a name without its terminating zero
    std::memcpy(bytes + 260, "10.0.0.7", 8);
    bytes[520] = 0x39;  // port 12345, little-endian
    bytes[521] = 0x30;
    std::memcpy(bytes + 784, "legacyPlain", 11);
    WriteText(path, "[TRANSPORT_COMMON]\nLIST_COUNT=1\n");
    ASSERT_TRUE(WritePrivateProfileStruct("SERVER_INFO", "SERVER_0", bytes, sizeof bytes,
                                          path.c_str()));

    // A read without write-back leaves the file alone; one with it puts the
    // header back and protects the password in the same write.
    WvDataParmTransport readOnly(path.c_str(), 0);
    const std::string before = ReadText(path);
    ASSERT_EQ(readOnly.ReadParameters(), 1);
    EXPECT_EQ(ReadText(path), before);
    WvDataParmTransport list(path.c_str(), 1);
    ASSERT_EQ(list.ReadParameters(), 1);
    EXPECT_EQ(ReadText(path).find("6C6567616379506C61696E"), std::string::npos);  // "legacyPlain"
    EXPECT_NE(IniValue(path, "FILE_INFO", "TITLE"), "");
    const WvParmTransport* entry = list.GetParameter(0);
    EXPECT_EQ(std::string(entry->szServerName), std::string(259, 'X'));
    EXPECT_EQ(entry->nPort, 12345);
    EXPECT_EQ(PlainPassword(*entry), "legacyPlain");

    ASSERT_EQ(list.WriteParameters(), 1);
    WvDataParmTransport again(path.c_str(), 1);
    ASSERT_EQ(again.ReadParameters(), 1);
    EXPECT_TRUE(platform::IsProtectedText(again.GetParameter(0)->szPassword));
    EXPECT_EQ(PlainPassword(*again.GetParameter(0)), "legacyPlain");
}

// A password is never cut: one whose protected text would not fit its field
// is refused, and a plain one of an older file that cannot be protected
// stops the write before anything is written.
TEST_F(TransportList, APasswordThatDoesNotFitItsFieldIsRefused)
{
    const std::string path = File("transport.ini");
    const int longest = LongestPassword();
    ASSERT_GT(longest, 100);
    WvDataParmTransport list(path.c_str(), 1);
    const std::string fits(static_cast<std::size_t>(longest), 'p');
    ASSERT_EQ(list.AddParameter("A", "h", 1, "u", fits.c_str()), 1);
    EXPECT_EQ(PlainPassword(*list.GetParameter(0)), fits.c_str());
    const std::string tooLong = fits + "p";
    EXPECT_EQ(list.AddParameter("B", "h", 1, "u", tooLong.c_str()), 0);
    EXPECT_EQ(list.InsertParameter(0, "B", "h", 1, "u", tooLong.c_str()), 0);
    EXPECT_EQ(list.SetParameter(0, "B", "h", 1, "u", tooLong.c_str()), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetParameter(0)->szServerName, "A");

    WvParmTransport old = WvDataParmTransport::ParameterTransport("Old", "h", 1, "u", "");
    std::memset(old.szPassword, 'q', 200);  // plain, too long to protect in place
    ASSERT_EQ(list.AddParameter(old), 1);
    EXPECT_EQ(list.WriteParameters(), 0);
    EXPECT_FALSE(talvtest::Exists(path));
}

}  // namespace
