// Win32-style registry calls over a file-backed store.
//
// Each hive is one text file in the store's folder (RegistryStoreDir()):
// HKEY_LOCAL_MACHINE.hive and its siblings. Key paths and value names
// compare without regard to ASCII case ("Software\TALV" and "SOFTWARE\TALV"
// are one key); only '\' separates keys, as on Windows ('/' is part of a
// name), and empty path parts are skipped. Every change is written at once,
// as a whole file under a lock shared by threads and processes; every call
// reloads a hive that another process changed. Values keep their bytes as
// given: a string stored without its terminating zero reads back without it.
//
// Opening a key with write access fails with ERROR_ACCESS_DENIED when the
// caller may not write the hive's file, as it does on Windows for a user
// without rights to the machine hive. Change notification and restoring a
// saved key are not offered (ERROR_CALL_NOT_IMPLEMENTED).
#pragma once

#include "platform/wintypes.h"

#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

#ifndef _FILETIME_
#define _FILETIME_
// 100-nanosecond intervals since 1601-01-01 UTC, split in two 32-bit halves.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;
#endif

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t {0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t {0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t {0x80000002});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t {0x80000003});

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Options and dispositions of RegCreateKeyEx.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;  // kept like a non-volatile key
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Status codes.
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_DISK_FULL = 112;
inline constexpr LSTATUS ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr LSTATUS ERROR_BAD_ARGUMENTS = 160;
inline constexpr LSTATUS ERROR_ALREADY_EXISTS = 183;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_BADDB = 1009;  // a hive file that does not parse
inline constexpr LSTATUS ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                       LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);

LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName);

// Sub keys enumerate in name order (ignoring case), values in the order
// they were first set.
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                     LPDWORD classLength, PFILETIME lastWriteTime);
LSTATUS RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved,
                     LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                        LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                        LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                        PFILETIME lastWriteTime);

// Deletes a key without sub keys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes a key with everything below it; a null subKey empties key itself.
LSTATUS RegDeleteTree(HKEY key, LPCSTR subKey);

// Changes are on disk when a call returns; this only checks the handle.
LSTATUS RegFlushKey(HKEY key);
// Writes the key and everything below it to a new file in the store's own
// format; ERROR_ALREADY_EXISTS when the file exists.
LSTATUS RegSaveKey(HKEY key, LPCSTR file, LPSECURITY_ATTRIBUTES security);
LSTATUS RegRestoreKey(HKEY key, LPCSTR file, DWORD flags);
LSTATUS RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event, BOOL asynchronous);

namespace platform {

// The store's folder: $TALV_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME/talv/registry, else ~/.config/talv/registry. Read at
// every call, so a test may point it elsewhere.
std::string RegistryStoreDir();

// Why the store refuses a predefined hive's file as untrusted (every call
// on it then fails with ERROR_ACCESS_DENIED): the file or folder and what
// is wrong with it. Empty when the hive is trusted.
std::string RegistryStoreFault(HKEY hive);

}  // namespace platform
