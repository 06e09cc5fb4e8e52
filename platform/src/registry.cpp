/*
 * Serves the Windows registry calls from one text file per root hive in the store folder. A
 * typical call checks its arguments, creates a Call, which takes the process-wide mutex, and
 * resolves the handle to a hive file and a key path. Reads go through Call::Read, which reuses the
 * cached tree while the file's version is unchanged. Changes go through Call::Write, which locks
 * the file, reads it again, edits the tree and replaces the file as a whole. Handles hold paths
 * instead of tree pointers, so they outlast a reload. The cached trees and the handle table live
 * in the Registry behind State().
 */
#include "platform/registry.h"

#include "platform/atomicfile.h"

#include "file_snapshot.h"
#include "registry_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using platform::detail::FileSnapshot;
using platform::detail::FileTimeNow;
using platform::detail::RegKey;
using platform::detail::RegValue;

namespace {

// The position is the hive handle's offset from kFirstHive: 0x80000002 gives index 2,
// HKEY_LOCAL_MACHINE. HiveFile builds the file name from the same entry, so reordering the list
// would point handles at other files.
constexpr const char* kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr std::uintptr_t kFirstHive = 0x80000000;
// Asking for any one of these when opening or creating a key makes the call check MayWrite first.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;
// Applies to one part of a path between backslashes, not to the whole path.
constexpr std::size_t kMaxKeyNameLength = 255;

// Takes HOME if it is an absolute path, else the folder from the password database, else an empty
// string. The result is copied into a string before return because pw_dir points into the local
// buffer.
std::string HomeDir()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    passwd pw {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_dir;
    return {};
}

// Turns an errno value into a registry status. Zero maps to ERROR_SUCCESS, so a file function's
// result can be passed in without testing it first; errors not listed become
// ERROR_REGISTRY_IO_FAILED.
LSTATUS StatusOf(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return ERROR_REGISTRY_IO_FAILED;
    }
}

// Cuts the path at its last slash: "/x/y.hive" gives "/x", "/y.hive" gives "/" and "y.hive" gives
// ".". MayWrite relies on repeated calls ending at "/" or ".".
std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
}

// Whether this process may replace the hive file: the file itself and its
// folder (or, before it exists, the nearest folder that does) writable.
bool MayWrite(const std::string& file)
{
    // A missing file is no refusal here, since the folder check below decides whether it could be
    // made. AT_EACCESS asks for the effective user, the one that file writes run as.
    if (access(file.c_str(), F_OK) == 0 && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::string folder = FolderOf(file);
    // Climbs past folders that Call::Write would still have to create. The tests for "/" and "."
    // end the loop, because FolderOf returns those two unchanged.
    while (access(folder.c_str(), F_OK) != 0 && folder != "/" && folder != ".")
        folder = FolderOf(folder);
    return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

// Whether the hive file and its folder can be trusted: each owned by this
// user or by root and writable by nobody else (a folder with the sticky bit
// excepted, as only owners replace files there). Any other user who could
// write the store could redirect the folders every program reads from it,
// where on Windows the machine hive needs an administrator. Empty when
// trusted, else which file and why not.
std::string Distrust(const std::string& file)
{
    // Examines one path and returns the reason against it, or an empty text. The folder flag
    // matters just for the sticky bit exception.
    const auto fault = [](const std::string& path, bool folder) -> std::string {
        struct stat st {};
        // stat follows symbolic links, so owner and mode are those of the target. A path that does
        // not exist yet yields no reason, which lets a new store be set up; other failures to look
        // count as a reason.
        if (stat(path.c_str(), &st) != 0)
            return errno == ENOENT ? "" : path + " cannot be examined: " + std::strerror(errno);
        if (st.st_uid != geteuid() && st.st_uid != 0)
            return path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        // Group write counts as much as write for all. A folder with mode 1777 passes and one with
        // 0777 does not; a file with mode 0664 fails whatever its sticky bit.
        if (othersWrite && !(folder && (st.st_mode & S_ISVTX) != 0)) {
            char mode[8];
            // The mask leaves at most four octal digits, so the text and its zero fit in the eight
            // characters.
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            return path + " is writable by other users (mode " + mode + ")";
        }
        return "";
    };
    // The folder comes first, and its reason hides any the file might have.
    std::string reason = fault(FolderOf(file), true);
    return reason.empty() ? fault(file, false) : reason;
}

bool Trusted(const std::string& file)
{
    return Distrust(file).empty();
}

// Whether text reads back. A hive file is replaced only by such text: one
// that does not would make the whole hive unreadable for every process.
bool Parses(std::string_view text)
{
    // The text is parsed into a tree that is thrown away, so the cached hive stays untouched by
    // the test.
    RegKey scratch;
    std::size_t badLine = 0;
    return platform::detail::ParseHive(text, &scratch, &badLine);
}

// One hive file and the tree it held when last read.
struct Hive {
    FileSnapshot snapshot;  // keeps the version; the text is parsed away
    std::unique_ptr<RegKey> root;
    LSTATUS status = ERROR_SUCCESS;  // ERROR_BADDB for a file that does not parse

    // Reads the file into a new tree, so nothing of the old one survives, and pointers into the
    // old tree become invalid. After a failure root is still set but may be empty or half filled,
    // so callers must go by the status and not by root.
    LSTATUS Load(const std::string& file)
    {
        root = std::make_unique<RegKey>();
        status = StatusOf(snapshot.Load(file));
        if (status == ERROR_SUCCESS) {
            std::size_t badLine = 0;
            if (!platform::detail::ParseHive(snapshot.TakeText(), root.get(), &badLine))
                status = ERROR_BADDB;
        }
        if (status != ERROR_SUCCESS)
            snapshot = FileSnapshot {};  // try again at the next call
        return status;
    }

    // Reloads the file when another process or thread replaced it.
    LSTATUS Refresh(const std::string& file)
    {
        // Repeated at each refresh, before the cached tree may be used, because owner or mode can
        // change while the process runs. Dropping the tree forces a new read once the check passes
        // again.
        if (!Trusted(file)) {
            root.reset();
            return ERROR_ACCESS_DENIED;
        }
        platform::detail::FileVersion now;
        if (int rc = platform::detail::CurrentVersion(file, &now); rc != 0)
            return StatusOf(rc);
        // The cached tree is reused only if there is one, its last load succeeded and the file
        // still has the version that was read. Call::Write resets root to make this test fail.
        if (root != nullptr && status == ERROR_SUCCESS && now == snapshot.Version())
            return ERROR_SUCCESS;
        return Load(file);
    }
};

// What a handle stands for. It names the key by path, so it survives a reload of the tree, and a
// key deleted meanwhile shows up as ERROR_KEY_DELETED at the next read. The file stays fixed even
// if the store folder setting changes later.
struct OpenKey {
    std::string file;               // the hive's file when the key was opened
    std::vector<std::string> path;  // below the hive's root
    REGSAM access = 0;
};

// Every open handle and every hive read so far, behind one mutex: calls
// are short and the store is small.
struct Registry {
    std::mutex mutex;
    std::map<std::string, Hive> hives;  // by file
    // Holds just the handles made by NewHandle; the fixed hive handles are recognised by their
    // number and have no entry.
    std::unordered_map<std::uintptr_t, OpenKey> handles;
    std::uintptr_t nextHandle = 1;  // never reused, so a stale handle stays invalid
};

// The registry is built at the first call, and the language makes that step thread-safe. Apart
// from taking the mutex itself, its members are to be used while a Call exists.
Registry& State()
{
    static Registry registry;
    return registry;
}

// The index must already be checked against kHiveNames. The store folder is worked out anew here,
// so a hive's own handle follows a change of the environment.
std::string HiveFile(std::size_t hive)
{
    return platform::RegistryStoreDir() + "/" + kHiveNames[hive] + ".hive";
}

// Splits a key path at '\', skipping empty parts.
LSTATUS SplitPath(LPCSTR text, std::vector<std::string>* parts)
{
    // A null path counts as an empty one: no parts are added, and the caller ends up at the key of
    // the handle itself.
    if (text == nullptr)
        return ERROR_SUCCESS;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('\\');
        const std::string_view part = rest.substr(0, slash);
        if (part.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative and being
        // refused as control characters. Line breaks must not get in, since a key's path is
        // written on one line of the hive file.
        for (char c : part) {
            if (static_cast<unsigned char>(c) < 0x20)
                return ERROR_INVALID_PARAMETER;
        }
        // With empty parts dropped, "\Software\\App\" gives the two parts "Software" and "App".
        if (!part.empty())
            parts->emplace_back(part);
        // The test for npos is needed because npos + 1 wraps to zero, which would hand back the
        // same text and loop without end.
        rest = slash == std::string_view::npos ? std::string_view {} : rest.substr(slash + 1);
    }
    return ERROR_SUCCESS;
}

// Follows the first count parts and returns null as soon as one is missing. A count of zero
// returns the starting key; the delete calls pass one less than the size to reach the parent.
RegKey* Walk(RegKey* key, const std::vector<std::string>& path, std::size_t count)
{
    for (std::size_t i = 0; i < count && key != nullptr; ++i)
        key = key->FindSubKey(path[i]);
    return key;
}

RegKey* Walk(RegKey* key, const std::vector<std::string>& path)
{
    return Walk(key, path, path.size());
}

// A call in progress: holds the registry's mutex, and the handle's key once
// found.
class Call {
public:
    // The mutex is held until the Call goes out of scope, which covers the file reads and writes
    // too. It is not recursive, so a function holding a Call must not make a second one or call
    // another Reg function that does.
    Call() : lock_(State().mutex) {}

    // Finds the handle; for a hive's own handle, its current file.
    LSTATUS Open(HKEY handle)
    {
        const auto id = reinterpret_cast<std::uintptr_t>(handle);
        if (id >= kFirstHive && id < kFirstHive + std::size(kHiveNames)) {
            // A hive's own handle stands for the root, hence the empty path, and has all rights
            // without having been opened.
            key_ = OpenKey {HiveFile(id - kFirstHive), {}, KEY_ALL_ACCESS};
            return ERROR_SUCCESS;
        }
        const auto it = State().handles.find(id);
        if (it == State().handles.end())
            return ERROR_INVALID_HANDLE;
        key_ = it->second;
        return ERROR_SUCCESS;
    }

    const OpenKey& Handle() const { return key_; }
    // All the requested bits must have been asked for when the handle was opened; a partial match
    // is refused.
    bool Allows(REGSAM rights) const { return (key_.access & rights) == rights; }

    // The handle's key as the hive holds it now.
    LSTATUS Read(RegKey** key)
    {
        // A file not met before gets an empty Hive here, whose null root makes Refresh load it.
        // The key pointer handed out lasts until the hive is loaded again or the key is removed,
        // so it must not be kept beyond the call.
        Hive& hive = State().hives[key_.file];
        if (LSTATUS status = hive.Refresh(key_.file); status != ERROR_SUCCESS)
            return status;
        *key = Walk(hive.root.get(), key_.path);
        return *key == nullptr ? ERROR_KEY_DELETED : ERROR_SUCCESS;
    }

    // Runs change(key) on the freshly read hive under the hive file's lock
    // and writes the hive when change reports a change. change returns a
    // status and sets *changed.
    template <typename Change>
    LSTATUS Write(Change&& change)
    {
        const std::string& file = key_.file;
        // The folder has to exist before the lock is taken and before Trusted can examine it. A
        // folder made here is open to its owner alone.
        if (int rc = platform::MakeDirectories(FolderOf(file), 0700); rc != 0)
            return StatusOf(rc);
        if (!Trusted(file))
            return ERROR_ACCESS_DENIED;
        platform::FileLock lock(file);
        if (!lock.Locked())
            return StatusOf(lock.Error());
        Hive& hive = State().hives[file];
        // Loads unconditionally instead of using Refresh. Another process may have replaced the
        // file before the lock was gained, and writing from an older tree would undo its change.
        if (LSTATUS status = hive.Load(file); status != ERROR_SUCCESS)
            return status;
        // The load built a new tree, so the key is looked up again by path. Pointers that the
        // caller got from Read are invalid from here on.
        RegKey* key = Walk(hive.root.get(), key_.path);
        if (key == nullptr)
            return ERROR_KEY_DELETED;
        bool changed = false;
        // Nothing is written and the cached tree is kept when change fails, so change must find
        // its errors before it touches the tree.
        if (LSTATUS status = change(*key, &changed); status != ERROR_SUCCESS || !changed)
            return status;
        const std::string text = platform::detail::FormatHive(*hive.root);
        // On failure the edited tree is dropped, as it holds a change that the file does not; the
        // next Refresh then reads the file again.
        if (!Parses(text)) {
            hive.root.reset();
            return ERROR_BADDB;
        }
        platform::AtomicWriteOptions options;
        options.newFileMode = 0644;  // never writable by others, whatever the umask
        if (int rc = platform::WriteFileAtomically(file, text, options); rc != 0) {
            hive.root.reset();  // the tree no longer matches the file
            return StatusOf(rc);
        }
        // Reads the new file while the lock is still held, so that the cached version matches it.
        // The result is ignored because the change is already stored; after a failed load the next
        // Refresh tries again.
        hive.Load(file);
        return ERROR_SUCCESS;
    }

    // The path must be complete from the hive's root, which is why callers join the parts to the
    // path of the handle they started from. The file is taken over from that handle, so both stay
    // in the same hive.
    HKEY NewHandle(std::vector<std::string> path, REGSAM access)
    {
        Registry& registry = State();
        const std::uintptr_t id = registry.nextHandle++;
        registry.handles[id] = OpenKey {key_.file, std::move(path), access};
        return reinterpret_cast<HKEY>(id);
    }

private:
    std::lock_guard<std::mutex> lock_;
    OpenKey key_;
};

std::vector<std::string> Join(const std::vector<std::string>& base, const std::vector<std::string>& more)
{
    std::vector<std::string> path = base;
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

// Copies name with its zero into a caller's buffer of *length characters;
// *length becomes the name's length.
LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD length)
{
    // On entry *length counts the zero, on return it does not: "Run" needs a length of 4 and
    // leaves 3. If the buffer is too short, both it and *length stay as they were.
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies data into a caller's buffer of *size bytes (when given); *size
// becomes the data's size.
LSTATUS CopyData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size)
{
    if (buffer != nullptr && size == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (size == nullptr)
        return ERROR_SUCCESS;
    // The room is saved before *size is overwritten. With 10 bytes of data and room for 4, *size
    // becomes 10 and the caller gets ERROR_MORE_DATA with the buffer untouched; a null buffer asks
    // for the size alone and succeeds.
    const DWORD available = *size;
    *size = static_cast<DWORD>(data.size());
    if (buffer == nullptr)
        return ERROR_SUCCESS;
    if (available < data.size())
        return ERROR_MORE_DATA;
    if (!data.empty())
        std::memcpy(buffer, data.data(), data.size());
    return ERROR_SUCCESS;
}

// Splits the 64-bit tick count into the two 32-bit halves: 0x100000002 gives high 1 and low 2. A
// null time is skipped, since callers may leave it out.
void SetFileTime(std::int64_t ticks, PFILETIME time)
{
    if (time != nullptr) {
        time->dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
        time->dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    }
}

// Stores a result the caller may not have asked for; null means not wanted.
void SetIf(LPDWORD out, std::size_t value)
{
    if (out != nullptr)
        *out = static_cast<DWORD>(value);
}

}  // namespace

// Opens a key that must already exist. The path is split before the mutex is taken, and the hive
// is read to prove that the key is there.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> parts;
    if (LSTATUS status = SplitPath(subKey, &parts); status != ERROR_SUCCESS)
        return status;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    RegKey* base = nullptr;
    if (LSTATUS status = call.Read(&base); status != ERROR_SUCCESS)
        return status;
    if (Walk(base, parts) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // Fails here instead of at the first change, so a program that asks for write rights learns at
    // once that the store cannot be written.
    if ((access & kWriteRights) != 0 && !MayWrite(call.Handle().file))
        return ERROR_ACCESS_DENIED;
    *result = call.NewHandle(Join(call.Handle().path, parts), access);
    return ERROR_SUCCESS;
}

// Opens the key, creating whatever part of its path is missing. An empty subKey has no parts and
// opens the key of the handle, while a null one is refused.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                       PHKEY result, LPDWORD disposition)
{
    if (result == nullptr || subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> parts;
    if (LSTATUS status = SplitPath(subKey, &parts); status != ERROR_SUCCESS)
        return status;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    RegKey* base = nullptr;
    if (LSTATUS status = call.Read(&base); status != ERROR_SUCCESS)
        return status;
    bool created = false;
    // A key that already exists is opened without locking or writing the file, and without needing
    // KEY_CREATE_SUB_KEY. After the Write below, base points into a tree that is gone and must not
    // be used.
    if (Walk(base, parts) == nullptr) {
        if (!call.Allows(KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        const LSTATUS status = call.Write([&](RegKey& at, bool* changed) {
            const std::int64_t now = FileTimeNow();
            RegKey* parent = &at;
            // The whole path is walked again, because another process may have added some of it
            // since the read. If all parts are found, created stays false and nothing is written.
            for (const std::string& part : parts) {
                bool added = false;
                RegKey* child = parent->AddSubKey(part, &added);
                // Adding a child also changes its parent's time. For A\B\C with A present, B and C
                // are added, and A, B and C all get the same time.
                if (added) {
                    parent->lastWrite = now;
                    child->lastWrite = now;
                    *changed = created = true;
                }
                parent = child;
            }
            return ERROR_SUCCESS;
        });
        if (status != ERROR_SUCCESS)
            return status;
    }
    if ((access & kWriteRights) != 0 && !MayWrite(call.Handle().file))
        return ERROR_ACCESS_DENIED;
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = call.NewHandle(Join(call.Handle().path, parts), access);
    return ERROR_SUCCESS;
}

// The fixed hive handles can be closed any number of times without effect. For others the entry is
// erased, so a second close gives ERROR_INVALID_HANDLE.
LSTATUS RegCloseKey(HKEY key)
{
    const auto id = reinterpret_cast<std::uintptr_t>(key);
    if (id >= kFirstHive && id < kFirstHive + std::size(kHiveNames))
        return ERROR_SUCCESS;
    Call call;
    return State().handles.erase(id) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (data != nullptr && dataSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    if (!call.Allows(KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    RegKey* found = nullptr;
    if (LSTATUS status = call.Read(&found); status != ERROR_SUCCESS)
        return status;
    // A null name and an empty name mean the same unnamed value.
    const RegValue* value = found->FindValue(valueName == nullptr ? "" : valueName);
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // Set before the copy, so the caller learns the type even when the buffer turns out too small.
    // CopyData hands over the stored bytes as they are and adds no zero to a text.
    if (type != nullptr)
        *type = value->type;
    return CopyData(value->data, data, dataSize);
}

LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (data == nullptr && dataSize != 0)
        return ERROR_INVALID_PARAMETER;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    if (!call.Allows(KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // A null data is let through with size zero only, which makes an empty range here.
    std::vector<BYTE> bytes(data, data + dataSize);
    return call.Write([&](RegKey& at, bool* changed) {
        // SetValue returns false if the same type and bytes are already there; then the time stays
        // and the file is not rewritten. Moving bytes is fine because Write runs the function at
        // most once.
        if ((*changed = at.SetValue(valueName == nullptr ? "" : valueName, type, std::move(bytes))))
            at.lastWrite = FileTimeNow();
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName)
{
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    if (!call.Allows(KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return call.Write([&](RegKey& at, bool* changed) {
        // The failure is reported before anything is altered, as Write requires.
        if (!at.RemoveValue(valueName == nullptr ? "" : valueName))
            return ERROR_FILE_NOT_FOUND;
        at.lastWrite = FileTimeNow();
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR keyClass,
                     LPDWORD classLength, PFILETIME lastWriteTime)
{
    if (name == nullptr || nameLength == nullptr)
        return ERROR_INVALID_PARAMETER;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    if (!call.Allows(KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    RegKey* found = nullptr;
    if (LSTATUS status = call.Read(&found); status != ERROR_SUCCESS)
        return status;
    // The index counts in the tree's sorted order, and the hive is refreshed at each call, so
    // changes shift it. After deleting index 0 of A, B and C, index 1 is C and B is missed;
    // deleting while enumerating has to stay at index 0 or count down.
    if (index >= found->subKeys.size())
        return ERROR_NO_MORE_ITEMS;
    const RegKey& sub = *found->subKeys[index];
    if (LSTATUS status = CopyName(sub.name, name, nameLength); status != ERROR_SUCCESS)
        return status;
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0)
        keyClass[0] = '\0';  // keys have no class
    SetIf(classLength, 0);
    SetFileTime(sub.lastWrite, lastWriteTime);
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD, LPDWORD type,
                     LPBYTE data, LPDWORD dataSize)
{
    if (valueName == nullptr || valueNameLength == nullptr || (data != nullptr && dataSize == nullptr))
        return ERROR_INVALID_PARAMETER;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    if (!call.Allows(KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    RegKey* found = nullptr;
    if (LSTATUS status = call.Read(&found); status != ERROR_SUCCESS)
        return status;
    // Values are counted in the order they stand in the key, which is the order of adding, not of
    // name.
    if (index >= found->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& value = found->values[index];
    // If the name does not fit, type and data stay unset. If just the data does not fit, name and
    // type have already been filled in.
    if (LSTATUS status = CopyName(value.name, valueName, valueNameLength); status != ERROR_SUCCESS)
        return status;
    if (type != nullptr)
        *type = value.type;
    return CopyData(value.data, data, dataSize);
}

LSTATUS RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                        LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                        LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                        PFILETIME lastWriteTime)
{
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    if (!call.Allows(KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    RegKey* found = nullptr;
    if (LSTATUS status = call.Read(&found); status != ERROR_SUCCESS)
        return status;
    // The longest lengths are counted without the closing zero, so a buffer for CopyName needs one
    // more. They stay zero for a key that has no subkeys or values.
    std::size_t longestKey = 0;
    for (const auto& sub : found->subKeys)
        longestKey = std::max(longestKey, sub->name.size());
    std::size_t longestName = 0;
    std::size_t largestData = 0;
    for (const RegValue& value : found->values) {
        longestName = std::max(longestName, value.name.size());
        largestData = std::max(largestData, value.data.size());
    }
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0)
        keyClass[0] = '\0';
    SetIf(classLength, 0);
    SetIf(subKeys, found->subKeys.size());
    SetIf(maxSubKeyLength, longestKey);
    SetIf(maxClassLength, 0);
    SetIf(values, found->values.size());
    SetIf(maxValueNameLength, longestName);
    SetIf(maxValueLength, largestData);
    SetIf(securityDescriptorSize, 0);
    SetFileTime(found->lastWrite, lastWriteTime);
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey)
{
    if (subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (LSTATUS status = SplitPath(subKey, &parts); status != ERROR_SUCCESS)
        return status;
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;  // a key is deleted through its parent
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    return call.Write([&](RegKey& at, bool* changed) {
        // Stops one part short to reach the parent: for A\B it goes to A and looks for B there.
        // With a single part the parent is the key of the handle.
        RegKey* parent = Walk(&at, parts, parts.size() - 1);
        const RegKey* target = parent == nullptr ? nullptr : parent->FindSubKey(parts.back());
        if (target == nullptr)
            return ERROR_FILE_NOT_FOUND;
        // A key that still has subkeys is refused; RegDeleteTree removes a key with all below it.
        // This is tested before RemoveSubKey, which destroys target.
        if (!target->subKeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->RemoveSubKey(parts.back());
        parent->lastWrite = FileTimeNow();
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteTree(HKEY key, LPCSTR subKey)
{
    std::vector<std::string> parts;
    if (LSTATUS status = SplitPath(subKey, &parts); status != ERROR_SUCCESS)
        return status;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    return call.Write([&](RegKey& at, bool* changed) {
        const std::int64_t now = FileTimeNow();
        // Without a path the key is emptied but stays in place. Whether that changes anything is
        // worked out before the lists are cleared, as afterwards both would be empty.
        if (parts.empty()) {
            *changed = !at.values.empty() || !at.subKeys.empty();
            at.values.clear();
            at.subKeys.clear();
            at.lastWrite = now;
            return ERROR_SUCCESS;
        }
        RegKey* parent = Walk(&at, parts, parts.size() - 1);
        if (parent == nullptr || !parent->RemoveSubKey(parts.back()))
            return ERROR_FILE_NOT_FOUND;
        parent->lastWrite = now;
        *changed = true;
        return ERROR_SUCCESS;
    });
}

// A change is written to the hive file before its call returns, so nothing is left to flush and
// just the handle is checked.
LSTATUS RegFlushKey(HKEY key)
{
    Call call;
    return call.Open(key);
}

LSTATUS RegSaveKey(HKEY key, LPCSTR file, LPSECURITY_ATTRIBUTES)
{
    if (file == nullptr || *file == '\0')
        return ERROR_INVALID_PARAMETER;
    Call call;
    if (LSTATUS status = call.Open(key); status != ERROR_SUCCESS)
        return status;
    RegKey* found = nullptr;
    if (LSTATUS status = call.Read(&found); status != ERROR_SUCCESS)
        return status;
    platform::AtomicWriteOptions options;
    options.newFileMode = 0600;  // a saved key may hold settings not meant for everyone
    options.replace = false;
    // The saved key becomes the root of the new text. Its own name is not written, and the paths
    // below it start at its subkeys.
    const std::string text = platform::detail::FormatHive(*found);
    if (!Parses(text))
        return ERROR_BADDB;
    return StatusOf(platform::WriteFileAtomically(file, text, options));
}

LSTATUS RegRestoreKey(HKEY key, LPCSTR, DWORD)
{
    Call call;
    const LSTATUS status = call.Open(key);
    return status != ERROR_SUCCESS ? status : ERROR_CALL_NOT_IMPLEMENTED;
}

LSTATUS RegNotifyChangeKeyValue(HKEY key, BOOL, DWORD, HANDLE, BOOL)
{
    Call call;
    const LSTATUS status = call.Open(key);
    return status != ERROR_SUCCESS ? status : ERROR_CALL_NOT_IMPLEMENTED;
}

namespace platform {

// Takes the first setting that fits: TALV_REGISTRY_DIR as it stands, then XDG_CONFIG_HOME if
// absolute, then the home folder. Nothing is cached, so a change of the environment shows at the
// next call.
std::string RegistryStoreDir()
{
    if (const char* dir = std::getenv("TALV_REGISTRY_DIR"); dir != nullptr && dir[0] != '\0')
        return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/talv/registry";
    return HomeDir() + "/.config/talv/registry";
}

// Lets a program explain why calls on a hive give ERROR_ACCESS_DENIED. An empty text means either
// that no reason was found or that the handle is not one of the four hives.
std::string RegistryStoreFault(HKEY hive)
{
    const auto id = reinterpret_cast<std::uintptr_t>(hive);
    if (id < kFirstHive || id >= kFirstHive + std::size(kHiveNames))
        return "";
    return Distrust(HiveFile(id - kFirstHive));
}

}  // namespace platform
