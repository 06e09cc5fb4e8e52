#include "WvHdfEos/He5Signature.h"

#include <cstring>

#include <unistd.h>

namespace hdfeos {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};

std::uint64_t LittleEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The byte count the superblock at `at` says the file has, 0 when it
// cannot tell. Versions 0 and 1 keep the end address after the free-space
// address, versions 2 and 3 after the extension address; each is relative
// to the base address that opens the list.
std::uint64_t DeclaredLength(int descriptor, std::uint64_t at)
{
    unsigned char head[96] = {};
    const ssize_t got = pread(descriptor, head, sizeof head, static_cast<off_t>(at));
    const int version = head[8];
    int offsets = 0, addresses = 0;
    if (version == 0 || version == 1) {
        offsets = head[13];
        addresses = 24 + (version == 1 ? 4 : 0);
    } else if (version == 2 || version == 3) {
        offsets = head[9];
        addresses = 12;
    } else {
        return 0;
    }
    if (offsets != 2 && offsets != 4 && offsets != 8)
        return 0;
    const int endAt = addresses + 2 * offsets;
    if (endAt + offsets > got)
        return 0;
    return LittleEndian(head + addresses, offsets) + LittleEndian(head + endAt, offsets);
}

}  // namespace

std::string Hdf5Refusal(int descriptor, std::uint64_t size, const std::string& kind)
{
    for (std::uint64_t at = 0; at + sizeof kSignature <= size; at = at ? at * 2 : 512) {
        unsigned char signature[sizeof kSignature] = {};
        if (pread(descriptor, signature, sizeof signature, static_cast<off_t>(at)) !=
                static_cast<ssize_t>(sizeof signature) ||
            std::memcmp(signature, kSignature, sizeof signature) != 0)
            continue;
        const std::uint64_t length = DeclaredLength(descriptor, at);
        if (length > size)
            return "the " + kind + " is cut short: " + std::to_string(size) + " of its " + std::to_string(length) +
                   " bytes";
        return "the " + kind + " is damaged; its library cannot read it";
    }
    return {};
}

}  // namespace hdfeos
