// The ways one file is given again under another name: a copy, which only
// its name ties to the first, and a symbolic or hard link, which is the
// first file itself.
#pragma once

#include <filesystem>
#include <string>

namespace talvtest {

struct FileGivenAgain {
    const char* kind;
    void (*make)(const std::string& from, const std::string& to);
    bool sameFile;  // the two names open one file
};

inline constexpr FileGivenAgain kFileGivenAgain[] = {
    {"copy", [](const std::string& from, const std::string& to) { std::filesystem::copy_file(from, to); }, false},
    {"symbolic link",
     [](const std::string& from, const std::string& to) { std::filesystem::create_symlink(from, to); }, true},
    {"hard link",
     [](const std::string& from, const std::string& to) { std::filesystem::create_hard_link(from, to); }, true},
};

}  // namespace talvtest
