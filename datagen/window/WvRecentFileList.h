// The editor's recent-file list: the last 16 opened paths, newest first,
// kept in the registry store as the framework keeps them ("Recent File
// List", values File1 .. File16).
#pragma once

#include <string>
#include <vector>

class WvRecentFileList {
public:
    static constexpr size_t kSize = 16;

    // Reads the list of the store.
    WvRecentFileList();

    // Puts path first (once) and stores the list.
    void Add(const std::string& path);
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    void Save() const;

    std::vector<std::string> m_paths;
};
