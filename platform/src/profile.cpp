#include "platform/profile.h"

#include "platform/atomicfile.h"
#include "platform/syserror.h"

#include "file_snapshot.h"
#include "profile_text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

using platform::detail::FileSnapshot;
using platform::detail::FileVersion;
using platform::detail::IniDocument;
using platform::detail::IniEditor;
using platform::detail::IniLine;
using platform::detail::IniLineKind;
using platform::detail::TrimBlanks;

namespace {

struct CachedProfile {
    CachedProfile() = default;
    CachedProfile(FileSnapshot loaded, std::string_view text) : snapshot(std::move(loaded)), document(text) {}

    FileSnapshot snapshot;  // only its version is kept: the text lives on in document
    IniDocument document;
    std::uint64_t lastUse = 0;
};

// Parsed files by the path the caller gave. An entry is used only while the
// file on disk is still the version it was parsed from.
class ProfileCache {
public:
    // The file at path as it is now; null (with an errno value in *error)
    // when it exists but cannot be read.
    std::shared_ptr<const CachedProfile> Get(const std::string& path, int* error)
    {
        FileVersion now;
        if ((*error = platform::detail::CurrentVersion(path, &now)) != 0)
            return nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            const auto it = files_.find(path);
            if (it != files_.end() && it->second->snapshot.Version() == now) {
                it->second->lastUse = ++clock_;
                return it->second;
            }
        }
        FileSnapshot snapshot;
        if ((*error = snapshot.Load(path)) != 0)
            return nullptr;
        const std::string text = snapshot.TakeText();
        auto fresh = std::make_shared<CachedProfile>(std::move(snapshot), text);
        std::lock_guard<std::mutex> guard(mutex_);
        fresh->lastUse = ++clock_;
        files_[path] = fresh;
        if (files_.size() > kMaxFiles)
            EvictOldest();
        return fresh;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        files_.clear();
    }

private:
    static constexpr std::size_t kMaxFiles = 64;

    void EvictOldest()
    {
        auto oldest = files_.begin();
        for (auto it = files_.begin(); it != files_.end(); ++it) {
            if (it->second->lastUse < oldest->second->lastUse)
                oldest = it;
        }
        files_.erase(oldest);
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<CachedProfile>> files_;
    std::uint64_t clock_ = 0;
};

ProfileCache& Cache()
{
    static ProfileCache cache;
    return cache;
}

}  // namespace

// The writes of an open ProfileBatch: the file's text as this thread has
// changed it so far, and its parsed form for reads.
struct platform::BatchState {
    explicit BatchState(const std::string& file) : path(file), lock(file) {}

    std::string path;
    platform::FileLock lock;
    int error = 0;
    bool dirty = false;
    std::string text;
    std::shared_ptr<const CachedProfile> parsed;
};

namespace {

using platform::BatchState;

thread_local std::vector<BatchState*> t_batches;

BatchState* ActiveBatch(LPCSTR file)
{
    for (BatchState* batch : t_batches) {
        if (batch->path == file)
            return batch;
    }
    return nullptr;
}

// The parsed file, or an empty document for a file that is missing or
// unreadable (the reason then goes to the last-error code).
std::shared_ptr<const CachedProfile> Load(LPCSTR file)
{
    if (BatchState* batch = file == nullptr ? nullptr : ActiveBatch(file); batch != nullptr && batch->error == 0) {
        if (batch->parsed == nullptr)
            batch->parsed = std::make_shared<const CachedProfile>(platform::detail::FileSnapshot {}, batch->text);
        return batch->parsed;
    }
    int error = file == nullptr ? EINVAL : 0;
    std::shared_ptr<const CachedProfile> profile;
    if (file != nullptr)
        profile = Cache().Get(file, &error);
    if (profile == nullptr) {
        platform::SetLastErrorCode(error);
        static const auto empty = std::make_shared<const CachedProfile>();
        return empty;
    }
    if (!profile->snapshot.Version().exists)
        platform::SetLastErrorCode(ENOENT);
    return profile;
}

// The value of key as the file holds it (quotes kept), or null.
const IniDocument::Item* FindEntry(const IniDocument& document, LPCSTR section, LPCSTR key)
{
    const IniDocument::Section* found = document.FindSection(TrimBlanks(section));
    return found == nullptr ? nullptr : IniDocument::FindEntry(*found, TrimBlanks(key));
}

std::string_view StripQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size)
{
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n != 0)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Fills a caller's buffer with a list of zero-terminated strings and the
// final zero, cutting it as Windows does when it does not fit.
class ListWriter {
public:
    ListWriter(LPSTR buffer, DWORD size) : buffer_(buffer), size_(size) {}

    void Add(std::string_view first, std::string_view second = {})
    {
        if (full_)
            return;
        // The entry, its zero and the list's closing zero must fit; a cut
        // list keeps its last two bytes for the two closing zeros.
        if (used_ + first.size() + second.size() + 2 > size_) {
            const std::size_t limit = static_cast<std::size_t>(size_) - 2;
            Put(first, limit);
            Put(second, limit);
            full_ = true;
            return;
        }
        Put(first, size_);
        Put(second, size_);
        buffer_[used_++] = '\0';
    }

    DWORD Finish()
    {
        if (full_) {
            buffer_[size_ - 2] = '\0';
            buffer_[size_ - 1] = '\0';
            return size_ - 2;
        }
        buffer_[used_] = '\0';
        if (used_ == 0)
            buffer_[1] = '\0';
        return static_cast<DWORD>(used_);
    }

private:
    // Copies as much of text as fits below limit.
    void Put(std::string_view text, std::size_t limit)
    {
        const std::size_t room = used_ < limit ? limit - used_ : 0;
        const std::size_t n = text.size() < room ? text.size() : room;
        if (n != 0)
            std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
    }

    LPSTR buffer_;
    DWORD size_;
    std::size_t used_ = 0;
    bool full_ = false;
};

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A key that reads back as itself: not empty, no '=', not a comment or a
// section header.
bool IsWritableKey(std::string_view key)
{
    return !key.empty() && key.find('=') == std::string_view::npos && !HasLineBreak(key) && key.front() != ';'
        && key.front() != '[';
}

BOOL Fail(int error)
{
    platform::SetLastErrorCode(error);
    return FALSE;
}

// Applies edit to the file under its lock; the file is written only when
// the edit changed a line.
template <typename Edit>
BOOL EditProfile(LPCSTR file, Edit&& edit)
{
    if (BatchState* batch = ActiveBatch(file)) {
        if (batch->error != 0)
            return Fail(batch->error);
        IniEditor editor(batch->text);
        if (edit(editor)) {
            batch->text = editor.Text();
            batch->dirty = true;
            batch->parsed = nullptr;
        }
        return TRUE;
    }
    const std::string path(file);
    platform::FileLock lock(path);
    if (!lock.Locked())
        return Fail(lock.Error());
    std::string text;
    if (int rc = platform::ReadWholeFile(path, &text, platform::limits::kProfileBytes); rc != 0 && rc != ENOENT)
        return Fail(rc);
    IniEditor editor(text);
    if (!edit(editor))
        return TRUE;
    if (int rc = platform::WriteFileAtomically(path, editor.Text()); rc != 0)
        return Fail(rc);
    return TRUE;
}

// Normalises the lines given to WritePrivateProfileSection; false when one
// of them would not read back as a line of this section.
bool SectionBody(LPCSTR lines, std::vector<std::string>* body)
{
    for (LPCSTR p = lines; *p != '\0'; p += std::strlen(p) + 1) {
        const std::string_view raw(p);
        if (HasLineBreak(raw))
            return false;
        const IniLine line = platform::detail::ClassifyIniLine(raw);
        switch (line.kind) {
        case IniLineKind::Blank:
            break;
        case IniLineKind::Comment:
            body->emplace_back(TrimBlanks(raw));
            break;
        case IniLineKind::Entry:
            if (!IsWritableKey(line.name))
                return false;
            body->push_back(std::string(line.name) + "=" + std::string(line.value));
            break;
        case IniLineKind::Text:
            if (line.name.front() == '[')
                return false;
            body->emplace_back(line.name);
            break;
        case IniLineKind::Section:
            return false;
        }
    }
    return true;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size, LPCSTR file)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const auto profile = Load(file);
    const IniDocument& document = profile->document;
    if (section == nullptr || key == nullptr) {
        if (size < 2) {
            buffer[0] = '\0';
            return 0;
        }
        ListWriter list(buffer, size);
        if (section == nullptr) {
            for (const auto& each : document.Sections())
                list.Add(each.name);
        } else if (const auto* found = document.FindSection(TrimBlanks(section))) {
            for (const auto& item : found->items) {
                if (IniDocument::IsFirstOfKey(*found, item))
                    list.Add(item.key);
            }
        }
        return list.Finish();
    }
    if (const auto* entry = FindEntry(document, section, key))
        return CopyText(StripQuotes(entry->value), buffer, size);
    std::string_view fallback = defaultText == nullptr ? "" : defaultText;
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file)
{
    if (section == nullptr || key == nullptr)
        return static_cast<UINT>(defaultValue);
    const auto profile = Load(file);
    const auto* entry = FindEntry(profile->document, section, key);
    std::string_view text = entry == nullptr ? std::string_view {} : TrimBlanks(StripQuotes(entry->value));
    if (text.empty())
        return static_cast<UINT>(defaultValue);
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > INT32_MAX + std::int64_t {1})
            magnitude = INT32_MAX + std::int64_t {1};
    }
    const std::int64_t value = negative ? -magnitude : (magnitude > INT32_MAX ? INT32_MAX : magnitude);
    return static_cast<UINT>(static_cast<std::int32_t>(value));
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR file)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, file);
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file)
{
    if (buffer == nullptr || size == 0)
        return 0;
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    const auto profile = Load(file);
    ListWriter list(buffer, size);
    if (const auto* found = section == nullptr ? nullptr : profile->document.FindSection(TrimBlanks(section))) {
        for (const auto& item : found->items) {
            if (item.hasValue)
                list.Add(item.key + "=", item.value);
            else
                list.Add(item.key);
        }
    }
    return list.Finish();
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (section == nullptr && key == nullptr && value == nullptr) {
        platform::FlushProfileCache();
        return TRUE;
    }
    if (section == nullptr || file == nullptr || *file == '\0')
        return Fail(EINVAL);
    const std::string_view sectionName = TrimBlanks(section);
    if (HasLineBreak(sectionName))
        return Fail(EINVAL);
    if (key == nullptr)
        return EditProfile(file, [&](IniEditor& editor) { return editor.DeleteSection(sectionName); });
    const std::string_view keyName = TrimBlanks(key);
    if (!IsWritableKey(keyName))
        return Fail(EINVAL);
    if (value == nullptr)
        return EditProfile(file, [&](IniEditor& editor) { return editor.DeleteKey(sectionName, keyName); });
    if (HasLineBreak(value))
        return Fail(EINVAL);
    return EditProfile(file, [&](IniEditor& editor) { return editor.SetValue(sectionName, keyName, value); });
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR file)
{
    if (section == nullptr || file == nullptr || *file == '\0')
        return Fail(EINVAL);
    const std::string_view sectionName = TrimBlanks(section);
    if (HasLineBreak(sectionName))
        return Fail(EINVAL);
    if (lines == nullptr)
        return EditProfile(file, [&](IniEditor& editor) { return editor.DeleteSection(sectionName); });
    std::vector<std::string> body;
    if (!SectionBody(lines, &body))
        return Fail(EINVAL);
    return EditProfile(file, [&](IniEditor& editor) { return editor.ReplaceSection(sectionName, body); });
}

BOOL GetPrivateProfileStruct(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR file)
{
    if (section == nullptr || key == nullptr || data == nullptr)
        return Fail(EINVAL);
    const auto profile = Load(file);
    const auto* entry = FindEntry(profile->document, section, key);
    if (entry == nullptr)
        return Fail(ENOENT);
    const std::string_view text = StripQuotes(entry->value);
    if (text.size() != 2 * std::size_t {size} + 2)
        return Fail(EINVAL);
    std::vector<unsigned char> bytes(size + std::size_t {1});
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return Fail(EINVAL);
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
        if (i < size)
            sum += bytes[i];
    }
    if ((sum & 0xFF) != bytes[size])
        return Fail(EBADMSG);
    std::memcpy(data, bytes.data(), size);
    return TRUE;
}

BOOL WritePrivateProfileStruct(LPCSTR section, LPCSTR key, const void* data, UINT size, LPCSTR file)
{
    if (data == nullptr)
        return WritePrivateProfileString(section, key, nullptr, file);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(2 * std::size_t {size} + 2);
    unsigned sum = 0;
    for (UINT i = 0; i <= size; ++i) {
        const unsigned byte = i < size ? bytes[i] : (sum & 0xFF);
        sum += byte;
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    return WritePrivateProfileString(section, key, text.c_str(), file);
}

namespace platform {

void FlushProfileCache()
{
    Cache().Clear();
}

ProfileBatch::ProfileBatch(const std::string& path)
{
    if (ActiveBatch(path.c_str()) != nullptr)
        return;  // nested: the outer batch writes
    auto state = std::make_unique<BatchState>(path);
    if (!state->lock.Locked())
        state->error = state->lock.Error();
    else if (int rc = ReadWholeFile(path, &state->text, limits::kProfileBytes); rc != 0 && rc != ENOENT)
        state->error = rc;
    t_batches.push_back(state.get());
    state_ = std::move(state);
}

ProfileBatch::~ProfileBatch()
{
    if (state_ != nullptr)
        std::erase(t_batches, state_.get());
}

int ProfileBatch::Commit()
{
    if (state_ == nullptr)
        return 0;
    if (state_->error != 0)
        return state_->error;
    // A write that changes nothing still clears what killed writes left.
    if (!state_->dirty) {
        RemoveStaleTemporariesOf(state_->path);
        return 0;
    }
    if (int rc = WriteFileAtomically(state_->path, state_->text); rc != 0)
        return rc;
    state_->dirty = false;
    return 0;
}

}  // namespace platform
