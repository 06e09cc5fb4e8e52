// Static helpers of the link: addresses, names and services.
#include "WvSocket/WvSocketComm.h"

#include "platform/syserror.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// GetIPAddress returns this when it has no address; in host order it has the same bits as
// 255.255.255.255.
constexpr DWORD kNoAddress = 0xFFFFFFFF;

std::string HostName()
{
    char name[256] = {};
    // One byte is held back from the zero-filled buffer, so the name ends in a zero even if
    // gethostname cuts it short without ending it.
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

// The last IPv4 address the name resolves to, in host order.
bool ResolveLast(const char* name, DWORD& out)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0)
        return false;
    bool found = false;
    // Each usable entry overwrites the one before, so the last one wins. When none is usable, out
    // keeps the caller's value and the result is false.
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        out = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        found = true;
    }
    ::freeaddrinfo(list);
    return found;
}

bool CopyText(const std::string& text, char* out, unsigned size)
{
    if (out == nullptr || size == 0) {
        platform::SetLastErrorCode(EINVAL);
        return false;
    }
    if (text.size() + 1 > size) {
        platform::SetLastErrorCode(ERANGE);
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

// The shutdown ends the connection even for a thread blocked on it, which close alone would not
// do. Its result is ignored, so only the close decides what is returned.
bool WvSocketComm::ShutdownConnection(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    return ::close(socket) == 0;
}

int WvSocketComm::WaitForConnection(int socket)
{
    // The close-on-exec flag is set as part of the accept, so a process started by another thread
    // at that moment cannot inherit the client.
    const int client = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
    return client < 0 ? INVALID_SOCKET : client;
}

bool WvSocketComm::GetLocalAddress(unsigned char address[4])
{
    const std::string name = HostName();
    DWORD host = 0;
    if (name.empty() || !ResolveLast(name.c_str(), host))
        return false;
    address[0] = static_cast<unsigned char>(host >> 24);
    address[1] = static_cast<unsigned char>(host >> 16);
    address[2] = static_cast<unsigned char>(host >> 8);
    address[3] = static_cast<unsigned char>(host);
    return true;
}

bool WvSocketComm::GetLocalAddress(char* text, unsigned size)
{
    if (text == nullptr || size == 0) {
        platform::SetLastErrorCode(EINVAL);
        return false;
    }
    unsigned char address[4];
    if (!GetLocalAddress(address))
        return false;
    char dotted[16];
    std::snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return CopyText(dotted, text, size);
}

bool WvSocketComm::GetLocalName(char* text, unsigned size)
{
    if (text == nullptr || size == 0) {
        platform::SetLastErrorCode(EINVAL);
        return false;
    }
    const std::string name = HostName();
    if (name.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    // The plain host name stands when the lookup fails or gives no canonical name.
    std::string resolved = name;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0) {
        // getaddrinfo puts the canonical name in the first entry of the list, so the others need
        // no look.
        if (list->ai_canonname != nullptr)
            resolved = list->ai_canonname;
        ::freeaddrinfo(list);
    }
    return CopyText(resolved, text, size);
}

// A null name means this host, while an empty one gives kNoAddress. Dotted text is converted
// directly, without asking the resolver.
DWORD WvSocketComm::GetIPAddress(const char* name)
{
    const std::string host = name != nullptr ? std::string(name) : HostName();
    if (host.empty())
        return kNoAddress;
    in_addr dotted{};
    if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1)
        return ntohl(dotted.s_addr);
    DWORD resolved = 0;
    return ResolveLast(host.c_str(), resolved) ? resolved : kNoAddress;
}

unsigned short WvSocketComm::GetPortNumber(const char* service)
{
    if (service == nullptr || *service == '\0')
        return 0;
    // A leading digit selects the numeric form, and strtol stops at the first character that is no
    // digit: "8080x" gives 8080, while "70000" is above 0xFFFF and gives 0.
    if (std::isdigit(static_cast<unsigned char>(*service))) {
        const long value = std::strtol(service, nullptr, 10);
        return value >= 0 && value <= 0xFFFF ? static_cast<unsigned short>(value) : 0;
    }
    servent entry{};
    servent* found = nullptr;
    // Holds the strings that entry points to, so it must live as long as entry is used.
    char scratch[1024];
    if (::getservbyname_r(service, nullptr, &entry, scratch, sizeof(scratch), &found) != 0 || found == nullptr)
        return 0;
    return ntohs(static_cast<std::uint16_t>(found->s_port));
}
