/*
 * Searches one folder for names matching a wildcard and lets the caller step through the results.
 * FindFile takes a sorted snapshot of the matches with their stat data into State, FindNextFile
 * moves an index over it, and the getters read the entry at that index. FindNextFile therefore has
 * to be called once before the first entry can be read. Files changed after FindFile still show
 * their old data.
 */
#include "platform/cfile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// '*' matches any run of characters, '?' exactly one; case-sensitive.
bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    // Remembers just the last star and how much of the name it has swallowed. "*ab" against "aab":
    // the star first takes nothing, "a" matches, "b" fails on the second "a"; the star then takes
    // one character and "ab" matches the rest.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Windows lets a trailing ".*" match an empty extension too.
bool nameMatches(std::string_view pattern, std::string_view name)
{
    if (wildcardMatch(pattern, name))
        return true;
    // "*.*" fails on "README" for want of a dot; cut to "*" it matches.
    return pattern.ends_with(".*") && wildcardMatch(pattern.substr(0, pattern.size() - 2), name);
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

struct CFileFind::State
{
    struct Entry
    {
        std::string name;
        struct stat st;
    };

    std::string root;
    std::vector<Entry> entries;
    // -1 means before the first entry, where found() gives null and the getters return empty
    // values.
    ptrdiff_t current = -1;

    const Entry* found() const
    {
        return (current >= 0 && current < static_cast<ptrdiff_t>(entries.size()))
                   ? &entries[static_cast<size_t>(current)]
                   : nullptr;
    }
};

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() = default;

void CFileFind::Close() { m_state.reset(); }

// Splits at the last separator: "logs\*.txt" searches "logs" for "*.txt", "/x" searches "/", and a
// bare mask searches ".". Null means "*.*". A name ending in a separator leaves no mask and gives
// FALSE.
BOOL CFileFind::FindFile(const char* pstrName, DWORD dwUnused)
{
    (void)dwUnused;
    // Drops earlier results first, so a failed search leaves none behind.
    Close();
    std::string pattern = pstrName != nullptr ? pstrName : "*.*";
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (mask.empty())
        return FALSE;

    auto state = std::make_unique<State>();
    std::error_code ec;
    state->root = std::filesystem::absolute(folder, ec).lexically_normal().string();
    if (ec)
        return FALSE;
    // Normalising "/work/." leaves "/work/"; the slash goes because paths are joined with their
    // own. A lone "/" is kept.
    if (state->root.size() > 1 && state->root.back() == '/')
        state->root.pop_back();

    // stat follows links; lstat is the fallback that keeps a dangling link in the list. A name
    // that fails both, such as a file deleted meanwhile, is left out.
    auto add = [&](const std::string& name) {
        std::string path = state->root + "/" + name;
        State::Entry entry{name, {}};
        if (::stat(path.c_str(), &entry.st) == 0 || ::lstat(path.c_str(), &entry.st) == 0)
            state->entries.push_back(std::move(entry));
    };
    if (!hasWildcard(mask)) {
        add(mask);
    } else if (DIR* dir = ::opendir(state->root.c_str())) {
        while (const dirent* d = ::readdir(dir))
            if (nameMatches(mask, d->d_name))
                add(d->d_name);
        ::closedir(dir);
    }
    if (state->entries.empty())
        return FALSE;
    // readdir promises no order; sorting by name makes the sequence repeatable.
    std::sort(state->entries.begin(), state->entries.end(),
              [](const State::Entry& a, const State::Entry& b) { return a.name < b.name; });
    m_state = std::move(state);
    return TRUE;
}

// Returns whether another entry follows, not whether this one is valid. With two entries, the
// first call selects 0 and returns TRUE, the second selects 1 and returns FALSE, yet entry 1 must
// still be handled. Later calls stay on it.
BOOL CFileFind::FindNextFile()
{
    if (!m_state)
        return FALSE;
    auto count = static_cast<ptrdiff_t>(m_state->entries.size());
    if (m_state->current + 1 < count)
        ++m_state->current;
    return m_state->current + 1 < count;
}

CString CFileFind::GetFileName() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    return e != nullptr ? CString(e->name) : CString();
}

CString CFileFind::GetFilePath() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    if (e == nullptr)
        return CString();
    return CString(m_state->root == "/" ? "/" + e->name : m_state->root + "/" + e->name);
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetRoot() const { return m_state ? CString(m_state->root) : CString(); }

// 0 can mean an empty file or no current entry.
ULONGLONG CFileFind::GetLength() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    return e != nullptr ? static_cast<ULONGLONG>(e->st.st_size) : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    if (e == nullptr)
        return FALSE;
    refTime = CTime(static_cast<int64_t>(e->st.st_mtim.tv_sec));
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    return e != nullptr && (e->name == "." || e->name == "..");
}

// A link to a folder counts as a folder, because its stat data is the target's.
BOOL CFileFind::IsDirectory() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    return e != nullptr && S_ISDIR(e->st.st_mode);
}

BOOL CFileFind::IsReadOnly() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    return e != nullptr && !(e->st.st_mode & S_IWUSR);
}

BOOL CFileFind::IsHidden() const
{
    const State::Entry* e = m_state ? m_state->found() : nullptr;
    return e != nullptr && e->name.starts_with('.') && !IsDots();
}
