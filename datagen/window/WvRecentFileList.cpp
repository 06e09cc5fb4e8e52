/*
 * Loads a list of paths from numbered registry values on construction; each addition reorders the
 * list in memory, then writes it back whole.
 */
#include "WvRecentFileList.h"

#include "platform/registry.h"

#include <algorithm>

namespace {

constexpr const char* kKey = "Software\\Local AppWizard-Generated Applications\\WvDataGen\\Recent File List";

std::string ValueName(size_t i)
{
    return "File" + std::to_string(i + 1);
}

}  // namespace

WvRecentFileList::WvRecentFileList()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (size_t i = 0; i < kSize; ++i) {
        char text[4096] = {};
        DWORD type = 0;
        // One byte is held back for the terminator set below, since a registry string may be
        // stored without one.
        DWORD size = sizeof text - 1;
        // The first missing, unreadable or non-string value ends the list: with File1 and File3
        // only, just File1 is loaded.
        if (RegQueryValueEx(key, ValueName(i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            break;
        text[std::min<size_t>(size, sizeof text - 1)] = '\0';
        if (text[0] == '\0')
            break;
        m_paths.emplace_back(text);
    }
    RegCloseKey(key);
}

void WvRecentFileList::Add(const std::string& path)
{
    // Erasing first makes a repeated path move, not duplicate: A, B, C plus C gives C, A, B. Paths
    // match by exact text.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > kSize)
        m_paths.resize(kSize);
    Save();
}

void WvRecentFileList::Save() const
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (size_t i = 0; i < kSize; ++i) {
        // Slots past the end are deleted, or the next load would pick up stale entries.
        if (i < m_paths.size())
            RegSetValueEx(key, ValueName(i).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(m_paths[i].c_str()),
                          static_cast<DWORD>(m_paths[i].size() + 1));
        else
            RegDeleteValue(key, ValueName(i).c_str());
    }
    RegCloseKey(key);
}
