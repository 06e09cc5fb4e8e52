// A hive file of arbitrary bytes read through the registry calls, as the
// programs read their settings: every key walked, every value queried into
// a buffer too small, then into one of the size the store gave; a value set
// and read back. The calls must keep within the buffers they are given and
// agree with each other on names and sizes.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes its seeds (hives as the
// calls write them, with values of every type) and ends.
#include "platform/registry.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kGuard = 0xA5;

std::string StoreFolder()
{
    return fuzzfile::RunFolder().Path() + "/registry";
}

std::string HiveFile()
{
    return StoreFolder() + "/HKEY_CURRENT_USER.hive";
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every byte past `used` of the buffer is still the guard.
bool Untouched(const std::vector<std::uint8_t>& buffer, std::size_t used)
{
    for (std::size_t i = used; i < buffer.size(); ++i)
        if (buffer[i] != kGuard)
            return false;
    return true;
}

void QueryValue(HKEY key, const char* name, DWORD size)
{
    // Too small a buffer (when there is data) must say how much is needed
    // and leave the buffer's end alone.
    if (size > 0) {
        std::vector<std::uint8_t> small(size, kGuard);
        DWORD got = size - 1;
        DWORD type = 0;
        Check(RegQueryValueEx(key, name, nullptr, &type, small.data(), &got) == ERROR_MORE_DATA);
        Check(got == size && small[size - 1] == kGuard);
    }
    std::vector<std::uint8_t> exact(size + 8, kGuard);
    DWORD got = size;
    DWORD type = 0;
    Check(RegQueryValueEx(key, name, nullptr, &type, exact.data(), &got) == ERROR_SUCCESS);
    Check(got == size && Untouched(exact, size));
}

void Walk(HKEY key, int depth)
{
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    if (RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                        &maxValue, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0; i < values; ++i) {
        std::vector<char> name(maxValueName + 1, '\0');
        DWORD nameLength = maxValueName + 1;
        DWORD type = 0, size = 0;
        if (RegEnumValue(key, i, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        Check(nameLength <= maxValueName && size <= maxValue && std::strlen(name.data()) == nameLength);
        QueryValue(key, name.data(), size);
    }
    if (depth >= 8)
        return;
    for (DWORD i = 0; i < subKeys; ++i) {
        std::vector<char> name(maxSubKey + 1, '\0');
        DWORD nameLength = maxSubKey + 1;
        if (RegEnumKeyEx(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Check(nameLength <= maxSubKey);
        HKEY sub = nullptr;
        if (RegOpenKeyEx(key, name.data(), 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            Walk(sub, depth + 1);
            RegCloseKey(sub);
        }
    }
}

bool WriteSeeds(const std::string& folder)
{
    HKEY key = nullptr;
    Check(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TALV\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         &key, nullptr) == ERROR_SUCCESS);
    const char text[] = "/data/talv/log";
    const DWORD number = 42;
    const BYTE bytes[] = {0, 1, 2, 0xFF};
    const char list[] = "one\0two\0";
    const std::uint64_t wide = 1ull << 40;
    Check(RegSetValueEx(key, "LogPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text) == 0);
    Check(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) == 0);
    Check(RegSetValueEx(key, "Block", 0, REG_BINARY, bytes, sizeof bytes) == 0);
    Check(RegSetValueEx(key, "Names", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list), sizeof list) == 0);
    Check(RegSetValueEx(key, "Wide", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide) == 0);
    Check(RegSetValueEx(key, "", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("$HOME"), 5) == 0);
    HKEY sub = nullptr;
    Check(RegCreateKeyEx(key, "Folders\\Empty", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) == 0);
    RegCloseKey(sub);
    RegCloseKey(key);
    std::error_code error;
    std::filesystem::copy_file(HiveFile(), folder + "/settings.hive",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace

FUZZ_START_WITH_SEEDS(WriteSeeds, fuzzfile::Store::Private)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A new file each time, as another process replaces the hive.
    const std::string next = fuzzfile::RunFolder().Write("next.hive", data, size);
    if (next.empty() || std::rename(next.c_str(), HiveFile().c_str()) != 0)
        return 0;
    HKEY root = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS)
        return 0;
    Walk(root, 0);
    // A change writes the hive again, which must read back with the value.
    const DWORD value = 0x12345678;
    if (RegSetValueEx(root, "FuzzMark", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
        ERROR_SUCCESS) {
        DWORD back = 0, type = 0, length = sizeof back;
        Check(RegQueryValueEx(root, "FuzzMark", nullptr, &type, reinterpret_cast<BYTE*>(&back), &length) ==
                  ERROR_SUCCESS &&
              type == REG_DWORD && back == value);
    }
    RegCloseKey(root);
    return 0;
}
