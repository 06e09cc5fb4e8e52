// The check every writer makes on an output path a user (or a caller on a
// command line) gave, before it writes anything: never one of the files it
// reads, never into a folder that is not there, and a question before an
// existing file is replaced.
#pragma once

#include <string>
#include <vector>

namespace platform {

// True when a and b name one file however each is written: the same device
// and inode when both exist (so "./", "../", symbolic and hard links all
// match), else the same absolute path once "." and ".." are resolved and
// the links of its existing folders followed.
bool IsSameFile(const std::string& a, const std::string& b);

struct OutputPathCheck {
    enum Kind {
        kFree,       // nothing there yet: write
        kExists,     // a file of that name: ask before replacing it
        kIsInput,    // the output is inputs[input]: refuse
        kNoFolder,   // its folder is missing or no folder: refuse
        kIsFolder,   // the path names a folder: refuse
    };
    Kind kind = kFree;
    int input = -1;
    // What to tell the user: the refusal's reason, or for kExists the
    // replace question; empty for kFree.
    std::string text;

    bool Refused() const { return kind == kIsInput || kind == kNoFolder || kind == kIsFolder; }
};

// Checks output against the files the writer reads, in their order.
OutputPathCheck CheckOutputPath(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace platform
