// Reads an INI file of arbitrary bytes through every profile read, the list
// reads into buffers of every small size among them.
#include "platform/profile.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("profile.ini", data, size);
    if (path.empty())
        return 0;

    std::vector<char> buffer;
    for (DWORD n : {1u, 2u, 3u, 4u, 5u, 7u, 16u, 4096u}) {
        buffer.assign(n, 'x');
        GetPrivateProfileSectionNames(buffer.data(), n, path.c_str());
        buffer.assign(n, 'x');
        const DWORD got = GetPrivateProfileSectionNames(buffer.data(), n, path.c_str());
        const std::string first = got == 0 ? std::string("A") : std::string(buffer.data());
        buffer.assign(n, 'x');
        GetPrivateProfileSection(first.c_str(), buffer.data(), n, path.c_str());
        buffer.assign(n, 'x');
        GetPrivateProfileString(first.c_str(), nullptr, "", buffer.data(), n, path.c_str());
        buffer.assign(n, 'x');
        GetPrivateProfileString(first.c_str(), "KEY", "default", buffer.data(), n, path.c_str());
    }
    (void)GetPrivateProfileInt("A", "KEY", 7, path.c_str());
    unsigned char block[16];
    (void)GetPrivateProfileStruct("A", "KEY", block, sizeof block, path.c_str());
    return 0;
}
