// The socket under both ends of the interface-monitor link: one stream or
// datagram socket, a watcher thread that hands every read to the virtual
// handlers, reads and writes with time-outs, and the server behaviour
// (accept one client in place of the listener; listen again when it goes).
//
// Every wait polls the socket together with a wake pipe, so CloseComm and
// StopComm end a blocked accept, read or write at once; the watcher is then
// joined, never killed. Descriptors are polled, not selected: no limit on
// their number.
//
// Peers are checked against the link's configured peers: a server accepts
// only those, and datagrams go to and come from only those. Smart
// addressing and broadcast are off until asked for.
//
// Neither end of a stream link is held by a peer that does not talk
// records: a record begun must be whole within the record time-out, and a
// peer whose records are refused kMaxRefusedInRow times in a row is closed
// at once, with a log line saying why. A server's one client must also
// send something (something valid, on a record link) within the idle limit;
// the server then listens again. A client's server may be silent between
// commands; a client closes the connection and its watcher ends.
#pragma once

#include "WvSocket/SockAddrIn.h"
#include "WvSocket/WvLogThrottle.h"

#include "platform/afx.h"
#include "platform/sync.h"
#include "platform/wintypes.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

constexpr DWORD SOCKET_ERROR = 0xFFFFFFFF;
constexpr int INVALID_SOCKET = -1;

class WvSocketComm {
public:
    enum Event : unsigned {
        EVENT_CONNECTED = 0,       // a client was accepted
        EVENT_CONNECT_FAILED = 1,  // accepting failed while the socket was open
        EVENT_ABANDONED = 2,       // a read failed while the socket was open
        EVENT_ZERO_LENGTH = 3,     // smart addressing: a datagram of its prefix only
    };
    // Option bits of CreateSocket.
    static constexpr unsigned kOptionReuseAddress = 0x0004;
    static constexpr unsigned kOptionBroadcast = 0x0020;
    // How long StopComm waits for the watcher.
    static constexpr DWORD kStopWaitMs = 5000;
    // The watcher's read time-out.
    static constexpr DWORD kReadTimeoutMs = 100;
    // How long a record may take from its first byte to its last, and how
    // long a server's client may send nothing at all.
    static constexpr DWORD kDefaultRecordTimeoutMs = 10000;
    static constexpr DWORD kDefaultIdleLimitMs = 300000;
    // Refused records in a row after which either end closes the connection.
    static constexpr int kMaxRefusedInRow = 10;

    WvSocketComm();
    virtual ~WvSocketComm();
    WvSocketComm(const WvSocketComm&) = delete;
    WvSocketComm& operator=(const WvSocketComm&) = delete;

    // ---- static helpers ----
    // Shuts both directions down and closes; true when closing succeeded.
    static bool ShutdownConnection(int socket);
    // Accepts one connection on a listening socket (blocking); the new
    // socket or INVALID_SOCKET.
    static int WaitForConnection(int socket);
    // The local host's IPv4 address (the last its name resolves to).
    static bool GetLocalAddress(unsigned char address[4]);
    // The same as "%u.%u.%u.%u"; EINVAL for no buffer, ERANGE when too small.
    static bool GetLocalAddress(char* text, unsigned size);
    // The local host's resolved name, else its plain name; errors as above.
    static bool GetLocalName(char* text, unsigned size);
    // IPv4 address in host order: null = the local host name, dotted text
    // directly, names resolved (last address); all bits set when unknown.
    static DWORD GetIPAddress(const char* name);
    // Decimal text, else a service name; 0 when unknown.
    static unsigned short GetPortNumber(const char* service);

    // ---- opening and closing ----
    // Binds (and for a stream listens); false when a socket is open or any
    // step fails. A stream listener always reuses its address, so a server
    // can listen again at once after its client went away.
    bool CreateSocket(const char* port, int family, int type, const char* address, unsigned options);
    // Binds to the local address (null or empty: the local host's) with
    // port 0 and connects; false when a socket is open or any step fails.
    bool ConnectTo(const char* address, const char* port, int family, int type, const char* localAddress);
    // Starts the watcher when a socket is open and none was started.
    bool WatchComm();
    // Closes the socket, waits up to kStopWaitMs for the watcher and joins
    // it (a watcher stuck in its owner is left detached and logged),
    // empties the peer list.
    void StopComm();
    // Shuts the socket down and wakes every wait on it.
    void CloseComm();

    // Count read, 0 on time-out (or a datagram refused), SOCKET_ERROR when
    // the peer closed or the read failed.
    DWORD ReadComm(unsigned char* buffer, DWORD size, DWORD timeoutMs);
    // A stream write loops until every byte is sent: the length, 0 when
    // nothing could be sent in time, SOCKET_ERROR on failure. A write that
    // stops part-way shuts the connection down, since the peer can no longer
    // find the record boundaries.
    DWORD WriteComm(const unsigned char* data, DWORD length, DWORD timeoutMs);

    // ---- configured peers ----
    // A peer the link may talk to; port 0 allows any port of the address.
    void AllowPeer(const SockAddrIn& peer);
    // By address text (as GetIPAddress reads it), any port; false for an
    // address that does not resolve.
    bool AllowPeer(const char* address);
    bool IsPeerAllowed(const SockAddrIn& peer) const;
    bool HasAllowedPeers() const;

    // ---- datagram peer list (configured peers only) ----
    void AddToList(const SockAddrIn& peer);
    void RemoveFromList(const SockAddrIn& peer);

    bool GetPeerName(SockAddrIn& out) const;
    bool GetSockName(SockAddrIn& out) const;

    // 0: no limit. Taken by the watcher at its next read.
    void SetRecordTimeout(DWORD ms) { m_recordTimeoutMs = ms; }
    void SetIdleLimit(DWORD ms) { m_idleLimitMs = ms; }
    DWORD GetRecordTimeout() const { return m_recordTimeoutMs; }
    DWORD GetIdleLimit() const { return m_idleLimitMs; }

    // The record handlers' verdict on each whole record; watcher thread only.
    void RecordValid();
    void RecordRefused();
    // Refused too often in a row: the connection is being closed, the rest
    // of the peer's records are not looked at.
    bool RefusedTooOften() const { return m_refusedInRow >= kMaxRefusedInRow; }

    // Ignored while the watcher runs.
    void SetIsServer(bool server);
    void SetSmartAddressing(bool smart);
    bool IsServer() const { return m_server; }
    bool IsSmartAddressing() const { return m_smartAddressing; }
    bool IsBroadcast() const { return m_broadcast; }
    bool IsOpen() const;
    bool IsStart() const { return m_started; }
    int GetSocket() const;
    CString GetServiceIP() const { return m_serviceIP; }
    CString GetServicePort() const { return m_servicePort; }

protected:
    virtual void OnDataReceived(const unsigned char* data, unsigned long length) = 0;
    virtual void OnEvent(unsigned event) = 0;
    // When the record the peer is in the middle of began; none between
    // records. Asked by the watcher only.
    virtual std::optional<std::chrono::steady_clock::time_point> RecordBegun() const { return std::nullopt; }
    // True for ends that judge whole records: only a valid one then shows
    // that the peer is alive, bytes alone do not.
    virtual bool JudgesRecords() const { return false; }
    // The watcher's loop.
    virtual void Run();
    // The watcher's step after a lost client: close, listen again on the
    // stored address and accept one client; true with the new client.
    bool RecreateSocket();

    void SetServiceIP(CString address) { m_serviceIP = address; }
    void SetServicePort(CString port) { m_servicePort = port; }

    // Refused peers and records, told a few lines a second.
    WvLogThrottle m_refusals;

private:
    enum class Wait { Ready, TimedOut, Woken, Failed };
    Wait WaitFor(int socket, short events, DWORD timeoutMs) const;
    int CurrentSocket() const;
    bool AcceptClient();
    // Why the connection is to be closed now, or empty.
    std::string Overdue(std::chrono::steady_clock::time_point lastRead) const;
    // A new connection: its clocks start now, no refusal counted.
    void StartClocks();
    DWORD SendStream(int socket, const unsigned char* data, DWORD length, DWORD timeoutMs);
    DWORD SendDatagram(const unsigned char* data, DWORD length, DWORD timeoutMs);
    DWORD ReadDatagram(int socket, unsigned char* buffer, DWORD size);
    void DrainWake();
    void ReleaseRetired();

    CString m_serviceIP = "127.0.0.1";
    CString m_servicePort;
    std::atomic<int> m_family{0};
    std::atomic<int> m_type{0};  // 0: never configured

    // Held through a write, so records of two writers never interleave and
    // no socket is closed under a writer.
    std::mutex m_writeMutex;
    // Guards the socket and the retired list.
    mutable std::mutex m_socketMutex;
    int m_socket = INVALID_SOCKET;
    // Sockets shut down while the watcher may still poll them: closed once
    // it is joined, so their numbers are not reused under it.
    std::vector<int> m_retired;
    // Readable from CloseComm until the next open.
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_closing{false};

    platform::WorkerThread m_thread;
    std::atomic<bool> m_started{false};

    std::atomic<DWORD> m_recordTimeoutMs{kDefaultRecordTimeoutMs};
    std::atomic<DWORD> m_idleLimitMs{kDefaultIdleLimitMs};
    // The watcher's alone: the current client's last valid record and its
    // refusals since.
    std::chrono::steady_clock::time_point m_lastValid{};
    int m_refusedInRow = 0;

    bool m_server = false;
    bool m_smartAddressing = false;
    std::atomic<bool> m_broadcast{false};

    mutable std::mutex m_peerMutex;
    std::vector<SockAddrIn> m_allowed;
    std::vector<SockAddrIn> m_peers;
};
