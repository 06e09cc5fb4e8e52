#include "platform/commitset.h"

#include "platform/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJournalPrefix = ".talv-commit.";
constexpr std::string_view kMagic = "talv-commit-set 1";

// What a journal records of one move.
struct Move {
    std::string source;
    std::string target;
    bool replace = true;
    dev_t device = 0;
    ino_t inode = 0;
};

struct Journal {
    std::vector<Move> moves;
    std::vector<std::string> leftovers;
};

// The lock a committing process holds on its journal: an open-file-
// description lock, so that even a thread of the same process sees it.
bool TakeMark(int fd)
{
    struct flock mark {};
    mark.l_type = F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &mark) == 0;
}

bool IsFile(const std::string& path, const Move& move)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && st.st_dev == move.device && st.st_ino == move.inode;
}

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Fields separated by NUL bytes: no path can hold one.
std::string Encode(const Journal& journal)
{
    std::string text;
    const auto field = [&text](const std::string& value) {
        text += value;
        text += '\0';
    };
    field(std::string(kMagic));
    field(std::to_string(getpid()));
    field(std::to_string(journal.moves.size()));
    for (const Move& move : journal.moves) {
        field(move.replace ? "replace" : "new");
        field(move.source);
        field(move.target);
        field(std::to_string(move.device));
        field(std::to_string(move.inode));
    }
    field(std::to_string(journal.leftovers.size()));
    for (const std::string& path : journal.leftovers)
        field(path);
    field("end");
    return text;
}

// False for a journal its writer did not finish: nothing had moved then.
bool Decode(const std::string& text, Journal* journal)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos)
            return false;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::size_t next = 0;
    const auto take = [&fields, &next](std::string* value) {
        if (next >= fields.size())
            return false;
        *value = fields[next++];
        return true;
    };
    const auto count = [&take](std::size_t* value) {
        std::string digits;
        if (!take(&digits) || digits.empty() || digits.size() > 18 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *value = std::stoull(digits);
        return true;
    };
    std::string magic, pid, kind, end;
    std::size_t moves = 0, leftovers = 0, device = 0, inode = 0;
    if (!take(&magic) || magic != kMagic || !take(&pid) || !count(&moves) || moves > fields.size())
        return false;
    for (std::size_t i = 0; i < moves; ++i) {
        Move move;
        if (!take(&kind) || (kind != "new" && kind != "replace") || !take(&move.source) || !take(&move.target) ||
            !count(&device) || !count(&inode))
            return false;
        move.replace = kind == "replace";
        move.device = static_cast<dev_t>(device);
        move.inode = static_cast<ino_t>(inode);
        journal->moves.push_back(std::move(move));
    }
    if (!count(&leftovers) || leftovers > fields.size())
        return false;
    journal->leftovers.resize(leftovers);
    for (std::string& path : journal->leftovers)
        if (!take(&path))
            return false;
    return take(&end) && end == "end" && next == fields.size();
}

// One move, done so that doing it again after a kill is harmless. 0 or an
// errno value.
int Place(const Move& move)
{
    const bool source = IsFile(move.source, move);
    if (IsFile(move.target, move)) {
        // Linked, its own name not yet removed.
        if (source && unlink(move.source.c_str()) != 0)
            return errno;
        return 0;
    }
    if (!source)
        return ENOENT;
    if (move.replace)
        return rename(move.source.c_str(), move.target.c_str()) == 0 ? 0 : errno;
    if (link(move.source.c_str(), move.target.c_str()) != 0)
        return errno;
    return unlink(move.source.c_str()) == 0 ? 0 : errno;
}

bool Replaced(const Journal& journal)
{
    for (const Move& move : journal.moves)
        if (move.replace && IsFile(move.target, move) && !IsFile(move.source, move))
            return true;
    return false;
}

// No file replaced yet: the new files placed go again, the older ones
// stay as they were. The sources too, for a writer that is gone.
void TakeBack(const Journal& journal, bool sources)
{
    for (const Move& move : journal.moves) {
        if (!move.replace && IsFile(move.target, move))
            unlink(move.target.c_str());
        if (sources && IsFile(move.source, move))
            unlink(move.source.c_str());
    }
}

// A set that replaced a file and cannot be completed: the older files of
// the set describe data that is gone, so every target goes.
void RemoveWhole(const Journal& journal)
{
    for (const Move& move : journal.moves) {
        if (move.replace || IsFile(move.target, move))
            unlink(move.target.c_str());
        if (IsFile(move.source, move))
            unlink(move.source.c_str());
    }
}

void RemoveLeftovers(const Journal& journal)
{
    std::error_code ignored;
    for (const std::string& path : journal.leftovers)
        fs::remove_all(path, ignored);
}

// The folders of the set's targets, each once.
std::vector<std::string> TargetFolders(const Journal& journal)
{
    std::vector<std::string> folders;
    for (const Move& move : journal.moves) {
        const std::string folder = FolderOf(move.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

void SyncFolders(const Journal& journal)
{
    for (const std::string& folder : TargetFolders(journal))
        SyncFolder(folder);
}

// Recorded paths do not depend on the working folder of whoever settles.
std::string Absolute(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

// The journal under a new hidden name in folder, locked before its content
// is written. -1 with errno set.
int CreateJournal(const std::string& folder, const std::string& content, std::string* path)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        std::string name = folder + "/" + std::string(kJournalPrefix);
        for (const unsigned char r : random)
            name += kLetters[r % (sizeof kLetters - 1)];
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A recoverer that took the empty file for a dead one's has removed
        // it: start again under another name.
        struct stat st {};
        if (!TakeMark(fd) || fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        std::string_view rest = content;
        int error = 0;
        while (!rest.empty() && error == 0) {
            const ssize_t n = write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
                rest.remove_prefix(static_cast<std::size_t>(n));
        }
        if (error == 0 && fsync(fd) != 0)
            error = errno;
        if (error != 0) {
            unlink(name.c_str());
            close(fd);
            errno = error;
            return -1;
        }
        SyncFolder(folder);
        *path = std::move(name);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void CloseJournal(int fd, const std::string& path, const std::string& folder)
{
    unlink(path.c_str());
    SyncFolder(folder);
    close(fd);  // the lock goes only once the name is gone
}

}  // namespace

void CommitSet::Add(const std::string& source, const std::string& target, bool replace)
{
    entries_.push_back({source, target, replace, nullptr});
}

void CommitSet::Add(StagedFile& file)
{
    entries_.push_back({file.TempPath(), file.target_, file.replace_, &file});
}

void CommitSet::AddLeftover(const std::string& path)
{
    leftovers_.push_back(Absolute(path));
}

const std::string& CommitSet::AddedName(const Entry& entry)
{
    return entry.staged != nullptr ? entry.staged->path_ : entry.target;
}

int CommitSet::Commit()
{
    failed_.clear();
    if (entries_.empty())
        return EINVAL;
    Journal journal;
    for (Entry& entry : entries_) {
        failed_ = AddedName(entry);
        if (entry.staged != nullptr) {
            if (const int rc = entry.staged->Prepare(); rc != 0)
                return rc;
            entry.source = entry.staged->TempPath();
        }
        Move move{Absolute(entry.source), Absolute(entry.target), entry.replace};
        // A device, FIFO or socket put there since the file was staged.
        if (const int rc = ReplaceError(move.target); rc != 0)
            return rc;
        struct stat st {};
        if (lstat(move.source.c_str(), &st) != 0)
            return errno;
        move.device = st.st_dev;
        move.inode = st.st_ino;
        journal.moves.push_back(std::move(move));
    }
    journal.leftovers = leftovers_;
    // A dead writer's set over the same targets is settled first.
    for (const std::string& folder : TargetFolders(journal))
        RecoverCommitSets(folder);

    failed_ = AddedName(entries_.front());
    const std::string folder = FolderOf(journal.moves.front().target);
    std::string path;
    const int fd = CreateJournal(folder, Encode(journal), &path);
    if (fd < 0)
        return errno;
    int rc = 0;
    for (std::size_t i = 0; i < journal.moves.size() && rc == 0; ++i)
        if ((rc = Place(journal.moves[i])) != 0)
            failed_ = AddedName(entries_[i]);
    if (rc != 0) {
        if (Replaced(journal))
            RemoveWhole(journal);
        else
            TakeBack(journal, false);
    }
    SyncFolders(journal);
    RemoveLeftovers(journal);
    CloseJournal(fd, path, folder);
    if (rc == 0) {
        failed_.clear();
        for (Entry& entry : entries_)
            if (entry.staged != nullptr)
                entry.staged->Placed();
    }
    return rc;
}

int RecoverCommitSets(const std::string& folder, std::vector<SettledSet>* settledSets)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (std::string_view(entry->d_name).substr(0, kJournalPrefix.size()) == kJournalPrefix)
            names.emplace_back(entry->d_name);
    closedir(dir);

    int settled = 0;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Held: its writer is alive. Unlinked meanwhile: settled already.
        // Another user's: it names what that user may change, not this one
        // (a shared folder must not let anyone have files removed).
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || !TakeMark(fd) ||
            fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        std::string text;
        Journal journal;
        if (ReadWholeFile(path, &text, limits::kJournalBytes) == 0 && Decode(text, &journal)) {
            // The journal was written after every source was finished:
            // rolling forward loses nothing, taking back would lose a whole
            // set. Only a set that can no longer be completed goes back.
            SettledSet report;
            report.outcome = SettledSet::kCompleted;
            for (const Move& move : journal.moves) {
                if (const int rc = Place(move); rc != 0) {
                    report.outcome = Replaced(journal) ? SettledSet::kRemoved : SettledSet::kTakenBack;
                    report.reason = WriteFailureText(move.target, rc);
                    break;
                }
            }
            if (report.outcome == SettledSet::kRemoved)
                RemoveWhole(journal);
            else if (report.outcome == SettledSet::kTakenBack)
                TakeBack(journal, true);
            SyncFolders(journal);
            RemoveLeftovers(journal);
            for (const Move& move : journal.moves)
                report.targets.push_back(move.target);
            report.leftovers = journal.leftovers;
            if (settledSets)
                settledSets->push_back(std::move(report));
        }
        CloseJournal(fd, path, folder);
        ++settled;
    }
    return settled;
}

std::vector<std::string> SettleCommitSets(const std::string& folder, const char* what)
{
    std::vector<SettledSet> settled;
    RecoverCommitSets(folder, &settled);
    std::vector<std::string> lines;
    for (const SettledSet& set : settled) {
        std::string names;
        for (const std::string& path : set.targets)
            names += (names.empty() ? "" : ", ") + fs::path(path).filename().string();
        const std::string why = "; they could not be completed (" + set.reason + ")";
        switch (set.outcome) {
        case SettledSet::kCompleted:
            lines.push_back("Completed the " + std::string(what) + " a stopped run was putting in place in " +
                            folder + ": " + names);
            break;
        case SettledSet::kTakenBack:
            lines.push_back("Took back the " + std::string(what) + " a stopped run was putting in place in " +
                            folder + ": " + names + why);
            break;
        case SettledSet::kRemoved:
            lines.push_back("Removed the " + std::string(what) + " a stopped run had half put in place in " +
                            folder + ": " + names + why);
            break;
        }
    }
    return lines;
}

int CommitStaged(const std::vector<std::unique_ptr<StagedFile>>& files, std::string* why)
{
    CommitSet set;
    for (const std::unique_ptr<StagedFile>& file : files)
        set.Add(*file);
    const int rc = set.Empty() ? 0 : set.Commit();
    if (rc != 0)
        *why = WriteFailureText(set.FailedTarget(), rc);
    return rc;
}

}  // namespace platform
