#include "CheckRecord.h"

#include "FileNames.h"

#include <platform/atomicfile.h>
#include <platform/inputfile.h>
#include <platform/registry.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace dataset {
namespace {

constexpr const char* kHeader = "TALV checked products 2\n";
// Files remembered; the oldest go first.
constexpr std::size_t kMaxRecorded = 4096;
// Far beyond kMaxRecorded lines: a longer file is no record of ours.
constexpr off_t kMaxRecordBytes = 1 << 20;

// A folder or file only this user can have written.
bool OwnAndPrivate(const struct stat& st)
{
    return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool TrustedFolder(const std::string& folder)
{
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OwnAndPrivate(st);
}

std::vector<FileKey> Parse(const std::string& text)
{
    std::vector<FileKey> keys;
    if (text.compare(0, std::char_traits<char>::length(kHeader), kHeader) != 0) return keys;
    std::size_t at = std::char_traits<char>::length(kHeader);
    while (at < text.size() && keys.size() < kMaxRecorded) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        FileKey key;
        int used = 0;
        const std::string line = text.substr(at, end - at);
        if (std::sscanf(line.c_str(), "%" SCNu64 " %" SCNu64 " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64 "%n",
                        &key.device, &key.inode, &key.size, &key.seconds, &key.nanoseconds, &key.changeSeconds,
                        &key.changeNanoseconds, &used) != 7 ||
            static_cast<std::size_t>(used) != line.size())
            return {};  // not written by us: nothing in it counts
        keys.push_back(key);
        at = end + 1;
    }
    return keys;
}

// The record's keys; false when it exists but cannot be trusted or read.
bool Read(const std::string& path, std::vector<FileKey>& keys)
{
    keys.clear();
    const platform::InputFile file(path);
    if (!file.Open()) return file.Error() == ENOENT;
    std::string text;
    const bool ok = OwnAndPrivate(file.Stat()) && file.Size() <= kMaxRecordBytes &&
                    file.ReadAll(&text, kMaxRecordBytes) == 0 &&
                    text.size() <= static_cast<std::size_t>(kMaxRecordBytes);
    if (ok) keys = Parse(text);
    return ok;
}

// The keys RecordSoundLater was given, written one after another by one
// thread; the process waits for it as it ends. The writer is detached and
// known by the process that started it: a child forked meanwhile (a
// contained reader, a test's child) starts its own instead of waiting for
// or joining a thread it does not have.
class LaterWrites {
public:
    ~LaterWrites()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return !Running(); });
    }

    void Add(const FileKey& key)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_keys.push_back(key);
            if (Running()) return;
            try {
                std::thread([this] { Run(); }).detach();
                m_writer = getpid();
                return;
            } catch (const std::system_error&) {
                m_keys.pop_back();
            }
        }
        RecordSound(key);
    }

private:
    bool Running() const { return m_writer == getpid(); }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_keys.empty()) {
            const FileKey key = m_keys.front();
            m_keys.erase(m_keys.begin());
            lock.unlock();
            RecordSound(key);
            lock.lock();
        }
        m_writer = 0;
        m_idle.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<FileKey> m_keys;
    pid_t m_writer = 0;  // the process whose writer thread runs; 0 when none does
};

}  // namespace

FileKey KeyOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
            st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

std::string CheckRecordPath()
{
    return FolderOf(platform::RegistryStoreDir()) + "/checked/products";
}

bool RecordedSound(const FileKey& key)
{
    const std::string path = CheckRecordPath();
    std::vector<FileKey> keys;
    return TrustedFolder(FolderOf(path)) && Read(path, keys) && std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool RecordSound(const FileKey& key)
{
    const std::string path = CheckRecordPath();
    const std::string folder = FolderOf(path);
    if (platform::MakeDirectories(folder, 0700) != 0 || !TrustedFolder(folder)) return false;
    platform::FileLock lock(path);
    std::vector<FileKey> keys;
    if (!lock.Locked() || !Read(path, keys)) return false;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
    keys.push_back(key);
    const std::size_t drop = keys.size() > kMaxRecorded ? keys.size() - kMaxRecorded : 0;
    std::string text = kHeader;
    char line[192];
    for (auto k = keys.begin() + static_cast<std::ptrdiff_t>(drop); k != keys.end(); ++k) {
        std::snprintf(line, sizeof line, "%" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                      k->device, k->inode, k->size, k->seconds, k->nanoseconds, k->changeSeconds,
                      k->changeNanoseconds);
        text += line;
    }
    platform::AtomicWriteOptions options;
    options.newFileMode = 0600;
    return platform::WriteFileAtomically(path, text, options) == 0;
}

void RecordSoundLater(const FileKey& key)
{
    static LaterWrites writes;
    writes.Add(key);
}

}  // namespace dataset
