#include "WvL2GeneratorEngine/WvRunOutputs.h"

#include "platform/atomicfile.h"
#include "platform/commitset.h"
#include "platform/inputfile.h"
#include "platform/tempfile.h"

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kScratchPrefix = "WvL2Generator-";

std::mutex& LiveMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<WvRunOutputs*>& Live()
{
    static std::set<WvRunOutputs*> live;
    return live;
}

std::string Reason(int error) { return std::strerror(error); }

// A step may still be writing into the folder while a signal removes it:
// what it adds meanwhile goes in the next pass.
void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    for (int pass = 0; pass < 50 && !path.empty() && fs::exists(fs::symlink_status(path, ignored)); ++pass)
        fs::remove_all(path, ignored);
}

// Hidden entries ".NAME.<anything>" of a killed run: its work folder,
// removed under the lock of the outputs, and the staged temporaries of its
// files, which another program writing the same name may still be filling:
// those only when no live write holds them.
void RemoveStaleWork(const std::string& folder, const std::vector<std::string>& names)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        for (const std::string& name : names) {
            const std::string prefix = "." + name + ".";
            if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0
                && fs::is_directory(fs::symlink_status(entry.path(), ec))) {
                RemoveTree(entry.path().string());
                break;
            }
        }
    }
    for (const std::string& name : names)
        platform::RemoveStaleTemporariesOf(folder + "/" + name);
}

// A kept output, held open through the door, copied whole into the work
// folder under a name nothing else takes meanwhile; 0 or an errno value.
int CopyToWork(const platform::InputFile& source, const std::string& to)
{
    platform::StagedFile copy(to, platform::AtomicWriteOptions{.replace = false});
    int rc = copy.Error();
    if (rc == 0)
        rc = platform::CopyHeldInto(source, copy.Descriptor());
    return rc != 0 ? rc : copy.Commit();
}

// Scratch folders "WvL2Generator-<pid>-XXXXXX" of this user's processes
// that have ended.
void RemoveStaleScratch(const std::string& parent)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(kScratchPrefix, 0) != 0)
            continue;
        const long pid = std::strtol(file.c_str() + std::strlen(kScratchPrefix), nullptr, 10);
        struct stat st {};
        if (pid <= 0 || ::lstat(entry.path().c_str(), &st) != 0 || st.st_uid != ::geteuid() || !S_ISDIR(st.st_mode))
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            RemoveTree(entry.path().string());
    }
}

}  // namespace

std::vector<std::string> WvRunOutputs::Settle(const std::string& folder)
{
    return platform::SettleCommitSets(folder, "products");
}

WvRunOutputs::~WvRunOutputs()
{
    Discard();
}

int WvRunOutputs::Claim(const std::string& folder, const std::vector<std::string>& names, bool create,
                        const std::string& scratchParent, std::string* error)
{
    Discard();
    m_settled.clear();
    if (names.empty()) {
        *error = "No output to claim";
        return 0;
    }
    m_folder = folder;
    m_names = names;
    m_create = create;
    // Named apart from the outputs, whose own writers lock them by name;
    // taken without waiting, and kept with the user's other locks: nothing
    // is left beside the outputs.
    std::string why;
    m_lockFd = platform::TakeLockFile(folder + "/." + names.front() + ".lock", 0, &why);
    if (m_lockFd < 0) {
        *error = errno == EWOULDBLOCK ? "Another run is making " + names.front() + " in " + folder
                                      : "Cannot lock the outputs in " + folder + ": " + why;
        return 0;
    }
    // A killed run's set first: its sources lie in its work folder.
    m_settled = Settle(folder);
    RemoveStaleWork(folder, names);
    RemoveStaleScratch(scratchParent);
    if (create) {
        for (const std::string& name : names) {
            struct stat st {};
            if (::lstat((folder + "/" + name).c_str(), &st) == 0) {
                *error = name + " file is exist";
                Release();
                return 0;
            }
        }
    }
    m_work = platform::MakeTempDir("." + names.front() + ".", folder);
    m_scratch = platform::MakeTempDir(kScratchPrefix + std::to_string(::getpid()) + "-", scratchParent);
    if (m_work.empty() || m_scratch.empty()) {
        *error = "Cannot make the run's work folders in " + folder + " and " + scratchParent + ": " +
                 Reason(errno);
        Release();
        return 0;
    }
    {
        std::lock_guard lock(LiveMutex());
        Live().insert(this);
    }
    // A run that updates its outputs changes copies of them.
    if (!create) {
        for (const std::string& name : names) {
            const std::string source = folder + "/" + name;
            const platform::InputFile held(source);
            if (held.Error() == ENOENT)
                continue;
            std::string why = held.Reason();
            if (held.Open()) {
                const int copied = CopyToWork(held, m_work + "/" + name);
                why = copied != 0 ? Reason(copied) : "";
            }
            if (!why.empty()) {
                *error = "Cannot copy " + source + " to work on: " + why;
                Discard();
                return 0;
            }
        }
    }
    return 1;
}

int WvRunOutputs::Commit(std::string* error)
{
    std::lock_guard lock(LiveMutex());
    if (m_work.empty()) {
        *error = "The run holds no outputs";
        return 0;
    }
    // One set: the outputs, each new one only where no file is, then the
    // side files the run keeps, over their earlier copies. A kill between
    // two moves leaves no output alone under its final name: the next run
    // in the folder settles the set first.
    platform::CommitSet set;
    std::error_code ec;
    for (const std::string& name : m_names)
        if (fs::exists(fs::path(m_work) / name, ec))
            set.Add(m_work + "/" + name, m_folder + "/" + name, !m_create);
    for (const auto& entry : fs::directory_iterator(m_work, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name[0] != '.' &&
            std::find(m_names.begin(), m_names.end(), name) == m_names.end())
            set.Add(entry.path().string(), m_folder + "/" + name, true);
    }
    set.AddLeftover(m_work);
    const int rc = set.Empty() ? 0 : set.Commit();
    if (rc != 0)
        *error = "Cannot put the products in place in " + m_folder + ": " + Reason(rc);
    Live().erase(this);
    Release();
    return rc == 0 ? 1 : 0;
}

void WvRunOutputs::Discard()
{
    std::lock_guard lock(LiveMutex());
    Live().erase(this);
    Release();
}

int WvRunOutputs::DiscardAll()
{
    std::lock_guard lock(LiveMutex());
    const int count = static_cast<int>(Live().size());
    for (WvRunOutputs* run : Live())
        run->Release();
    Live().clear();
    return count;
}

void WvRunOutputs::Release()
{
    RemoveTree(m_work);
    RemoveTree(m_scratch);
    m_work.clear();
    m_scratch.clear();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}
