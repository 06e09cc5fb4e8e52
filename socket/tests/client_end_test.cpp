// The client end against a Python node speaking raw bytes.
#include "LinkTestSupport.h"

#include "TalvTest/TestSupport.h"

#include "WvSocket/WvInterfaceMon.h"

#include "WvParm/WvDataParmServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace linktest;

struct ClientFixture : ::testing::Test {
    RecordingOwner owner;
    WvDataParmServer address{0};
    WvInterfaceMon link{&owner};

    // Starts the node peer and connects to it.
    void Connect(PeerProcess& peer)
    {
        const std::string port = peer.ReadLine();
        ASSERT_FALSE(port.empty());
        address.SetIpAddress("127.0.0.1");
        address.SetPort(std::stoi(port));
        ASSERT_EQ(link.ConnectToServer(&address, "127.0.0.1"), 1);
        EXPECT_EQ(link.GetServer(), &address);
    }
};

TEST_F(ClientFixture, RecordsArriveWholeAndTheWatcherEndsWithTheConnection)
{
    PeerProcess peer({"listen", "pieces", "2"});
    Connect(peer);
    ASSERT_TRUE(owner.WaitRecords(2));
    ASSERT_TRUE(owner.WaitEvents(1));
    EXPECT_EQ(owner.Records(), (std::vector<tagWvParmWork>{PeerRecord(0), PeerRecord(1)}));
    EXPECT_EQ(owner.RecordSides(), (std::vector<WPARAM>{0, 0}));
    const auto events = owner.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, WvSocketComm::EVENT_ABANDONED);
    EXPECT_EQ(events[0].lParam, 0);
}

// Records whose window overflows or leaves the grid, or whose data time no
// time value holds, are refused; the good record after them arrives.
TEST_F(ClientFixture, RecordsOutOfRangeAreRefused)
{
    const std::size_t before = talvtest::LogText().size();
    PeerProcess peer({"listen", "outside"});
    Connect(peer);
    ASSERT_TRUE(owner.WaitRecords(1));
    ASSERT_TRUE(owner.WaitEvents(1));
    EXPECT_EQ(owner.Records(), std::vector<tagWvParmWork>{PeerRecord(6)});
    EXPECT_EQ(CountRefusals(talvtest::LogText().substr(before)).refused, 6);
}

// A hostile node cannot hold the monitor: garbage as fast as it reads, or a
// record never finished, one byte every half second. The monitor closes the
// connection after ten refused records in a row or the record time-out,
// says why and how many refusals it held back, and its watcher ends; no
// record reaches the owner.
TEST_F(ClientFixture, AHostileNodeIsClosedWithTheReasonLogged)
{
    constexpr long kFlood = 25L * 1024 * 1024;
    link.SetRecordTimeout(1500);
    struct Case {
        std::vector<std::string> action;
        const char* why;
        const char* peerSays;
        long refused;
    };
    const Case cases[] = {
        {{"flood", std::to_string(kFlood)}, "closed: 10 records refused in a row", "closed after ",
         WvSocketComm::kMaxRefusedInRow},
        {{"trickle", "500"}, "closed: record not whole within 1500 ms", "closed", 0},
    };
    std::size_t events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action[0]);
        const std::size_t before = talvtest::LogText().size();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> args = {"listen"};
        args.insert(args.end(), c.action.begin(), c.action.end());
        PeerProcess peer(args);
        Connect(peer);
        const std::string said = peer.ReadLine(20s);
        ASSERT_EQ(said.rfind(c.peerSays, 0), 0u) << said;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
        if (c.action[0] == "flood") {
            EXPECT_LT(std::stol(said.substr(std::strlen(c.peerSays))), kFlood);  // not read to its end
        }
        ASSERT_TRUE(owner.WaitEvents(++events));
        EXPECT_EQ(owner.Events().back().code, WvSocketComm::EVENT_ABANDONED);
        EXPECT_FALSE(link.IsOpen());
        const std::string log = talvtest::LogText().substr(before);
        EXPECT_NE(log.find("connection to 127.0.0.1:"), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_EQ(CountRefusals(log).refused, c.refused) << log;
        link.StopComm();
    }
    EXPECT_TRUE(owner.Records().empty());
}

TEST_F(ClientFixture, ResponsesReachTheNode)
{
    PeerProcess peer({"listen", "read", "1"});
    Connect(peer);
    EXPECT_EQ(link.SendResponse(nullptr), SOCKET_ERROR);
    tagWvParmWork work = PeerRecord(9);
    work.reserved = 2;
    EXPECT_EQ(link.SendResponse(&work), tagWvParmWork::kSize);
    EXPECT_EQ(peer.ReadLine(), "record 1 2 9 1700000009");
}

// A big write to a slow reader goes out whole, not just what one send takes.
TEST_F(ClientFixture, AWriteLoopsUntilEverythingIsSent)
{
    constexpr DWORD kBytes = 4 * 1024 * 1024;
    PeerProcess peer({"listen", "drain", std::to_string(kBytes)});
    Connect(peer);
    const std::vector<unsigned char> data(kBytes, 0x5A);
    EXPECT_EQ(link.WriteComm(data.data(), kBytes, 20000), kBytes);
    EXPECT_EQ(peer.ReadLine(), "drained " + std::to_string(kBytes));
}

TEST_F(ClientFixture, AWriteThatStopsPartWayEndsTheConnection)
{
    PeerProcess peer({"listen", "stall"});
    Connect(peer);
    const std::vector<unsigned char> data(64 * 1024 * 1024, 1);  // more than the buffers hold
    EXPECT_EQ(link.WriteComm(data.data(), static_cast<DWORD>(data.size()), 200), SOCKET_ERROR);
    EXPECT_NE(talvtest::LogText().find("write stopped after"), std::string::npos);
    // The peer can no longer find a record boundary: nothing more goes out.
    const auto record = PeerRecord(0).Serialize();
    EXPECT_EQ(link.WriteComm(record.data(), tagWvParmWork::kSize, 200), SOCKET_ERROR);
}

}  // namespace
