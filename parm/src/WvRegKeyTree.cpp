// Whole sub trees: deleting, moving, saving; and what the store does not
// offer (restoring, change notification).
#include "WvParm/WvRegKey.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The parts of a key path, in lower case: keys compare without regard to
// ASCII case and empty parts are skipped.
std::vector<std::string> PathParts(std::string_view path)
{
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('\\');
        std::string part(path.substr(0, slash));
        std::transform(part.begin(), part.end(), part.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        if (!part.empty())
            parts.push_back(std::move(part));
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    }
    return parts;
}

// Whether one path is the other or lies below it.
bool Nested(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

class ScopedKey {
public:
    ScopedKey() = default;
    ~ScopedKey()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Copies every value and sub key of source into target, depth first;
// stops at the first failure.
LSTATUS CopyTree(HKEY source, HKEY target)
{
    DWORD subKeys = 0, maxSubKeyLength = 0, values = 0, maxNameLength = 0, maxValueLength = 0;
    if (LSTATUS status =
            RegQueryInfoKey(source, nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLength,
                            nullptr, &values, &maxNameLength, &maxValueLength, nullptr, nullptr);
        status != ERROR_SUCCESS)
        return status;
    std::vector<char> name(std::max(maxNameLength, maxSubKeyLength) + 1);
    std::vector<BYTE> data(maxValueLength + 1);
    for (DWORD i = 0; i < values; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (LSTATUS status = RegEnumValue(source, i, name.data(), &nameLength, nullptr, &type,
                                          data.data(), &size);
            status != ERROR_SUCCESS)
            return status;
        if (LSTATUS status = RegSetValueEx(target, name.data(), 0, type, data.data(), size);
            status != ERROR_SUCCESS)
            return status;
    }
    for (DWORD i = 0; i < subKeys; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (LSTATUS status = RegEnumKeyEx(source, i, name.data(), &nameLength, nullptr, nullptr,
                                          nullptr, nullptr);
            status != ERROR_SUCCESS)
            return status;
        ScopedKey from, to;
        if (LSTATUS status = RegOpenKeyEx(source, name.data(), 0, KEY_READ, from.Out());
            status != ERROR_SUCCESS)
            return status;
        if (LSTATUS status =
                RegCreateKeyEx(target, name.data(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, to.Out(), nullptr);
            status != ERROR_SUCCESS)
            return status;
        if (LSTATUS status = CopyTree(from.Get(), to.Get()); status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}

}  // namespace

bool WvRegKey::DeleteKey(const char* subKey)
{
    if (subKey == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    if (!NeedKey())
        return false;
    // A path naming no key would empty the open key itself.
    if (PathParts(subKey).empty())
        return Done(ERROR_BAD_ARGUMENTS);
    return Done(RegDeleteTree(m_hKey, subKey));
}

bool WvRegKey::QuickDeleteKey(const char* subKey, HKEY root)
{
    CloseKey();
    // A path naming no key would empty the whole hive.
    if (subKey == nullptr || PathParts(subKey).empty())
        return Done(ERROR_BAD_ARGUMENTS);
    return Done(RegDeleteTree(root, subKey));
}

bool WvRegKey::MoveKey(const char* from, const char* to, HKEY root)
{
    CloseKey();
    if (from == nullptr || to == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    const auto fromParts = PathParts(from);
    const auto toParts = PathParts(to);
    // Copying a key into itself or its own sub tree would never end, or
    // change the source while it is read.
    if (fromParts.empty() || toParts.empty() || Nested(fromParts, toParts))
        return Done(ERROR_INVALID_PARAMETER);
    m_hRoot = root;
    LSTATUS status = ERROR_SUCCESS;
    DWORD disposition = 0;
    {
        ScopedKey source, target;
        status = RegOpenKeyEx(root, from, 0, KEY_ALL_ACCESS, source.Out());
        if (status == ERROR_SUCCESS)
            status = RegCreateKeyEx(root, to, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, target.Out(), &disposition);
        if (status == ERROR_SUCCESS)
            status = CopyTree(source.Get(), target.Get());
    }
    if (status != ERROR_SUCCESS) {
        // The source stays whole; a target made for the move goes again.
        if (disposition == REG_CREATED_NEW_KEY)
            RegDeleteTree(root, to);
        return Done(status);
    }
    return QuickDeleteKey(from, root);
}

bool WvRegKey::SaveRegistry(const char* file, const char* subKey, HKEY root)
{
    if (file == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    if (!Open(subKey, KEY_ALL_ACCESS, false, root))
        return false;
    const LSTATUS status = RegSaveKey(m_hKey, file, nullptr);
    if (status == ERROR_ALREADY_EXISTS || status == ERROR_REGISTRY_IO_FAILED)
        return Done(ERROR_ALREADY_EXISTS);
    return Done(status);
}

bool WvRegKey::RestoreRegistry(const char* file, const char* subKey, HKEY root)
{
    if (file == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    if (!Open(subKey, KEY_ALL_ACCESS, true, root))
        return false;
    return Done(RegRestoreKey(m_hKey, file, 0));
}

bool WvRegKey::NotifyChange(const char* subKey, DWORD filter, bool watchSubtree, void* event,
                            HKEY root)
{
    if (!Open(subKey, KEY_ALL_ACCESS, false, root))
        return false;
    return Done(RegNotifyChangeKeyValue(m_hKey, watchSubtree ? TRUE : FALSE, filter, event,
                                        event != nullptr ? TRUE : FALSE));
}
