// The echo window's end: the lines it writes into its widget and the
// notices its parent gets, for each event code and for text that arrives
// over real sockets on 127.0.0.1.
#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvSocket/WvSocketManager.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Nothing in the system creates one; the test reaches its handlers itself.
class Manager : public WvSocketManager {
public:
    using WvSocketManager::OnDataReceived;
    using WvSocketManager::OnEvent;
    using WvSocketManager::WvSocketManager;
};

struct SocketManager : ::testing::Test {
    SocketManager() { guitest::App(); }

    QWidget window;
    QPlainTextEdit* edit = new QPlainTextEdit(&window);
    Manager manager{edit};
    QSignalSpy notices{&manager, &WvSocketManager::SocketLog};

    std::string Text() const { return edit->toPlainText().toStdString(); }
};

// A UDP socket of the test's own on 127.0.0.1, any port.
struct Udp {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    Udp()
    {
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    }
    ~Udp() { ::close(fd); }
    int Port() const { return ntohs(address.sin_port); }
};

TEST_F(SocketManager, EachEventWritesItsLineAndNotifiesTheParent)
{
    const struct {
        unsigned code;
        const char* line;
    } cases[] = {
        {WvSocketComm::EVENT_CONNECTED, "Connection Established\n"},
        {WvSocketComm::EVENT_CONNECT_FAILED, "Connection Failed\n"},
        {WvSocketComm::EVENT_ABANDONED, "Connection Abandonned\n"},
        {WvSocketComm::EVENT_ZERO_LENGTH, "Zero Length Message\n"},
        {7, ""},  // no line of its own, still a notice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        edit->clear();
        notices.clear();
        manager.OnEvent(c.code);
        EXPECT_EQ(Text(), c.line);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0][0].value<unsigned>(), c.code);
        EXPECT_EQ(notices[0][1].value<WvSocketManager*>(), &manager);
    }
}

TEST_F(SocketManager, WithoutAParentOrAWidgetNothingIsWrittenOrSent)
{
    QPlainTextEdit alone;
    Manager orphan(&alone);
    QSignalSpy orphanNotices(&orphan, &WvSocketManager::SocketLog);
    orphan.OnEvent(WvSocketComm::EVENT_CONNECTED);
    EXPECT_TRUE(alone.toPlainText().isEmpty());
    EXPECT_EQ(orphanNotices.size(), 0);

    Manager none(nullptr);
    QSignalSpy noneNotices(&none, &WvSocketManager::SocketLog);
    none.OnEvent(WvSocketComm::EVENT_CONNECTED);
    none.OnDataReceived(reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_EQ(noneNotices.size(), 0);

    // The widget gone first: the link writes nowhere.
    delete edit;
    manager.OnEvent(WvSocketComm::EVENT_CONNECTED);
    EXPECT_EQ(notices.size(), 0);
}

TEST_F(SocketManager, TextStopsAtItsFirstZeroByte)
{
    const unsigned char data[] = {'a', 'b', 'c', 0, 'd', 'e'};
    manager.OnDataReceived(data, sizeof data);
    manager.OnDataReceived(data + 4, 2);  // no zero: all of it
    EXPECT_EQ(Text(), "abcde");
    EXPECT_EQ(notices.size(), 0);
}

// A stream server: the client's arrival, its text and its going, in order,
// written from the watcher thread through the widget's own thread.
TEST_F(SocketManager, AStreamServerWritesItsClientsEventsAndText)
{
    const std::string port = std::to_string(talvtest::FreePort());
    manager.SetIsServer(true);
    ASSERT_TRUE(manager.AllowPeer("127.0.0.1"));
    ASSERT_TRUE(manager.CreateSocket(port.c_str(), AF_INET, SOCK_STREAM, "127.0.0.1", 0));
    ASSERT_TRUE(manager.WatchComm());

    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    const char message[] = "hello\0rest";
    ASSERT_EQ(::send(client, message, sizeof message, 0), static_cast<ssize_t>(sizeof message));
    QTRY_COMPARE_WITH_TIMEOUT(edit->toPlainText(), QString("Connection Established\nhello"), 10000);
    ::close(client);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 2, 10000);
    EXPECT_EQ(Text(), "Connection Established\nhelloConnection Abandonned\n");
    EXPECT_EQ(notices[0][0].value<unsigned>(), WvSocketComm::EVENT_CONNECTED);
    EXPECT_EQ(notices[1][0].value<unsigned>(), WvSocketComm::EVENT_ABANDONED);
    manager.StopComm();
}

// Smart addressing: the sender in front of its text, an empty message as
// its event, and a server echoing what it got to the peers of its list.
TEST_F(SocketManager, SmartAddressingNamesTheSenderAndAServerEchoes)
{
    Udp peer;
    manager.SetIsServer(true);
    manager.SetSmartAddressing(true);
    ASSERT_TRUE(manager.CreateSocket("0", AF_INET, SOCK_DGRAM, "127.0.0.1", 0));
    const SockAddrIn peerAddress = SockAddrIn::FromSystem(peer.address);
    manager.AllowPeer(peerAddress);
    manager.AddToList(peerAddress);
    ASSERT_TRUE(manager.WatchComm());
    SockAddrIn own;
    ASSERT_TRUE(manager.GetSockName(own));
    sockaddr_in to{};
    own.ToSystem(to);

    ASSERT_EQ(::sendto(peer.fd, "hi", 2, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 2);
    const QString expected = QString("127.0.0.1 (%1)>hi").arg(peer.Port());
    QTRY_COMPARE_WITH_TIMEOUT(edit->toPlainText(), expected, 10000);
    char echo[16] = {};
    timeval wait{5, 0};
    ::setsockopt(peer.fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(::recv(peer.fd, echo, sizeof echo, 0), 2);
    EXPECT_STREQ(echo, "hi");

    ASSERT_EQ(::sendto(peer.fd, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    EXPECT_EQ(notices[0][0].value<unsigned>(), WvSocketComm::EVENT_ZERO_LENGTH);
    EXPECT_EQ(edit->toPlainText(), expected + "Zero Length Message\n");
    manager.StopComm();
}

}  // namespace
