#include "platform/runinputs.h"
#include "platform/inputfile.h"
#include "runinputs_table.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

// A run holds a few names (a day's hours and its grids at most). Every
// read and change of the table is under g_change; fd alone is also read
// without it, to pass by an empty table quickly.
struct Slot {
    std::atomic<int> fd{-1};
    int refs = 0;
    struct stat taken {};
    char key[PATH_MAX] {};
};

std::array<Slot, 64> g_slots;
std::mutex g_change;

// A child forked while another thread held the lock would wait for it for
// ever: fork waits for the change to end, and both sides go on with the
// lock free and the table whole.
[[maybe_unused]] const int g_forkSafe = pthread_atfork(
    [] { g_change.lock(); }, [] { g_change.unlock(); }, [] { g_change.unlock(); });

// One spelling per file name: "a//b", "./a" and a relative name from the
// current folder are the same key.
bool KeyOf(const std::string& path, char (&key)[PATH_MAX])
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error || path.empty())
        return false;
    const std::string text = absolute.lexically_normal().string();
    if (text.size() >= sizeof key)
        return false;
    std::memcpy(key, text.c_str(), text.size() + 1);
    return true;
}

// The slot already holding key, with one more reference; -1 when none.
// Under g_change.
int TakenSlot(const char (&key)[PATH_MAX])
{
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        if (slot.fd.load(std::memory_order_relaxed) >= 0 && std::strcmp(slot.key, key) == 0) {
            ++slot.refs;
            return static_cast<int>(i);
        }
    }
    return -1;
}

constexpr int kFull = -2;

// The slot holding path from now on; -1 when path is left to its reader's
// own open, kFull when every slot is taken.
int HoldSlot(const std::string& path)
{
    char key[PATH_MAX];
    if (!KeyOf(path, key))
        return -1;
    {
        std::lock_guard lock(g_change);
        if (const int taken = TakenSlot(key); taken >= 0)
            return taken;
    }
    // Opened without the lock, which InputFile takes to look the name up.
    InputFile file(path);
    if (!file.Open())
        return -1;
    std::lock_guard lock(g_change);
    // Another thread may have taken the name meanwhile: its file stays.
    if (const int taken = TakenSlot(key); taken >= 0)
        return taken;
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        if (slot.fd.load(std::memory_order_relaxed) >= 0)
            continue;
        slot.taken = file.Stat();
        std::memcpy(slot.key, key, sizeof key);
        slot.refs = 1;
        slot.fd.store(file.Release(), std::memory_order_relaxed);
        return static_cast<int>(i);
    }
    return kFull;
}

void ReleaseSlot(int index)
{
    std::lock_guard lock(g_change);
    Slot& slot = g_slots[static_cast<std::size_t>(index)];
    if (--slot.refs > 0)
        return;
    const int fd = slot.fd.exchange(-1, std::memory_order_relaxed);
    if (fd >= 0)
        close(fd);
}

}  // namespace

namespace runinputs {

bool OpenHeld(const std::string& path, int flags, int* fd, struct stat* taken)
{
    bool any = false;
    for (const Slot& slot : g_slots)
        any = any || slot.fd.load(std::memory_order_relaxed) >= 0;
    char key[PATH_MAX];
    if (!any || !KeyOf(path, key))
        return false;
    // Opened under the lock: a descriptor released meanwhile could be
    // another file's by the time its /proc name is opened.
    std::lock_guard lock(g_change);
    for (const Slot& slot : g_slots) {
        const int held = slot.fd.load(std::memory_order_relaxed);
        if (held >= 0 && std::strcmp(slot.key, key) == 0) {
            *taken = slot.taken;
            *fd = open(("/proc/self/fd/" + std::to_string(held)).c_str(), flags);
            return true;
        }
    }
    return false;
}

bool Same(const struct stat& st, const struct stat& taken)
{
    // Not the change time: linking the file elsewhere changes it, not its bytes.
    return st.st_dev == taken.st_dev && st.st_ino == taken.st_ino && st.st_size == taken.st_size &&
           st.st_mtim.tv_sec == taken.st_mtim.tv_sec && st.st_mtim.tv_nsec == taken.st_mtim.tv_nsec;
}

}  // namespace runinputs

RunInputs::RunInputs(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        Hold(path);
}

RunInputs::~RunInputs()
{
    Release();
}

RunInputs::RunInputs(RunInputs&& other) noexcept
    : m_slots(std::exchange(other.m_slots, {})), m_refusal(std::exchange(other.m_refusal, {}))
{
}

RunInputs& RunInputs::operator=(RunInputs&& other) noexcept
{
    if (this != &other) {
        Release();
        m_slots = std::exchange(other.m_slots, {});
        m_refusal = std::exchange(other.m_refusal, {});
    }
    return *this;
}

bool RunInputs::Hold(const std::string& path)
{
    const int slot = HoldSlot(path);
    if (slot >= 0)
        m_slots.push_back(slot);
    if (slot != kFull)
        return true;
    if (m_refusal.empty())
        m_refusal = "Cannot hold " + path + ": " + std::to_string(g_slots.size()) + " inputs are held already";
    return false;
}

void RunInputs::Release()
{
    for (const int slot : m_slots)
        ReleaseSlot(slot);
    m_slots.clear();
    m_refusal.clear();
}

}  // namespace platform
