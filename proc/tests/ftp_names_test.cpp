// The name check that stands between a server's listing (or a caller) and a
// local path, and the listing reader on the forms servers really send.
#include "FtpNames.h"

#include <gtest/gtest.h>

namespace {

using wvproc::FtpListEntry;
using wvproc::IsPlainName;
using wvproc::ParseFtpListing;

// Dots are refused only when they are the whole name, "." or "..": "x..y" and "..x" pass, as do a
// leading dot, spaces and letters outside ASCII.
TEST(FtpNames, OnlyASingleComponentIsAPlainName)
{
    for (const char* name : {"COMS_L2A_20110401.he5", "a b.bin", ".hidden", "x..y", "..x", "émission"})
        EXPECT_TRUE(IsPlainName(name)) << name;
    // Both slashes count as separators on any platform, and a colon is refused because "C:x" names
    // a drive. Control characters, among them tab and 0x7f, fail as well.
    for (const char* name : {"", ".", "..", "../x", "a/b", "/etc", "..\\x", "C:x", "a\nb", "a\rb", "tab\t",
                             "del\x7f"})
        EXPECT_FALSE(IsPlainName(name)) << name;
}

TEST(FtpNames, ListingsOfUnixAndDosServers)
{
    // Mixes what a reader must cope with: CRLF and bare LF, a time or a year in the date, a "+"
    // after the permissions, and DOS lines. A link loses its " -> target" part; the name "two
    // spaces" loses the padding before it but keeps both inner spaces.
    const std::string listing =
        "total 12\r\n"
        "-rw-r--r--    1 1001     1001       204817 Dec 14 21:46 a.bin\r\n"
        "drwxr-xr-x    2 ftp      ftp          4096 Jan 01  2024 sub dir\r\n"
        "lrwxrwxrwx    1 ftp      ftp             5 Jan 01 00:00 link -> a.bin\r\n"
        "-rw-r--r--+   1 ftp      ftp             5 Jan 01 00:00   two  spaces\n"
        "12-31-20  10:00AM       <DIR>          Old Data\r\n"
        "01-02-21  03:04PM                 1234 report.txt\r\n"
        "\r\n"
        "garbage line\r\n";
    std::vector<std::string> unreadable;
    const std::vector<FtpListEntry> entries = ParseFtpListing(listing, &unreadable);
    std::vector<std::pair<std::string, bool>> seen;
    for (const FtpListEntry& e : entries)
        seen.emplace_back(e.name, e.folder);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"a.bin", false},
                                                                {"sub dir", true},
                                                                {"link", false},
                                                                {"two  spaces", false},
                                                                {"Old Data", true},
                                                                {"report.txt", false}}));
    // The "total" line and the blank one are passed over without a report; only a line that fits
    // no form is handed back.
    EXPECT_EQ(unreadable, (std::vector<std::string>{"garbage line"}));
}

}  // namespace
