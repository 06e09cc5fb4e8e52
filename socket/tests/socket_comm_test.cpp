// The socket core: stopping, time-outs, closed links and address helpers.
#include "LinkTestSupport.h"

#include "TalvTest/TestSupport.h"

#include "WvSocket/WvInterfaceMon.h"
#include "WvSocket/WvInterfaceWork.h"

#include "WvParm/WvDataParmServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace linktest;
using Clock = std::chrono::steady_clock;

// StopComm ends a watcher blocked in accept or in a read at once, well
// inside the 5000 ms it may wait, and reports no failure for it.
TEST(StopComm, ReturnsAtOnceWhateverTheWatcherWaitsFor)
{
    // Without a peer the watcher is still waiting in accept; with one that connects and sends
    // nothing, it is waiting in a read.
    for (const bool withPeer : {false, true}) {
        SCOPED_TRACE(withPeer ? "reading" : "accepting");
        RecordingOwner owner;
        WvDataParmServer address(0);
        address.SetIpAddress("127.0.0.1");
        address.SetPort(talvtest::FreePort());
        WvInterfaceWork link(&owner, 1);
        ASSERT_EQ(link.StartServer(&address), 1);
        // The peer has to outlive StopComm, because its "closed" line is read afterwards.
        std::optional<PeerProcess> peer;
        if (withPeer) {
            peer.emplace(std::vector<std::string>{"connect", address.GetPortString().GetString(), "hold"});
            ASSERT_EQ(peer->ReadLine(), "connected");
            // The system can complete a connection before accept returns, so the peer's
            // "connected" does not prove that the watcher has moved on. The owner's event does.
            ASSERT_TRUE(owner.WaitEvents(1));
        }
        const auto start = Clock::now();
        link.StopComm();
        const auto took = Clock::now() - start;
        // A fifth of the 5000 ms wait gives a bound of 1000 ms, so a stop that ran into its full
        // wait would fail here.
        EXPECT_LT(took, std::chrono::milliseconds(WvSocketComm::kStopWaitMs / 5));
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(link.IsStart());
        const auto events = owner.Events();
        EXPECT_EQ(events.size(), withPeer ? 1u : 0u);  // no "connection failed" for a stop
        if (withPeer) {
            // The peer seeing the end of the stream shows that the socket was really closed, not
            // just marked as closed in the link.
            EXPECT_EQ(peer->ReadLine(), "closed");
        }
    }
}

TEST(StopComm, TheClientEndStopsWhileReading)
{
    RecordingOwner owner;
    WvInterfaceMon link(&owner);
    PeerProcess peer({"listen", "hold"});
    WvDataParmServer address(0);
    address.SetIpAddress("127.0.0.1");
    // The listening peer prints its port as its first line, which must be read before there is an
    // address to connect to.
    address.SetPort(std::stoi(peer.ReadLine()));
    ASSERT_EQ(link.ConnectToServer(&address, "127.0.0.1"), 1);
    const auto start = Clock::now();
    link.StopComm();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(WvSocketComm::kStopWaitMs / 5));
    EXPECT_EQ(peer.ReadLine(), "closed");
    // At the client end neither the successful connection nor the stop gives the owner an event.
    EXPECT_TRUE(owner.Events().empty());
}

TEST(SocketComm, ClosedLinksAndEmptyBuffers)
{
    RecordingOwner owner;
    WvInterfaceMon link(&owner);
    const unsigned char byte = 0;
    // On a link that was never opened, a write reports SOCKET_ERROR but a read returns 0. A read
    // that times out also returns 0, so the count alone does not tell the two apart.
    EXPECT_EQ(link.WriteComm(&byte, 1, 0), SOCKET_ERROR);
    unsigned char buffer[96];
    EXPECT_EQ(link.ReadComm(buffer, sizeof(buffer), 10), 0u);
    EXPECT_FALSE(link.WatchComm());

    PeerProcess peer({"listen", "hold"});
    WvDataParmServer address(0);
    address.SetIpAddress("127.0.0.1");
    address.SetPort(std::stoi(peer.ReadLine()));
    // ConnectTo opens the socket without starting the watcher, so the test can call ReadComm
    // itself and still change the server flag until WatchComm runs.
    ASSERT_TRUE(link.ConnectTo("127.0.0.1", address.GetPortString().GetString(), AF_INET, SOCK_STREAM, "127.0.0.1"));
    // A null buffer counts as nothing to transfer even with a length of 96: the result is 0, not
    // SOCKET_ERROR.
    EXPECT_EQ(link.WriteComm(nullptr, 96, 0), 0u);
    EXPECT_EQ(link.ReadComm(nullptr, 96, 0), 0u);
    EXPECT_EQ(link.ReadComm(buffer, sizeof(buffer), WvSocketComm::kReadTimeoutMs), 0u);  // nothing came
    EXPECT_FALSE(link.ConnectTo("127.0.0.1", "1", AF_INET, SOCK_STREAM, "127.0.0.1"));  // already open
    link.SetIsServer(true);
    EXPECT_TRUE(link.IsServer());  // not started: taken
    ASSERT_TRUE(link.WatchComm());
    link.SetIsServer(false);
    EXPECT_TRUE(link.IsServer());  // started: ignored
    SockAddrIn peerName;
    ASSERT_TRUE(link.GetPeerName(peerName));
    // The address keeps its port in network byte order, hence the ntohs before comparing.
    EXPECT_EQ(ntohs(peerName.Port()), address.GetPort());
    link.StopComm();
    EXPECT_FALSE(link.GetPeerName(peerName));
}

TEST(SocketComm, AddressesAndServices)
{
    struct Case {
        const char* text;
        DWORD host;
    };
    const Case cases[] = {{"10.1.2.3", 0x0A010203}, {"127.0.0.1", 0x7F000001}, {"255.255.255.255", 0xFFFFFFFF},
                          {"localhost", 0x7F000001}, {"no-such-host.invalid", 0xFFFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(WvSocketComm::GetIPAddress(c.text), c.host) << c.text;
    // The port comes back in host byte order, and 0 stands for an unknown service or a null name.
    EXPECT_EQ(WvSocketComm::GetPortNumber("2002"), 2002);
    EXPECT_EQ(WvSocketComm::GetPortNumber("no-such-service"), 0);
    EXPECT_EQ(WvSocketComm::GetPortNumber(nullptr), 0);

    SockAddrIn a;
    ASSERT_TRUE(a.CreateFrom("10.1.2.3", "2002", AF_INET));
    SockAddrIn b = a;
    b.zero[0] = 9;  // padding does not count
    EXPECT_EQ(a, b);
    b.port = htons(2003);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.IsNull());
    a.Clear();
    EXPECT_TRUE(a.IsNull());

    char text[4];
    EXPECT_FALSE(WvSocketComm::GetLocalName(nullptr, 10));
    EXPECT_FALSE(WvSocketComm::GetLocalName(text, 0));
}

// Datagrams go to and come from configured peers only.
TEST(SocketComm, SmartAddressingReachesConfiguredPeersOnly)
{
    // The handlers can stay empty because no watcher is started: the test's own ReadComm calls
    // take the datagrams.
    struct Datagrams : WvSocketComm {
        void OnDataReceived(const unsigned char*, unsigned long) override {}
        void OnEvent(unsigned) override {}
    } link;
    link.SetSmartAddressing(true);
    ASSERT_TRUE(link.CreateSocket("0", AF_INET, SOCK_DGRAM, "127.0.0.1", 0));

    const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(to);
    // Binding to port 0 lets the system pick a free one. getsockname then writes it into the
    // address, which has to happen before target is made from it.
    ASSERT_EQ(::bind(receiver, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    ::getsockname(receiver, reinterpret_cast<sockaddr*>(&to), &length);

    // With smart addressing a message is a 16-byte address followed by the payload, here 5 bytes.
    unsigned char message[16 + 5];
    const SockAddrIn target = SockAddrIn::FromSystem(to);
    std::memcpy(message, &target, 16);
    std::memcpy(message + 16, "hello", 5);
    EXPECT_EQ(link.WriteComm(message, sizeof(message), 1000), SOCKET_ERROR);
    EXPECT_NE(talvtest::LogText().find("refused: not a configured peer"), std::string::npos);

    link.AllowPeer(target);
    // Only the payload is counted: 21 bytes go in, 16 of them name the receiver, and 5 are
    // reported as sent.
    EXPECT_EQ(link.WriteComm(message, sizeof(message), 1000), 5u);
    char got[16] = {};
    EXPECT_EQ(::recv(receiver, got, sizeof(got), 0), 5);
    EXPECT_STREQ(got, "hello");

    // From an unconfigured sender: dropped, not read.
    const int stranger = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The link was created on port "0", so its real port has to be asked for before anything can
    // be sent to it.
    SockAddrIn own;
    ASSERT_TRUE(link.GetSockName(own));
    sockaddr_in linkAddress{};
    own.ToSystem(linkAddress);
    ::sendto(stranger, "x", 1, 0, reinterpret_cast<sockaddr*>(&linkAddress), sizeof(linkAddress));
    unsigned char buffer[16 + 96];
    EXPECT_EQ(link.ReadComm(buffer, sizeof(buffer), 1000), 0u);
    // From the configured peer: its address in front of the payload.
    ::sendto(receiver, "hi", 2, 0, reinterpret_cast<sockaddr*>(&linkAddress), sizeof(linkAddress));
    // 18 is the 16-byte sender address plus the 2 bytes of "hi".
    EXPECT_EQ(link.ReadComm(buffer, sizeof(buffer), 1000), 18u);
    SockAddrIn from;
    std::memcpy(&from, buffer, 16);
    EXPECT_EQ(from, target);
    ::close(stranger);
    ::close(receiver);
    link.StopComm();
}

}  // namespace
