// A file changed through a copy beside it: the copy takes every write and
// is renamed over the file on Commit, so the file is replaced whole or not
// at all. A copy not committed is removed.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

class StagedFile {
public:
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the copy, holding the file's content when copy is true, else
    // empty, and opens it for reading and writing. Null with errno set on
    // failure; a file the caller may not write is refused (EACCES).
    FILE* Begin(bool copy);
    // Flushes the copy to disk and closes it, so that a pair of files can
    // be made ready before either is put in place. 0 or an errno value.
    int Prepare();
    // Prepares the copy when not done yet and renames it over the file.
    // 0 or an errno value; on failure the file is untouched and the copy
    // removed.
    int Commit();
    // Closes and removes the copy.
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
    FILE* m_file = nullptr;
    mode_t m_mode = 0644;
};
