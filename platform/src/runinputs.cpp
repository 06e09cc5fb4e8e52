#include "platform/runinputs.h"
#include "platform/inputfile.h"
#include "runinputs_table.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace platform {
namespace {

// A run holds a few names (a day's hours and its grids at most); a fixed
// table lets a forked child read it without a lock another thread held.
struct Slot {
    std::atomic<int> fd{-1};  // published last, after key and taken
    int refs = 0;
    struct stat taken {};
    char key[PATH_MAX] {};
};

std::array<Slot, 64> g_slots;
std::mutex g_change;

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

int HoldSlot(const std::string& path)
{
    char key[PATH_MAX];
    if (!KeyOf(path, key))
        return -1;
    std::lock_guard lock(g_change);
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        if (slot.fd.load(std::memory_order_relaxed) >= 0 && std::strcmp(slot.key, key) == 0) {
            ++slot.refs;
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        if (slot.fd.load(std::memory_order_relaxed) >= 0)
            continue;
        InputFile file(path);
        if (!file.Open())
            return -1;
        slot.taken = file.Stat();
        std::memcpy(slot.key, key, sizeof key);
        slot.refs = 1;
        slot.fd.store(file.Release(), std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void ReleaseSlot(int index)
{
    std::lock_guard lock(g_change);
    Slot& slot = g_slots[static_cast<std::size_t>(index)];
    if (--slot.refs > 0)
        return;
    const int fd = slot.fd.exchange(-1, std::memory_order_acq_rel);
    if (fd >= 0)
        close(fd);
}

}  // namespace

namespace runinputs {

int Find(const std::string& path, struct stat* taken)
{
    bool any = false;
    for (const Slot& slot : g_slots)
        any = any || slot.fd.load(std::memory_order_acquire) >= 0;
    char key[PATH_MAX];
    if (!any || !KeyOf(path, key))
        return -1;
    for (const Slot& slot : g_slots) {
        const int fd = slot.fd.load(std::memory_order_acquire);
        if (fd >= 0 && std::strcmp(slot.key, key) == 0) {
            *taken = slot.taken;
            return fd;
        }
    }
    return -1;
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

RunInputs::RunInputs(RunInputs&& other) noexcept : m_slots(std::exchange(other.m_slots, {})) {}

RunInputs& RunInputs::operator=(RunInputs&& other) noexcept
{
    if (this != &other) {
        Release();
        m_slots = std::exchange(other.m_slots, {});
    }
    return *this;
}

void RunInputs::Hold(const std::string& path)
{
    const int slot = HoldSlot(path);
    if (slot >= 0)
        m_slots.push_back(slot);
}

void RunInputs::Release()
{
    for (const int slot : m_slots)
        ReleaseSlot(slot);
    m_slots.clear();
}

}  // namespace platform
