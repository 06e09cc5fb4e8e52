// Opening, closing and stopping a link; its configured peers.
#include "WvSocket/WvSocketComm.h"

#include "WvSocketLog.h"

#include "platform/syserror.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Creates, configures and binds; the socket or -1 (errno kept).
int OpenBound(const SockAddrIn& local, int type, int family, bool reuse, bool broadcast)
{
    const int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    sockaddr_in address{};
    local.ToSystem(address);
    // The options have to be set before bind to affect it. The chain stops at the first failure,
    // so errno belongs to that step.
    const bool ok = (!reuse || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0) &&
                    (!broadcast || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0) &&
                    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!ok) {
        // close may overwrite errno, which the callers report.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

WvSocketComm::WvSocketComm()
{
    // Non-blocking at both ends: CloseComm must not hang on a full pipe, and DrainWake reads until
    // nothing is left. Without a pipe both ends stay -1, which the later uses test for.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        WvSocketLog("cannot make the wake pipe: %s", platform::SystemErrorText(errno).c_str());
    }
}

WvSocketComm::~WvSocketComm()
{
    // Too late for a watcher still using the derived handlers, so a derived class has to call
    // StopComm in its own destructor as well.
    StopComm();
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool WvSocketComm::CreateSocket(const char* port, int family, int type, const char* address, unsigned options)
{
    std::lock_guard lock(m_socketMutex);
    // The second test stops a running watcher from listening again after a stop was asked.
    // CloseComm sets m_closing before it takes this mutex, so either the flag is seen here or
    // CloseComm finds the new socket and retires it.
    if (m_socket != INVALID_SOCKET || (m_started && m_closing))
        return false;
    SockAddrIn local;
    local.CreateFrom(address, port, family);
    const bool broadcast = type == SOCK_DGRAM && (options & kOptionBroadcast) != 0;
    const bool reuse = type == SOCK_STREAM || (options & kOptionReuseAddress) != 0;
    const int fd = OpenBound(local, type, family, reuse, broadcast);
    if (fd < 0 || (type == SOCK_STREAM && ::listen(fd, SOMAXCONN) != 0)) {
        // errno comes from OpenBound or listen and is stored before close can change it.
        platform::SetLastErrorCode(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_family = family;
    m_type = type;
    if (!m_started) {  // a re-listening watcher keeps them as they are
        m_servicePort = port != nullptr ? port : "";
        m_serviceIP = address != nullptr ? address : "";
    }
    m_broadcast = broadcast;
    m_socket = fd;
    if (!m_started)  // a running watcher is re-listening: a stop asked meanwhile must stay seen
        DrainWake();
    return true;
}

bool WvSocketComm::ConnectTo(const char* address, const char* port, int family, int type, const char* localAddress)
{
    std::lock_guard lock(m_socketMutex);
    if (m_socket != INVALID_SOCKET)
        return false;
    SockAddrIn local;
    local.family = static_cast<std::uint16_t>(family);
    local.address = htonl(GetIPAddress(localAddress != nullptr && *localAddress != '\0' ? localAddress : nullptr));
    SockAddrIn remote;
    remote.CreateFrom(address, port, AF_INET);
    if (local.address == 0) {  // 0.0.0.0 with port 0 names no address
        platform::SetLastErrorCode(EADDRNOTAVAIL);
        return false;
    }
    const int fd = OpenBound(local, type, family, false, false);
    sockaddr_in target{};
    remote.ToSystem(target);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
        platform::SetLastErrorCode(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (type == SOCK_STREAM) {  // records are small and each is answered: no coalescing delay
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    m_family = family;
    m_type = type;
    m_socket = fd;
    if (!m_started)  // a running watcher is re-listening: a stop asked meanwhile must stay seen
        DrainWake();
    return true;
}

bool WvSocketComm::WatchComm()
{
    if (m_started || !IsOpen())
        return false;
    m_started = true;  // before the watcher runs: it may re-listen at once
    // The stop token goes unused; a stop reaches the watcher through m_closing and the wake pipe.
    if (!m_thread.Start([this](std::stop_token) { Run(); })) {
        m_started = false;
        return false;
    }
    return true;
}

void WvSocketComm::CloseComm()
{
    // Flag and byte come before the mutex, so waits are woken even while another thread holds it.
    // The byte stays in the pipe until DrainWake, so a wait begun later ends at once too. If the
    // pipe is full the write fails, but the pipe is readable already.
    m_closing = true;
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
    std::lock_guard lock(m_socketMutex);
    // A repeated call ends here, so a socket is retired only once.
    if (m_socket == INVALID_SOCKET)
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    m_retired.push_back(m_socket);
    m_socket = INVALID_SOCKET;
    m_broadcast = false;
}

void WvSocketComm::StopComm()
{
    // The order matters: wake the watcher, join it, then close the descriptors it polled. On the
    // watcher's own thread the join could not succeed, since the watcher cannot end while it is
    // inside this call.
    CloseComm();
    if (m_started) {
        if (!m_thread.StopAndJoin(kStopWaitMs))
            WvSocketLog("the link's watcher did not end within %u ms and was left running", kStopWaitMs);
        m_started = false;
    }
    ReleaseRetired();
    std::lock_guard lock(m_peerMutex);
    m_peers.clear();
}

void WvSocketComm::ReleaseRetired()
{
    // The descriptors stay in the list, and a later call closes them once the watcher has ended.
    if (m_thread.IsRunning())
        return;  // its watcher may still poll them
    // Both mutexes are taken in one step, which avoids a deadlock with code that locks them one
    // after the other.
    std::scoped_lock lock(m_writeMutex, m_socketMutex);
    for (int fd : m_retired)
        ::close(fd);
    m_retired.clear();
}

void WvSocketComm::DrainWake()
{
    char bytes[16];
    // Empties the pipe 16 bytes at a time: after 20 wakes it reads 16, then 4, then fails because
    // the pipe is empty, which ends the loop. A byte left behind would end the new socket's first
    // wait at once.
    while (m_wake[0] >= 0 && ::read(m_wake[0], bytes, sizeof(bytes)) > 0) {
    }
    m_closing = false;
}

bool WvSocketComm::IsOpen() const
{
    return CurrentSocket() != INVALID_SOCKET;
}

int WvSocketComm::GetSocket() const
{
    return CurrentSocket();
}

int WvSocketComm::CurrentSocket() const
{
    std::lock_guard lock(m_socketMutex);
    return m_socket;
}

void WvSocketComm::SetIsServer(bool server)
{
    if (!m_started)
        m_server = server;
}

void WvSocketComm::SetSmartAddressing(bool smart)
{
    if (!m_started)
        m_smartAddressing = smart;
}

bool WvSocketComm::GetPeerName(SockAddrIn& out) const
{
    std::lock_guard lock(m_socketMutex);
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // Also false for a listening socket, which has no peer until a client takes its place.
    if (m_socket == INVALID_SOCKET || ::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    out = SockAddrIn::FromSystem(address);
    return true;
}

bool WvSocketComm::GetSockName(SockAddrIn& out) const
{
    std::lock_guard lock(m_socketMutex);
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (m_socket == INVALID_SOCKET || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    out = SockAddrIn::FromSystem(address);
    return true;
}

// ---- configured peers ----

void WvSocketComm::AllowPeer(const SockAddrIn& peer)
{
    std::lock_guard lock(m_peerMutex);
    m_allowed.push_back(peer);
}

bool WvSocketComm::AllowPeer(const char* address)
{
    const DWORD host = GetIPAddress(address);
    if (address == nullptr || host == 0xFFFFFFFF)
        return false;
    SockAddrIn peer;
    peer.family = AF_INET;
    peer.address = htonl(host);
    AllowPeer(peer);
    return true;
}

bool WvSocketComm::IsPeerAllowed(const SockAddrIn& peer) const
{
    std::lock_guard lock(m_peerMutex);
    return std::any_of(m_allowed.begin(), m_allowed.end(), [&](const SockAddrIn& allowed) {
        return allowed.address == peer.address && (allowed.port == 0 || allowed.port == peer.port);
    });
}

bool WvSocketComm::HasAllowedPeers() const
{
    std::lock_guard lock(m_peerMutex);
    return !m_allowed.empty();
}

void WvSocketComm::AddToList(const SockAddrIn& peer)
{
    // IsPeerAllowed locks m_peerMutex itself, so it has to return before the lock below; the mutex
    // is not recursive.
    if (!IsPeerAllowed(peer)) {
        char text[32];
        peer.Describe(text);
        WvSocketLog("peer %s is not configured; not added", text);
        return;
    }
    std::lock_guard lock(m_peerMutex);
    m_peers.push_back(peer);
}

void WvSocketComm::RemoveFromList(const SockAddrIn& peer)
{
    std::lock_guard lock(m_peerMutex);
    // Removes every equal entry, so one call undoes repeated adds of the same peer.
    std::erase(m_peers, peer);
}
