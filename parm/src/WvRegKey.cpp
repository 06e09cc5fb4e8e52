// The open key, its values and the system-key helpers.
#include "WvParm/WvRegKey.h"

#include "WvParm/WvDataParm.h"
#include "WvUtil/WvLastError.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr const char* kTALVKey = "SOFTWARE\\TALV";
constexpr LSTATUS kNotEnoughMemory = 8;

}  // namespace

WvRegKey::~WvRegKey() { CloseKey(); }

bool WvRegKey::Done(LSTATUS status)
{
    m_dwLastError = static_cast<DWORD>(status);
    if (status != ERROR_SUCCESS)
        WvUtil_SetLastError("WvRegKey: registry status %ld", static_cast<long>(status));
    return status == ERROR_SUCCESS;
}

bool WvRegKey::NeedKey()
{
    if (m_hKey != nullptr)
        return true;
    m_dwLastError = ERROR_INVALID_HANDLE;
    WvUtil_SetLastError("WvRegKey: no key is open");
    return false;
}

bool WvRegKey::Open(const char* subKey, REGSAM access, bool create, HKEY root,
                    DWORD* disposition)
{
    CloseKey();
    m_hRoot = root;
    if (subKey == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    HKEY key = nullptr;
    const LSTATUS status =
        create ? RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                &key, disposition)
               : RegOpenKeyEx(root, subKey, 0, access, &key);
    if (status == ERROR_SUCCESS)
        m_hKey = key;
    return Done(status);
}

bool WvRegKey::OpenKey(const char* subKey, bool create, HKEY root)
{
    return Open(subKey, KEY_ALL_ACCESS, create, root);
}

bool WvRegKey::CreateKey(const char* subKey, bool, HKEY root)
{
    return Open(subKey, KEY_ALL_ACCESS, true, root);
}

bool WvRegKey::CloseKey()
{
    if (m_hKey != nullptr) {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    return true;
}

// ---- values of the open key ----

bool WvRegKey::GetValue(const char* name, unsigned char* buffer, DWORD& size)
{
    if (!NeedKey())
        return false;
    if (buffer == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    return Done(RegQueryValueEx(m_hKey, name, nullptr, nullptr, buffer, &size));
}

bool WvRegKey::GetValue(const char* name, char* text, DWORD& size)
{
    if (!NeedKey())
        return false;
    if (text == nullptr || size == 0)
        return Done(ERROR_BAD_ARGUMENTS);
    DWORD stored = 0;
    if (!Done(RegQueryValueEx(m_hKey, name, nullptr, nullptr, nullptr, &stored)))
        return false;
    std::vector<BYTE> area;
    try {
        area.assign(static_cast<std::size_t>(stored) + 1, 0);
    } catch (const std::bad_alloc&) {
        WvParmLog("WvRegKey::GetValue() [Failed to memory assignment. [memory=%u]]",
                  stored + 1);
        return Done(kNotEnoughMemory);
    }
    if (!Done(RegQueryValueEx(m_hKey, name, nullptr, nullptr, area.data(), &stored)))
        return false;
    // The text ends at its first zero or at the value's end, whichever
    // comes first, and always leaves room for the terminating zero.
    const auto* begin = reinterpret_cast<const char*>(area.data());
    const std::size_t length = strnlen(begin, stored);
    if (length + 1 > size) {
        size = static_cast<DWORD>(length + 1);
        return Done(ERROR_MORE_DATA);
    }
    std::memcpy(text, begin, length);
    std::memset(text + length, 0, size - length);
    size = stored;
    return true;
}

bool WvRegKey::GetValue(const char* name, DWORD& value)
{
    if (!NeedKey())
        return false;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    if (!Done(RegQueryValueEx(m_hKey, name, nullptr, nullptr, bytes, &size)))
        return false;
    value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
            static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
    return true;
}

bool WvRegKey::SetTyped(const char* name, DWORD type, const BYTE* data, DWORD size)
{
    if (!NeedKey())
        return false;
    if (data == nullptr && size != 0)
        return Done(ERROR_BAD_ARGUMENTS);
    return Done(RegSetValueEx(m_hKey, name, 0, type, data, size));
}

bool WvRegKey::SetText(const char* name, DWORD type, const char* text, DWORD size)
{
    if (!NeedKey())
        return false;
    if (text == nullptr)
        return Done(ERROR_BAD_ARGUMENTS);
    // A size past the text's zero would store whatever follows it.
    const std::size_t length = strnlen(text, size);
    const DWORD bytes = length < size ? static_cast<DWORD>(length + 1) : size;
    return SetTyped(name, type, reinterpret_cast<const BYTE*>(text), bytes);
}

bool WvRegKey::SetValue(const char* name, const unsigned char* data, DWORD size)
{
    return SetTyped(name, REG_BINARY, data, size);
}

bool WvRegKey::SetValue(const char* name, const char* text, DWORD size)
{
    return SetText(name, REG_SZ, text, size);
}

bool WvRegKey::SetValueEx(const char* name, const char* text, DWORD size)
{
    return SetText(name, REG_EXPAND_SZ, text, size);
}

bool WvRegKey::SetValue(const char* name, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    return SetTyped(name, REG_DWORD, bytes, sizeof bytes);
}

bool WvRegKey::DeleteValue(const char* name)
{
    return NeedKey() && Done(RegDeleteValue(m_hKey, name));
}

bool WvRegKey::QueryValue(const char* name, DWORD& size, DWORD& type)
{
    return NeedKey() && Done(RegQueryValueEx(m_hKey, name, nullptr, &type, nullptr, &size));
}

bool WvRegKey::QueryKey(DWORD& subKeys, DWORD& maxSubKeyLength, DWORD& values,
                        DWORD& maxValueNameLength, DWORD& maxValueLength, FILETIME& lastWrite)
{
    return NeedKey() &&
           Done(RegQueryInfoKey(m_hKey, nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLength,
                                nullptr, &values, &maxValueNameLength, &maxValueLength, nullptr,
                                &lastWrite));
}

bool WvRegKey::EnumerateValues(char* name, unsigned char* data, DWORD& dataSize, DWORD& type,
                               DWORD index, DWORD nameSize)
{
    if (!NeedKey())
        return false;
    if (name == nullptr || nameSize == 0)
        return Done(ERROR_BAD_ARGUMENTS);
    name[0] = '\0';
    DWORD length = nameSize;
    return Done(RegEnumValue(m_hKey, index, name, &length, nullptr, &type, data, &dataSize));
}

bool WvRegKey::EnumerateKeys(char* name, DWORD index, DWORD nameSize)
{
    if (!NeedKey())
        return false;
    if (name == nullptr || nameSize == 0)
        return Done(ERROR_BAD_ARGUMENTS);
    name[0] = '\0';
    DWORD length = nameSize;
    return Done(
        RegEnumKeyEx(m_hKey, index, name, &length, nullptr, nullptr, nullptr, &m_ftLastWrite));
}

bool WvRegKey::Flush()
{
    if (m_hKey == nullptr)
        return Done(ERROR_SUCCESS);
    return Done(RegFlushKey(m_hKey));
}

// ---- values of a key opened for the call ----

bool WvRegKey::GetKeyValue(const char* subKey, const char* name, unsigned char* buffer,
                           DWORD size, bool keepOpen, HKEY root)
{
    // Reading needs no write rights unless the key is kept for the caller.
    const bool ok = Open(subKey, keepOpen ? KEY_ALL_ACCESS : KEY_READ, false, root) &&
                    GetValue(name, buffer, size);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::GetKeyValue(const char* subKey, const char* name, char* text, DWORD size,
                           bool keepOpen, HKEY root)
{
    const bool ok = Open(subKey, keepOpen ? KEY_ALL_ACCESS : KEY_READ, false, root) &&
                    GetValue(name, text, size);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::GetKeyValue(const char* subKey, const char* name, DWORD& value, bool keepOpen,
                           HKEY root)
{
    const bool ok = Open(subKey, keepOpen ? KEY_ALL_ACCESS : KEY_READ, false, root) &&
                    GetValue(name, value);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::SetKeyValue(const char* subKey, const char* name, const unsigned char* data,
                           DWORD size, bool create, bool keepOpen, HKEY root)
{
    const bool ok = Open(subKey, KEY_ALL_ACCESS, create, root) && SetValue(name, data, size);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::SetKeyValue(const char* subKey, const char* name, const char* text, DWORD size,
                           bool create, bool keepOpen, HKEY root)
{
    const bool ok = Open(subKey, KEY_ALL_ACCESS, create, root) && SetValue(name, text, size);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::SetKeyValueEx(const char* subKey, const char* name, const char* text,
                             DWORD size, bool create, bool keepOpen, HKEY root)
{
    const bool ok = Open(subKey, KEY_ALL_ACCESS, create, root) && SetValueEx(name, text, size);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::SetKeyValue(const char* subKey, const char* name, DWORD value, bool create,
                           bool keepOpen, HKEY root)
{
    const bool ok = Open(subKey, KEY_ALL_ACCESS, create, root) && SetValue(name, value);
    if (!keepOpen)
        CloseKey();
    return ok;
}

bool WvRegKey::DeleteKeyValue(const char* subKey, const char* name, bool keepOpen, HKEY root)
{
    const bool ok = Open(subKey, KEY_ALL_ACCESS, false, root) && DeleteValue(name);
    if (!keepOpen)
        CloseKey();
    return ok;
}

DWORD WvRegKey::GetSizeOfValue(const char* subKey, const char* name, HKEY root)
{
    DWORD size = 0;
    DWORD type = 0;
    const bool ok = Open(subKey, KEY_READ, false, root) && QueryValue(name, size, type);
    CloseKey();
    return ok ? size : 0;
}

// ---- the system key ----

bool WvRegKey::GetValueTALV(const char* name, unsigned char* buffer, DWORD& size)
{
    const bool ok = Open(kTALVKey, KEY_READ, false, HKEY_LOCAL_MACHINE) &&
                    GetValue(name, buffer, size);
    CloseKey();
    return ok;
}

bool WvRegKey::GetValueTALV(const char* name, char* text, DWORD& size)
{
    const bool ok =
        Open(kTALVKey, KEY_READ, false, HKEY_LOCAL_MACHINE) && GetValue(name, text, size);
    CloseKey();
    return ok;
}

bool WvRegKey::GetValueTALV(const char* name, DWORD& value)
{
    const bool ok = Open(kTALVKey, KEY_READ, false, HKEY_LOCAL_MACHINE) && GetValue(name, value);
    CloseKey();
    return ok;
}

bool WvRegKey::SetValueTALV(const char* name, const unsigned char* data, DWORD size)
{
    return SetKeyValue(kTALVKey, name, data, size, true, false, HKEY_LOCAL_MACHINE);
}

bool WvRegKey::SetValueTALV(const char* name, const char* text, DWORD size)
{
    return SetKeyValue(kTALVKey, name, text, size, true, false, HKEY_LOCAL_MACHINE);
}

bool WvRegKey::SetValueExTALV(const char* name, const char* text, DWORD size)
{
    return SetKeyValueEx(kTALVKey, name, text, size, true, false, HKEY_LOCAL_MACHINE);
}

bool WvRegKey::SetValueTALV(const char* name, DWORD value)
{
    return SetKeyValue(kTALVKey, name, value, true, false, HKEY_LOCAL_MACHINE);
}

bool WvRegKey::ReadValueTALV(CString name, CString& value)
{
    bool ok = false;
    if (Open(kTALVKey, KEY_READ, false, HKEY_LOCAL_MACHINE)) {
        DWORD size = 0;
        DWORD type = 0;
        if (QueryValue(name, size, type)) {
            std::vector<char> text(static_cast<std::size_t>(size) + 1);
            DWORD capacity = static_cast<DWORD>(text.size());
            ok = GetValue(name, text.data(), capacity);
            if (ok)
                value = CString(text.data());
        }
    }
    CloseKey();
    if (ok)
        return true;
    // Only a setting that does not exist takes the default: a value that
    // could not be read for another reason is kept as it is.
    if (m_dwLastError != static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
        return false;
    return SetValueTALV(name, value.GetString(), static_cast<DWORD>(value.GetLength()));
}
