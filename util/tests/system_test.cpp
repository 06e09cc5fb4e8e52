// System folders from the registry, error texts and small conversions.
#include "WvUtil/WvImager.h"
#include "WvUtil/WvUtil.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace {

TEST(Ip2Ipdec, AgreesWithInetAton)
{
    const char* addresses[] = {"192.168.0.1", "0.0.0.0",     "255.255.255.255", "10.0.0.1",
                               "127.0.0.1",   "1.2.3.4",     "172.16.254.3",    "8.8.4.4",
                               "100.64.0.10", "224.0.0.251", "203.0.113.77"};
    for (const char* a : addresses) {
        struct in_addr in;
        ASSERT_EQ(::inet_aton(a, &in), 1) << a;
        EXPECT_EQ(WvUtil::Ip2Ipdec(a), ntohl(in.s_addr)) << a;
    }
    EXPECT_EQ(WvUtil::Ip2Ipdec("192.168.0.1"), 0xC0A80001u);
}

TEST(Ip2Ipdec, ShortOrEmptyTextGivesZero)
{
    EXPECT_EQ(WvUtil::Ip2Ipdec("1.2.3"), 0u);
    EXPECT_EQ(WvUtil::Ip2Ipdec(""), 0u);
    EXPECT_EQ(WvUtil::Ip2Ipdec("1.2.3.4.5"), 0x01020304u);  // further fields ignored
}

// "st", "nd" and "rd" for 1 to 3 alone: every other value takes "th".
TEST(Ordinals, FirstThreeThenTh)
{
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "0th"},     {1, "1st"},     {2, "2nd"},   {3, "3rd"},     {4, "4th"},
                 {11, "11th"},   {12, "12th"},   {13, "13th"}, {21, "21th"},   {22, "22th"},
                 {23, "23th"},   {101, "101th"}, {-1, "-1th"}, {1002, "1002th"}};
    for (const auto& c : cases)
        EXPECT_STREQ(WvUtil::GetThString(c.n), c.text) << c.n;
}

TEST(Wavelengths, BandsOfTheImager)
{
    // The imager's published band centres, in nm.
    const float nm[] = {412, 443, 490, 555, 660, 680, 745, 865};
    ASSERT_EQ(WvImager::kBandCount, static_cast<int>(std::size(nm)));
    for (int band = 0; band < WvImager::kBandCount; ++band) {
        EXPECT_EQ(WvImager::kBandCentre[band], nm[band]) << band;
        EXPECT_EQ(WvUtil::GetWavelength(band), nm[band]) << band;
    }
    EXPECT_EQ(WvUtil::GetWavelength(WvImager::kBandCount), -999.0f);
    EXPECT_EQ(WvUtil::GetWavelength(-1), -999.0f);
}

TEST(BitFlags, SingleBitsTable)
{
    const struct {
        int32_t flags;
        int bit;
        int32_t value;
    } cases[] = {{16, 4, 16},  {16, 3, 0},  {1, 0, 1}, {-1, 31, INT32_MIN},
                 {16, 32, 0},  {16, -1, 0}, {0, 0, 0}, {0x40000000, 30, 0x40000000}};
    for (const auto& c : cases)
        EXPECT_EQ(WvUtil::IsBitFlag(c.flags, c.bit), c.value) << c.flags << " bit " << c.bit;

    int32_t flags = 0;
    EXPECT_EQ(WvUtil::SetBitFlag(&flags, 31, 1), 1);
    EXPECT_EQ(WvUtil::SetBitFlag(&flags, 0, 1), 1);
    EXPECT_EQ(WvUtil::SetBitFlag(&flags, 3, 1), 1);
    EXPECT_STREQ(WvUtil::GetBitFlag(flags), "0,3,31");
    EXPECT_EQ(WvUtil::SetBitFlag(&flags, 3, 0), 1);
    EXPECT_STREQ(WvUtil::GetBitFlag(flags), "0,31");
    EXPECT_EQ(WvUtil::SetBitFlag(&flags, 32, 1), 0);
    EXPECT_EQ(WvUtil::SetBitFlag(nullptr, 1, 1), 0);
    EXPECT_STREQ(WvUtil::GetBitFlag(0), "");
}

TEST(BitFlags, ListsStopAtTheFirstBadBit)
{
    int32_t flags = 0;
    CArray<int> bits;
    bits.Add(1);
    bits.Add(40);
    bits.Add(2);
    EXPECT_EQ(WvUtil::SetBitFlag(&flags, bits, 1), 0);
    EXPECT_EQ(flags, 2);

    CArray<int> out;
    out.Add(99);
    EXPECT_EQ(WvUtil::GetBitFlag(static_cast<int32_t>(0x80000005u), out), 3);
    ASSERT_EQ(out.GetSize(), 4);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(out[3], 31);
}

TEST(ErrorTexts, SystemTextsWithoutLineEnds)
{
    EXPECT_STREQ(WvUtil::GetLastError(ENOENT), std::strerror(ENOENT));
    EXPECT_STREQ(WvUtil::WSAGetLastError(ECONNREFUSED), std::strerror(ECONNREFUSED));
    const CString unknown = WvUtil::GetLastError(123456);
    EXPECT_FALSE(unknown.IsEmpty());
    EXPECT_EQ(unknown.Find('\n'), -1);
}

TEST(SystemFolders, ReadFromTheMachineKey)
{
    talvtest::SetTALVValue("TALV_CONF_PATH", "/srv/talv/conf");
    talvtest::SetTALVValue("TALV_CONF_PATH_INTER", "/srv/talv/inter");
    talvtest::SetTALVValue("TALV_WORK_LOG_PATH", nullptr);
    talvtest::SetTALVValue("TALV_MON_LOG_PATH", "/srv/talv/monlog");

    CString path = "default";
    EXPECT_EQ(WvUtil::ReadTALVConfigPath(path), 1);
    EXPECT_STREQ(path, "/srv/talv/conf");
    EXPECT_EQ(WvUtil::ReadTALVInterConfigPath(path), 1);
    EXPECT_STREQ(path, "/srv/talv/inter");
    EXPECT_EQ(WvUtil::ReadTALVLogPath(path), 1);
    EXPECT_STREQ(path, "/srv/talv/monlog");

    talvtest::SetTALVValue("TALV_WORK_LOG_PATH", "/srv/talv/worklog");
    EXPECT_EQ(WvUtil::ReadTALVLogPath(path), 1);
    EXPECT_STREQ(path, "/srv/talv/worklog");

    path = "kept";
    EXPECT_EQ(WvUtil::ReadTALVRegistry("NO_SUCH_VALUE", path), 0);
    EXPECT_STREQ(path, "kept");

    talvtest::SetTALVValue("TALV_WORK_LOG_PATH", nullptr);
    talvtest::SetTALVValue("TALV_MON_LOG_PATH", nullptr);
    EXPECT_EQ(WvUtil::ReadTALVLogPath(path), 0);
    EXPECT_STREQ(path, "kept");
}

}  // namespace
