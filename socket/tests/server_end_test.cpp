// The server end against a Python monitor speaking raw bytes.
#include "LinkTestSupport.h"

#include "TalvTest/TestSupport.h"

#include "WvSocket/WvInterfaceWork.h"

#include "WvParm/WvDataParmServer.h"
#include "WvParm/WvDataServerSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace linktest;

struct ServerFixture : ::testing::Test {
    RecordingOwner owner;
    WvDataParmServer address{0};
    WvInterfaceWork link{&owner, 7};
    std::string port = std::to_string(talvtest::FreePort());

    void SetUp() override
    {
        address.SetIpAddress("127.0.0.1");
        address.SetPort(std::stoi(port));
    }
    void Start() { ASSERT_EQ(link.StartServer(&address), 1); }
};

// However the bytes are cut, records arrive whole, in order, with their fields.
TEST_F(ServerFixture, RecordsArriveWholeAndInOrderHoweverTheStreamIsCut)
{
    Start();
    struct Case {
        const char* action;
        int count;
    };
    const Case cases[] = {{"pieces", 3}, {"joined", 40}};
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        PeerProcess peer({"connect", port, c.action, std::to_string(c.count)});
        expected += static_cast<std::size_t>(c.count);
        ASSERT_TRUE(owner.WaitRecords(expected));
    }
    const auto records = owner.Records();
    ASSERT_EQ(records.size(), expected);
    std::size_t at = 0;
    for (const Case& c : cases) {
        for (int k = 0; k < c.count; ++k, ++at)
            EXPECT_EQ(records[at], PeerRecord(k)) << c.action << " record " << k;
    }
    for (WPARAM side : owner.RecordSides())
        EXPECT_EQ(side, 1u);
    const auto events = owner.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].code, WvSocketComm::EVENT_CONNECTED);
    EXPECT_EQ(events[0].lParam, reinterpret_cast<LPARAM>(&link));
}

TEST_F(ServerFixture, APeerOutsideTheConfigurationIsRefused)
{
    ASSERT_TRUE(link.AllowPeer("10.1.2.3"));  // the monitor lives elsewhere
    Start();
    PeerProcess peer({"connect", port, "hold"});
    EXPECT_EQ(peer.ReadLine(), "connected");
    EXPECT_EQ(peer.ReadLine(), "closed");  // dropped by the server
    EXPECT_TRUE(owner.Events().empty());
    EXPECT_TRUE(owner.Records().empty());
    EXPECT_NE(talvtest::LogText().find("connection from 127.0.0.1:"), std::string::npos);
    EXPECT_NE(talvtest::LogText().find("refused: not a configured peer"), std::string::npos);
}

TEST_F(ServerFixture, ThePlanAndTheMonitorRecordConfigurePeers)
{
    WvDataServerSchedule plan(0);
    plan.SetServerCount(2);
    plan.SetServerAddress(0, "10.0.0.5", 20002);
    plan.SetServerAddress(1, "127.0.0.1", 20003);
    EXPECT_EQ(link.AllowPlan(plan), 2);
    Start();
    PeerProcess peer({"connect", port, "joined", "1"});
    ASSERT_TRUE(owner.WaitRecords(1));
    EXPECT_EQ(owner.Records()[0], PeerRecord(0));
}

// Bytes that cannot make a record, or a record out of range, never reach the owner.
TEST_F(ServerFixture, MalformedInputIsDroppedWithALogLine)
{
    Start();
    {
        PeerProcess peer({"connect", port, "partial"});
        ASSERT_TRUE(owner.WaitEvents(2));  // connected, abandoned
        EXPECT_EQ(owner.Events()[1].code, WvSocketComm::EVENT_ABANDONED);
    }
    EXPECT_NE(talvtest::LogText().find("connection ended inside a record: 4 bytes dropped"), std::string::npos);
    {
        PeerProcess peer({"connect", port, "badfield"});
        ASSERT_TRUE(owner.WaitRecords(2));
    }
    const auto records = owner.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], PeerRecord(0));  // the whole record before the 4 bytes
    EXPECT_EQ(records[1], PeerRecord(1));  // the good record after the bad one
    EXPECT_NE(talvtest::LogText().find("work record refused: server index out of range"), std::string::npos);
}

// Records whose window overflows or leaves the grid, or whose data time no
// time value holds, are refused; the good record after them arrives.
TEST_F(ServerFixture, RecordsOutOfRangeAreRefused)
{
    Start();
    const std::size_t before = talvtest::LogText().size();
    PeerProcess peer({"connect", port, "outside"});
    ASSERT_TRUE(owner.WaitRecords(1));
    ASSERT_TRUE(owner.WaitEvents(2));  // connected, abandoned
    EXPECT_EQ(owner.Records(), std::vector<tagWvParmWork>{PeerRecord(6)});
    EXPECT_EQ(CountRefusals(talvtest::LogText().substr(before)).refused, 6);
}

// A configured peer sending garbage as fast as it can, a valid record now
// and then so that it keeps its place: only the valid ones reach the owner,
// and the log gets a few lines a second that together count every refused
// record, not a line a record.
TEST_F(ServerFixture, RefusedRecordsAreLoggedAFewLinesASecondWithTheirCount)
{
    Start();
    const std::size_t before = talvtest::LogText().size();
    const auto start = std::chrono::steady_clock::now();
    constexpr int kSent = 20000;  // 1.9 MB
    constexpr int kValid = kSent / 10;
    {
        PeerProcess peer({"connect", port, "noisy", std::to_string(kSent)});
        ASSERT_TRUE(owner.WaitEvents(2, 30s));  // connected, abandoned
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(owner.Records().size(), static_cast<std::size_t>(kValid));
    const RefusalLines logged = CountRefusals(talvtest::LogText().substr(before));
    EXPECT_EQ(logged.refused, kSent - kValid);
    EXPECT_LE(logged.lines, WvLogThrottle::kLinesPerSecond * (static_cast<int>(seconds) + 2));
}

// Refused records do not keep a peer's place: one sending only invalid
// records, slowly or in a burst, is closed with the reason logged (the
// idle limit counts from its last valid record; ten refusals in a row end
// it at once), and the monitor then gets in.
TEST_F(ServerFixture, APeerSendingOnlyRefusedRecordsLosesItsPlace)
{
    link.SetIdleLimit(700);
    Start();
    struct Case {
        std::vector<std::string> action;
        const char* why;
    };
    const Case cases[] = {{{"nagging"}, "closed: no valid record for 700 ms"},
                          {{"refused", "12"}, "closed: 10 records refused in a row"}};
    std::size_t events = 0;
    std::size_t records = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action[0]);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> args = {"connect", port};
        args.insert(args.end(), c.action.begin(), c.action.end());
        PeerProcess peer(args);
        ASSERT_EQ(peer.ReadLine(), "connected");
        EXPECT_EQ(peer.ReadLine(5s), "closed");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
        EXPECT_NE(talvtest::LogText().find(c.why), std::string::npos);
        ASSERT_TRUE(owner.WaitEvents(events += 2));  // connected, abandoned
        EXPECT_EQ(owner.Records().size(), records);
        PeerProcess monitor({"connect", port, "joined", "1"});
        ASSERT_TRUE(owner.WaitRecords(++records));
        ASSERT_TRUE(owner.WaitEvents(events += 2));
    }
}

// A peer that sends nothing, or a byte now and then, loses the one place
// after the limits, with the reason logged; the monitor then gets in.
TEST_F(ServerFixture, ASilentOrTricklingPeerIsClosedAndTheMonitorThenConnects)
{
    EXPECT_EQ(link.GetRecordTimeout(), WvSocketComm::kDefaultRecordTimeoutMs);
    EXPECT_EQ(link.GetIdleLimit(), WvSocketComm::kDefaultIdleLimitMs);
    link.SetRecordTimeout(500);
    link.SetIdleLimit(700);
    Start();
    struct Case {
        const char* action;
        const char* why;
    };
    const Case cases[] = {{"hold", "closed: nothing received for 700 ms"},
                          {"trickle", "closed: record not whole within 500 ms"}};
    std::size_t events = 0;
    std::size_t records = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const auto start = std::chrono::steady_clock::now();
        PeerProcess silent({"connect", port, c.action});
        ASSERT_EQ(silent.ReadLine(), "connected");
        EXPECT_EQ(silent.ReadLine(5s), "closed");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
        EXPECT_NE(talvtest::LogText().find(c.why), std::string::npos);
        ASSERT_TRUE(owner.WaitEvents(events += 2));  // connected, abandoned
        PeerProcess monitor({"connect", port, "joined", "1"});
        ASSERT_TRUE(owner.WaitRecords(++records));
        ASSERT_TRUE(owner.WaitEvents(events += 2));  // the monitor came and left on its own
    }
}

TEST_F(ServerFixture, ListensAgainAfterThePeerLeaves)
{
    Start();
    for (int round = 0; round < 2; ++round) {
        PeerProcess peer({"connect", port, "joined", "1"});
        ASSERT_TRUE(owner.WaitRecords(static_cast<std::size_t>(round) + 1));
    }
    ASSERT_TRUE(owner.WaitEvents(3));
    const auto events = owner.Events();
    EXPECT_EQ(events[0].code, WvSocketComm::EVENT_CONNECTED);
    EXPECT_EQ(events[1].code, WvSocketComm::EVENT_ABANDONED);
    EXPECT_EQ(events[2].code, WvSocketComm::EVENT_CONNECTED);
}

// What the node sends, read back by the peer's own unpacking.
TEST_F(ServerFixture, CommandsReachThePeerWithTheProcessStatus)
{
    tagWvParmWork work = PeerRecord(5);
    work.port = std::stoi(port);
    ASSERT_EQ(link.StartServer(&work), 1);
    EXPECT_EQ(link.GetParmWorkServer(), &work);
    PeerProcess peer({"connect", port, "read", "2"});
    ASSERT_EQ(peer.ReadLine(), "connected");
    ASSERT_TRUE(owner.WaitEvents(1));
    link.SetProcessStat(3);
    EXPECT_EQ(link.SendCommand(), tagWvParmWork::kSize);
    tagWvParmWork other = PeerRecord(6);
    EXPECT_EQ(link.SendCommand(&other), tagWvParmWork::kSize);
    EXPECT_EQ(peer.ReadLine(), "record 1 3 5 1700000005");
    EXPECT_EQ(peer.ReadLine(), "record 0 0 6 1700000006");
}

TEST_F(ServerFixture, ASecondPeerWaitsWhileOneIsServed)
{
    Start();
    PeerProcess first({"connect", port, "hold"});
    ASSERT_EQ(first.ReadLine(), "connected");
    ASSERT_TRUE(owner.WaitEvents(1));
    PeerProcess second({"connect", port, "joined", "1"});
    EXPECT_EQ(second.ReadLine(3s), "");  // no listener: the connection is refused
    EXPECT_TRUE(owner.Records().empty());
    EXPECT_EQ(owner.Events().size(), 1u);
}

TEST(ServerEnd, WithoutARecordNothingIsStarted)
{
    RecordingOwner owner;
    WvInterfaceWork link(&owner, 1);
    link.SetProcessStat(4);  // no record: nothing to write
    EXPECT_EQ(link.StartServer(static_cast<tagWvParmWork*>(nullptr)), 0);
    EXPECT_EQ(link.GetID(), 1);
    EXPECT_EQ(link.IsDisconnected(), 1);
    EXPECT_EQ(link.SendCommand(), SOCKET_ERROR);  // closed link
}

}  // namespace
