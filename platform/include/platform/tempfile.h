// Temporary files and folders with unpredictable names (mkstemp/mkdtemp).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The system's folder for temporary files: $TMPDIR when it names an existing
// folder, else /tmp.
std::string TempDir();

// Creates a new empty file, readable and writable by its owner only, named
// prefix followed by random characters, in folder (TempDir() when empty).
// Returns its full name, or an empty text with LastErrorCode() set.
// Separators in prefix are replaced, so the file always lands in folder.
std::string MakeTempFile(const std::string& prefix, const std::string& folder = {});

// Opens a scratch file that MakeTempFile made as a C stream with an fopen
// mode ("wb+", "rb", ...). Only a regular file of this user's with no
// other name is opened, never through a link and never made anew: null
// with errno set otherwise.
FILE* OpenTempStream(const std::string& path, const char* mode);

// As MakeTempFile, for a new folder of mode 0700.
std::string MakeTempDir(const std::string& prefix, const std::string& folder = {});

// The private folder of one running instance of a program: prefix, the
// process id, "-" and random characters, in folder (TempDir() when empty),
// mode 0700. Empty with LastErrorCode() set when it cannot be made.
std::string MakeInstanceDir(const std::string& prefix, const std::string& folder = {});

// A folder of an instance that ended without tidying up (killed, crashed).
struct StaleInstanceDir {
    std::string path;
    int pid = 0;
    std::string error;  // why it could not be removed; empty when it was
};

// Removes from folder this user's MakeInstanceDir folders of prefix whose
// process no longer exists; with onlyEmpty, one that still holds anything
// stays, untouched and unlisted. A pid in use again keeps its folder. What
// was removed or tried, for the caller's log.
std::vector<StaleInstanceDir> RemoveStaleInstanceDirs(const std::string& folder, const std::string& prefix,
                                                      bool onlyEmpty);

// When SIGHUP, SIGINT or SIGTERM ends the process, dir is removed first if
// it is empty; the signal then ends the process as it would have. An empty
// dir stops this. One folder per process: a later call replaces it.
void RemoveEmptyDirAtSignal(const std::string& dir);

}  // namespace platform
