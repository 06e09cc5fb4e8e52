// A file's content together with the version it was read from, for caches
// that must notice when another thread or process replaced the file.
#pragma once

#include "platform/inputfile.h"

#include <string>
#include <sys/stat.h>

namespace platform::detail {

// Identity of one version of a file. WriteFileAtomically gives every version
// a new inode; in-place edits by other tools show in size and times.
struct FileVersion {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    timespec ctime {};

    bool operator==(const FileVersion& other) const;
};

// The version now at path; exists is false when there is no file. Returns 0
// or an errno value other than ENOENT.
int CurrentVersion(const std::string& path, FileVersion* version);

// Holds the file open while it lives: the file system cannot hand the inode
// number of a cached version to a newer file, so comparing versions never
// mistakes a replaced file for the cached one.
class FileSnapshot {
public:
    // Reads the file at path; a missing file gives an empty snapshot whose
    // version does not exist. Returns 0 or an errno value (EINVAL for what
    // is no regular file, refused without waiting).
    int Load(const std::string& path);

    const std::string& Text() const { return text_; }
    // Hands the text over, for callers that keep only a parsed form of it.
    std::string TakeText() { return std::move(text_); }
    const FileVersion& Version() const { return version_; }

private:
    InputFile file_;
    FileVersion version_;
    std::string text_;
};

}  // namespace platform::detail
