// A product file this process did not write is walked by WvProductCheck, a
// program of its own started fresh (never a fork of a process whose other
// threads may hold locks), before HDF5 parses it here: a file that would
// crash or stall HDF5 is refused with its name and the reason, and the
// program goes on. A file is known by its device, inode, size,
// modification and change time, so one checked (or written) once in the
// process is not checked again, also after this process renamed it into
// place, while one rewritten since is; one that passed is kept in the
// user's record for the programs that open it next (CheckRecord.h). The
// reader opens the file once (platform::InputFile: a pipe, device or
// folder is refused before anything could wait on it) and the checker
// reads that descriptor, never the path again: the verdict is keyed by the
// file the checker read, whatever the path names meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include <platform/inputfile.h>

#include <sys/stat.h>

namespace dataset {

struct CheckLimits {
    unsigned seconds = 30;           // wall-clock time the walk may take
    std::uint64_t memoryMiB = 1024;  // address space it may add
};

struct CheckResult {
    enum class Kind { kSound, kDamaged, kNotHdf5, kNotRegular, kUnchecked };
    Kind kind = Kind::kUnchecked;
    // Why it is damaged, or why it could not be checked; for kNotRegular the
    // refusal itself.
    std::string reason;
    bool final = false;  // the same file will get the same answer
};

// The checker of the running installation: WvProductCheck in the running
// program's folder, else in bin/ beside the folder of this library (tests
// and benchmarks run from folders of their own); "" when there is none.
std::string ProductChecker();

// Runs checker now, whatever is known of the file: on the file held open
// on descriptor, which path named; or on path opened here.
CheckResult RunProductCheck(const std::string& checker, const std::string& path, int descriptor,
                            const CheckLimits& limits);
CheckResult RunProductCheck(const std::string& checker, const std::string& path, const CheckLimits& limits);

// Starts a checker ahead of the next file this process checks, and from
// then on one ahead of each next file: for programs that open files as the
// user picks them, whose opens would otherwise wait for the checker to load.
void PrepareProductCheck();

// What is known of the file held open on descriptor (path named it), or
// what a check of it finds now.
CheckResult CheckFile(const std::string& path, int descriptor);
CheckResult CheckFile(const platform::InputFile& file);
// The same for the file at path, opened here. A path that names nothing
// counts as sound: opening it fails in its own words.
CheckResult CheckFile(const std::string& path);

// "<path> is damaged: <reason>", "Cannot check <path>: <reason>", "<path>
// is a folder", "<path> is not a regular file", or "" for a file that may
// be read or is no HDF5 file.
std::string RefusalText(const std::string& path, const CheckResult& result);

// "<path> is a folder" or "<path> is not a regular file", for what stat
// says of path.
std::string NotRegularText(const std::string& path, const struct stat& st);

// "Cannot open <path>: the HDF5 file is cut short: <size> of its <length>
// bytes" (or damaged), or "Cannot open <path> as an HDF5 file" for a held
// file HDF5 does not open.
std::string NotHdf5Text(const platform::InputFile& file);

// True when the held file may be read: written by this process, checked
// before, or sound now. False with the reason in error.
bool CheckOutsideFile(const platform::InputFile& file, std::string& error);

// Whether the file open on descriptor is known to have passed (or to have
// been written by this process) as it now is, without checking it.
bool PassedCheck(int descriptor);

// Records the file open on descriptor as it now is as written by this
// process.
void TrustWrittenFile(int descriptor);

// Carries what is known of a file this process renamed to target, given
// its stat before the rename: a rename moves the change time alone. A file
// that changed otherwise meanwhile is not carried.
void CarryRenamed(const struct stat& before, const std::string& target);

// What is known of a file goes from its state before (fstat) to its state
// after a change this process made without touching its bytes: room
// reserved beyond its end moves its modification time, and must not cost a
// check of the file at its next opening.
void CarryKnown(const struct stat& before, const struct stat& after);

}  // namespace dataset
