// An IPv4 socket address in the 16-byte layout of the system's sockaddr_in:
// family, port and address in network order, then 8 zero bytes. Links
// compare and exchange peers in this form.
#pragma once

#include <cstdint>

struct sockaddr_in;

struct SockAddrIn {
    std::uint16_t family = 0;
    std::uint16_t port = 0;     // network order
    std::uint32_t address = 0;  // network order
    std::uint8_t zero[8] = {};

    void Clear() { *this = SockAddrIn{}; }
    // Family, port and address; the padding does not count.
    bool operator==(const SockAddrIn& other) const
    {
        return family == other.family && port == other.port && address == other.address;
    }
    // No address and no port.
    bool IsNull() const { return address == 0 && port == 0; }
    std::uint16_t Port() const { return port; }

    // Address from WvSocketComm::GetIPAddress, port from GetPortNumber;
    // true when the result is not null.
    bool CreateFrom(const char* addressText, const char* service, int addressFamily);

    void ToSystem(sockaddr_in& out) const;
    static SockAddrIn FromSystem(const sockaddr_in& in);
    // "a.b.c.d:port", for log lines.
    void Describe(char (&text)[32]) const;
};

static_assert(sizeof(SockAddrIn) == 16);

// Bytes a link with smart addressing puts before every message: the peer.
inline constexpr std::uint32_t kSockAddrPrefix = sizeof(SockAddrIn);
