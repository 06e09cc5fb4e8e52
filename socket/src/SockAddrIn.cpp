/*
 * Converts an IPv4 endpoint between names, sockaddr_in and text. Address and port are kept in
 * network byte order, so the system copies need no swapping; CreateFrom swaps the host-order
 * lookup results on the way in, and Describe swaps back for printing.
 */
#include "WvSocket/SockAddrIn.h"

#include "WvSocket/WvSocketComm.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

bool SockAddrIn::CreateFrom(const char* addressText, const char* service, int addressFamily)
{
    Clear();
    address = htonl(WvSocketComm::GetIPAddress(addressText));
    port = htons(WvSocketComm::GetPortNumber(service));
    family = static_cast<std::uint16_t>(addressFamily);
    return !IsNull();
}

void SockAddrIn::ToSystem(sockaddr_in& out) const
{
    std::memset(&out, 0, sizeof(out));
    out.sin_family = family;
    out.sin_port = port;
    out.sin_addr.s_addr = address;
}

SockAddrIn SockAddrIn::FromSystem(const sockaddr_in& in)
{
    SockAddrIn out;
    out.family = in.sin_family;
    out.port = in.sin_port;
    out.address = in.sin_addr.s_addr;
    return out;
}

void SockAddrIn::Describe(char (&text)[32]) const
{
    const std::uint32_t host = ntohl(address);
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", (host >> 24) & 0xFFu, (host >> 16) & 0xFFu,
                  (host >> 8) & 0xFFu, host & 0xFFu, static_cast<unsigned>(ntohs(port)));
}
