// The 96-byte work record against bytes built by Python's struct module
// from the published layout, and its round trip.
#include "WvParm/WvDataServerSchedule.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(const tagWvParmWork::Bytes& bytes)
{
    std::string hex;
    char two[3];
    for (const auto b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// struct.pack of the layout: int32, 4 octets, nine int32 (port .. reserved),
// a 4-byte gap, int64 data time, eight flags, the option mask, a 4-byte gap.
std::string PythonBytes(const std::vector<std::string>& values)
{
    talvtest::TempFolder folder;
    std::string hex;
    const int rc = talvtest::RunPythonText(folder,
                                       "import sys, struct\n"
                                       "v = [int(x) for x in sys.argv[2:]]\n"
                                       "b = struct.pack('<i4B9i4xq8ii4x', *v)\n"
                                       "assert len(b) == 96\n"
                                       "open(sys.argv[1], 'w').write(b.hex())\n",
                                       values, &hex);
    EXPECT_EQ(rc, 0);
    return hex;
}

TEST(WorkRecord, TheExampleRecordMatchesTheWireLayout)
{
    // The plan fills the record of server 1 as the generator does.
    WvDataServerSchedule plan(0);
    ASSERT_EQ(plan.SetServerAddress(1, "10.0.0.7", 20003), 1);
    ASSERT_EQ(plan.SetServerArea(1, 0, 5567, 0, 5685), 1);
    ASSERT_EQ(plan.SetServerProcess(1, 0, 7, 2), 1);
    ASSERT_EQ(plan.SetServerTime(1, std::int64_t{0}), 1);
    for (int k = 0; k < 8; ++k)
        ASSERT_EQ(plan.SetServerProductSave(1, k, 1 << k), 1);
    tagWvParmWork* work = plan.GetServerSchedule(1);
    ASSERT_NE(work, nullptr);
    work->optionMask = 0;

    EXPECT_EQ(Hex(work->Serialize()),
              PythonBytes({"1", "10", "0", "0", "7", "20003", "0", "5685", "0", "5567", "0", "7",
                           "2", "0", "0", "1", "2", "4", "8", "16", "32", "64", "128", "0"}));
}

// Every field at its own offset, with values that show byte order and sign.
TEST(WorkRecord, EveryFieldLandsAtItsOffset)
{
    tagWvParmWork work;
    work.serverIndex = -2;
    const unsigned char octets[4] = {192, 168, 0, 200};
    std::copy_n(octets, 4, work.ipAddress);
    work.port = 0x01020304;
    work.rowStart = 11;
    work.rowEdge = 5685;
    work.colStart = -13;
    work.colEdge = 5567;
    work.processGroup = 2;
    work.processId = 6;
    work.processMode = 1;
    work.reserved = 0x7FFFFFFF;
    work.dataTime = 0x0102030405060708LL;
    for (int k = 0; k < 8; ++k)
        work.productSave[k] = -k;
    work.optionMask = static_cast<std::int32_t>(0x80000001u);

    EXPECT_EQ(Hex(work.Serialize()),
              PythonBytes({"-2", "192", "168", "0", "200", "16909060", "11", "5685", "-13", "5567",
                           "2", "6", "1", "2147483647", "72623859790382856", "0", "-1", "-2",
                           "-3", "-4", "-5", "-6", "-7", "-2147483647"}));
}

// A record from a peer comes back byte for byte, its gaps included.
TEST(WorkRecord, RoundTripKeepsEveryByte)
{
    tagWvParmWork::Bytes wire;
    for (std::size_t i = 0; i < wire.size(); ++i)
        wire[i] = static_cast<std::uint8_t>(i * 37 + 5);
    const tagWvParmWork work = tagWvParmWork::Deserialize(wire.data());
    EXPECT_EQ(work.Serialize(), wire);
    EXPECT_EQ(work.alignGap1[0], wire[44]);
    EXPECT_EQ(work.alignGap2[3], wire[95]);

    const tagWvParmWork zero;
    EXPECT_EQ(zero.Serialize(), tagWvParmWork::Bytes{});
}

}  // namespace
