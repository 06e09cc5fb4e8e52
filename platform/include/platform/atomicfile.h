// Whole-file writes and exclusive locks on a path, shared by every writer of
// configuration, record, log, product and image files.
#pragma once

#include "platform/inputfile.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

struct AtomicWriteOptions {
    // Mode asked for a file that does not exist yet; the umask takes its
    // bits away as for any new file. An existing file keeps its own mode.
    // Secret-bearing files pass 0600.
    mode_t newFileMode = 0666;
    // False: fail with EEXIST instead of replacing an existing file.
    bool replace = true;
    // True: the temporary starts as a copy of the target, for writers that
    // change a file rather than fill it anew (ENOENT when there is none).
    bool startFromTarget = false;
};

// The one way a file is written whole or not at all, for writers that fill
// a file by its name (HDF5, FreeImage) or through a descriptor.
//
// Results:
// - Construction makes a temporary file beside the target (same folder, a
//   hidden name), empty or with the target's content (startFromTarget), its
//   descriptor open for reading and writing at offset 0: Error() is 0 and
//   TempPath() names it, or Error() is an errno value and nothing was made.
//   The temporary already has the mode the target will have: an existing
//   target's own, else newFileMode less the umask (never a private 0600 that
//   stays private).
// - Prepare() flushes the temporary to disk without putting it in place, so
//   that a writer of several files can make all of them ready before any
//   replaces its target; the descriptor, which holds the temporary's lock,
//   stays open until the rename. 0, or an errno value that Commit() then
//   returns too.
// - Commit() prepares the temporary when not done yet and renames it over
//   the target (links it, when replace is false), then returns 0; or
//   returns an errno value, leaving the target untouched.
// Guarantees:
// - A reader of the target sees the old file or the new one, never a part.
// - A temporary that is not committed, or whose commit fails, is removed
//   when the object goes; nothing is left behind. The temporary of a
//   process killed mid-write is removed by the next write to the same
//   target, whatever its age, since no live write marks it; a live write's
//   never is, also when a library has put a new file at its name (see
//   RemoveStaleTemporaries).
// - A symbolic link at the target is followed and stays a link; a target
//   the caller may not write is refused (EACCES) as a write in place would be.
// - Only a regular file is replaced: a device, FIFO or socket at the target
//   (or at the end of a link there) is refused with EINVAL, at construction
//   and again at the rename; WriteFailureText() says it in words.
class StagedFile {
public:
    explicit StagedFile(const std::string& path, const AtomicWriteOptions& options = {});
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    int Error() const { return error_; }
    const std::string& TempPath() const { return temp_; }
    // The temporary's own descriptor; -1 after Commit().
    int Descriptor() const { return fd_; }
    int Prepare();
    // Starts the disk on what the temporary holds so far, without waiting,
    // so that a file written in parts over a while finds little left to
    // flush at Prepare(). 0 or an errno value; the file stays as it is.
    int StartWriteBack() const;
    int Commit();
    // text with the temporary's name put back as the path the writer was
    // given: a library that filled the temporary names it in its errors,
    // and a user must never read of a file they do not have.
    std::string AsTarget(std::string text) const;

private:
    friend class CommitSet;
    // Moved into place by a CommitSet.
    void Placed();

    std::string path_;
    std::string target_;
    std::string folder_;
    std::string temp_;
    int fd_ = -1;
    // The lock that stands for the temporary's name, held with fd_.
    int nameLock_ = -1;
    int error_ = 0;
    bool replace_ = true;
    bool prepared_ = false;
    bool committed_ = false;
};

// Removes the temporaries of base that killed writes left in folder, however
// young; never one a live write holds (a lock on a byte of the file far past
// the data, and the lock that stands for its name, both held from creation
// until the rename).
void RemoveStaleTemporaries(const std::string& folder, const std::string& base);
// The same for a write to path: beside the file a link at path leads to,
// where a StagedFile of path makes its temporaries.
void RemoveStaleTemporariesOf(const std::string& path);

// Copies every byte of the held file into the descriptor to (a staged
// file's) and goes back to its start. 0 or an errno value.
int CopyHeldInto(const InputFile& from, int to);

// 0 when nothing, or a regular file (a link to one too), stands at path:
// what a write may put its file in place of. Else EINVAL for anything that
// is no regular file, or the error that kept it from being looked at.
int ReplaceError(const std::string& path);

// Why a write to path failed with error, for a writer that names path
// itself: for EEXIST (a writer that replaces nothing found its name, free
// when it looked, taken before its commit) that another writer put a file
// there meanwhile, with what that file tells of its writer (the user and
// the time it was written); for EINVAL "not a regular file"; else the
// system's text.
std::string WriteFailureReason(const std::string& path, int error);

// What a writer says when a write to path failed with error: "<path> is
// not a regular file" for EINVAL, as the read door says, else
// "<path>: <WriteFailureReason>".
std::string WriteFailureText(const std::string& path, int error);

// Makes data the whole content of path through a StagedFile. Returns 0 or an
// errno value; on failure path is untouched and no temporary file is left.
int WriteFileAtomically(const std::string& path, std::string_view data,
                        const AtomicWriteOptions& options = {});

// The one way a log is appended to: path opened for appending, created with
// mode (less the umask) when missing, without waiting for a reader of a
// pipe and refused unless it is a regular file. A descriptor, or -1 with
// errno set (EINVAL for what is no regular file, EISDIR for a folder).
int OpenForAppend(const std::string& path, mode_t mode = 0666);

// Flushes a folder's entries (new names, renames) to disk; file systems
// that refuse it are left as they are.
void SyncFolder(const std::string& folder);

// Creates folder and its missing parents with the given mode. Returns 0 or an
// errno value.
int MakeDirectories(const std::string& folder, mode_t mode = 0755);

// The lock file that stands for path, and in *byte the byte of it that
// does. It lies in this user's private lock folder (RuntimeDir() of sync.h),
// never beside path: a program leaves nothing in a user's folder that the
// user did not ask for. It is one of a fixed set of files, however many
// paths are locked; the file and byte come from the identity (device,
// inode) of path's folder and path's base name, a link at path followed, so
// every spelling of one file meets at one byte. A descriptor, or -1 with
// errno set (ENOENT when path's folder does not exist) and, when the lock
// folder is refused, *reason naming it and its owner.
int OpenLockFile(const std::string& path, off_t* byte = nullptr, std::string* reason = nullptr);

// Takes the exclusive lock that stands for path (an open-file-description
// lock on its byte of OpenLockFile), waiting at most waitMs, or as long as
// it takes when waitMs is negative. A descriptor whose close drops the lock
// (so does the holder's death), or -1 with errno set (EWOULDBLOCK when
// another holds it still) and *reason saying why.
int TakeLockFile(const std::string& path, int waitMs, std::string* reason = nullptr);

// Exclusive lock on a path between the threads and processes of the user,
// held from construction to destruction: TakeLockFile waited for as long as
// it takes, so the path itself may be replaced by WriteFileAtomically while
// locked. Not recursive: a thread must not lock a path it already holds.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Locked() const { return fd_ >= 0; }
    // errno value of a failed lock (the lock file could not be opened).
    int Error() const { return error_; }
    // Why it failed: the lock folder and its owner where that was refused,
    // else the system's text; empty when locked.
    std::string Reason() const;

private:
    int fd_ = -1;
    int error_ = 0;
    std::string reason_;
};

}  // namespace platform
