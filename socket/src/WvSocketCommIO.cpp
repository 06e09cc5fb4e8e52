// Reads and writes with time-outs; datagrams only to and from configured peers.
#include "WvSocket/WvSocketComm.h"

#include "WvSocketLog.h"

#include "platform/syserror.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFF;

// poll takes an int and waits without limit when it is negative. Clamping to INT_MAX keeps a long
// finite time from turning negative and so becoming endless.
int PollTimeout(DWORD timeoutMs)
{
    return timeoutMs == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, INT_MAX));
}

}  // namespace

// Waits for the socket and the wake descriptor together, so that another thread can end even an
// INFINITE wait. When both are ready the wake wins, and the caller leaves the socket alone.
WvSocketComm::Wait WvSocketComm::WaitFor(int socket, short events, DWORD timeoutMs) const
{
    pollfd fds[2] = {{socket, events, 0}, {m_wake[0], POLLIN, 0}};
    // Without a wake descriptor only the first entry is polled.
    const int count = m_wake[0] >= 0 ? 2 : 1;
    int ready;
    do {
        ready = ::poll(fds, count, PollTimeout(timeoutMs));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return Wait::Failed;
    if (ready == 0)
        return Wait::TimedOut;
    if (count == 2 && (fds[1].revents & POLLIN) != 0)
        return Wait::Woken;
    // An error or hang-up is "ready": the read or write that follows reports it.
    return Wait::Ready;
}

// Returns 0 when there is nothing to hand on, be it a time-out, a wake or a failed wait, and
// SOCKET_ERROR when the connection has ended or failed. Run goes round again on 0 and gives the
// connection up on SOCKET_ERROR.
DWORD WvSocketComm::ReadComm(unsigned char* buffer, DWORD size, DWORD timeoutMs)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const int socket = CurrentSocket();
    if (socket == INVALID_SOCKET || WaitFor(socket, POLLIN, timeoutMs) != Wait::Ready)
        return 0;
    if (m_type == SOCK_DGRAM)
        return ReadDatagram(socket, buffer, size);
    ssize_t got;
    do {
        // The waiting was done in WaitFor; MSG_DONTWAIT keeps a stale "ready" from blocking the
        // watcher past its time-out.
        got = ::recv(socket, buffer, size, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    // A recv of 0 means the peer closed in good order. It becomes an error here, because a 0 from
    // this method means "nothing yet".
    if (got <= 0) {
        platform::SetLastErrorCode(got == 0 ? ECONNRESET : errno);
        return SOCKET_ERROR;
    }
    return static_cast<DWORD>(got);
}

// With smart addressing the buffer receives the sender's address first and the payload behind it,
// and the result counts both. An empty datagram then yields exactly kSockAddrPrefix, which Run
// reports as a zero-length message; without the prefix it yields 0, like a time-out.
DWORD WvSocketComm::ReadDatagram(int socket, unsigned char* buffer, DWORD size)
{
    const DWORD prefix = m_smartAddressing ? kSockAddrPrefix : 0;
    if (size < prefix) {
        platform::SetLastErrorCode(EINVAL);
        return SOCKET_ERROR;
    }
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    const ssize_t got = ::recvfrom(socket, buffer + prefix, size - prefix, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    const SockAddrIn sender = SockAddrIn::FromSystem(from);
    if (got >= 0 && !IsPeerAllowed(sender)) {
        char text[32];
        sender.Describe(text);
        m_refusals.Refused("datagram from %s refused: not a configured peer", text);
        return 0;
    }
    {
        std::lock_guard lock(m_peerMutex);
        // Removing the sender before adding it keeps each peer in the list once, with the latest
        // sender at the end.
        std::erase(m_peers, sender);
        if (got >= 0)
            m_peers.push_back(sender);
    }
    if (got < 0) {
        platform::SetLastErrorCode(errno);
        return SOCKET_ERROR;
    }
    if (prefix != 0)
        std::memcpy(buffer, &sender, kSockAddrPrefix);
    return static_cast<DWORD>(got) + prefix;
}

// Broadcast and smart-addressed datagrams go to SendDatagram, which picks the targets. Everything
// else goes through SendStream, connected datagram sockets included.
DWORD WvSocketComm::WriteComm(const unsigned char* data, DWORD length, DWORD timeoutMs)
{
    if (!IsOpen())
        return SOCKET_ERROR;
    if (data == nullptr)
        return 0;
    if (m_type == SOCK_DGRAM && (m_broadcast || m_smartAddressing))
        return SendDatagram(data, length, timeoutMs);
    // Held for the whole send, so records from two threads cannot mix on the wire. AcceptClient
    // and RecreateSocket take the same mutex before they replace the socket, which is why it is
    // fetched only after locking.
    std::lock_guard lock(m_writeMutex);
    const int socket = CurrentSocket();
    if (socket == INVALID_SOCKET)
        return SOCKET_ERROR;
    return SendStream(socket, data, length, timeoutMs);
}

DWORD WvSocketComm::SendStream(int socket, const unsigned char* data, DWORD length, DWORD timeoutMs)
{
    // One deadline covers all rounds of the loop, however many sends the data takes. For INFINITE
    // the value is a filler that is not consulted.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
    DWORD sent = 0;
    while (sent < length) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const auto now = Clock::now();
            // Rounded up, so that a remaining 0.4 ms polls for 1 ms instead of 0. With a time-out
            // of 0 data still goes out for as long as the socket takes it at once.
            left = now >= deadline ? 0
                                   : static_cast<DWORD>(
                                         std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        }
        const Wait wait = WaitFor(socket, POLLOUT, left);
        if (wait == Wait::Ready) {
            // MSG_NOSIGNAL turns a broken connection into an EPIPE error; without it the signal
            // could end the process.
            const ssize_t n = ::send(socket, data + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<DWORD>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            platform::SetLastErrorCode(n < 0 ? errno : EPIPE);
            return SOCKET_ERROR;
        }
        // Nothing has gone out yet, so the stream is still in step and the caller may try the same
        // data again.
        if (sent == 0)
            return wait == Wait::Failed ? SOCKET_ERROR : 0;
        // Part of a record is on the wire: the stream is out of step for
        // good, so the connection ends here.
        WvSocketLog("write stopped after %u of %u bytes; connection shut down", sent, length);
        ::shutdown(socket, SHUT_RDWR);
        platform::SetLastErrorCode(ETIMEDOUT);
        return SOCKET_ERROR;
    }
    return sent;
}

// Sends to one peer or to the whole list. The target starts as the broadcast address, so without
// smart addressing the data goes to every listed peer. With it, the first kSockAddrPrefix bytes
// name the target and are not sent; the result counts the payload only, unlike that of
// ReadDatagram.
DWORD WvSocketComm::SendDatagram(const unsigned char* data, DWORD length, DWORD timeoutMs)
{
    const int socket = CurrentSocket();
    if (WaitFor(socket, POLLOUT, timeoutMs) != Wait::Ready)
        return 0;
    const unsigned char* payload = data;
    DWORD payloadLength = length;
    SockAddrIn target;
    target.address = kBroadcastAddress;
    if (m_smartAddressing) {
        if (length < kSockAddrPrefix) {
            platform::SetLastErrorCode(EINVAL);
            return SOCKET_ERROR;
        }
        std::memcpy(&target, data, kSockAddrPrefix);
        payload += kSockAddrPrefix;
        payloadLength -= kSockAddrPrefix;
    }
    const auto sendTo = [&](const SockAddrIn& peer) {
        sockaddr_in address{};
        peer.ToSystem(address);
        return ::sendto(socket, payload, payloadLength, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                        sizeof(address));
    };
    if (target.address != kBroadcastAddress) {
        if (!IsPeerAllowed(target)) {
            char text[32];
            target.Describe(text);
            WvSocketLog("datagram to %s refused: not a configured peer", text);
            platform::SetLastErrorCode(EACCES);
            return SOCKET_ERROR;
        }
        const ssize_t n = sendTo(target);
        return n < 0 ? SOCKET_ERROR : static_cast<DWORD>(n);
    }
    // To every peer of the list; the list holds configured peers only.
    std::lock_guard lock(m_peerMutex);
    // A peer whose send fails leaves the list, and ReadDatagram puts it back when an allowed
    // datagram next arrives from it. The result is the payload length even if the list is empty or
    // sends failed.
    std::erase_if(m_peers, [&](const SockAddrIn& peer) { return sendTo(peer) < 0; });
    return payloadLength;
}
