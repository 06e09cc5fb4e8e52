// The one way a file is opened for reading. Opening a pipe for reading
// waits for its writer, and a name checked and then opened again may name
// another file by then (a folder link switched, a file swapped): so a file
// is opened once, without waiting, refused unless it is a regular file, and
// everything after (checks, parsers, HDF5 and the other libraries that take
// a name) reads that one descriptor.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace platform {

class InputFile {
public:
    InputFile() = default;
    // Opens path for reading. Open() tells whether it worked; Error() and
    // Reason() tell why not.
    explicit InputFile(const std::string& path);
    // Opens path for reading and writing, for the writers that change a file
    // in place under a lock (HDF5 in update mode); the same checks.
    static InputFile ForUpdate(const std::string& path);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Open() const { return m_fd >= 0; }
    // 0, or an errno value: the open's own, EISDIR for a folder, EINVAL
    // for anything else that is no regular file (a socket included) and
    // ESTALE for a name the run holds (platform/runinputs.h) whose file was
    // written since it was taken.
    int Error() const { return m_error; }
    // Refused as no regular file (EISDIR or EINVAL), not for want of it.
    bool NotRegular() const { return m_error == EISDIR || m_error == EINVAL; }
    // Why it could not be opened, without the name: "it is a folder", "it
    // is not a regular file", "the input changed during the run", or the
    // system's text ("No such file or directory"); empty when open.
    std::string Reason() const;
    // "<path> is not a regular file", "<path> is a folder" or
    // "<path>: <system text>"; empty when open.
    std::string Message() const;

    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }
    // The file's stat, taken from the descriptor; all zero when not open.
    const struct stat& Stat() const { return m_stat; }
    std::int64_t Size() const { return m_stat.st_size; }
    // A name of the held file itself, for a library that opens by name: it
    // reaches this descriptor's file whatever the path names meanwhile, in
    // this process and in every child started while it is held.
    std::string HeldName() const;

    // Reads count bytes at offset into buffer, going on after a short read;
    // 0, or an errno value (EIO when the file ends first).
    int ReadAt(std::int64_t offset, void* buffer, std::size_t count) const;
    // The whole file, read through the descriptor to its current end; EFBIG
    // (nothing read) when it holds more than limit bytes.
    int ReadAll(std::string* data, std::int64_t limit) const;
    // "<path> is <size> bytes, more than the <limit> a file of its kind may
    // hold", for a file that ReadAll refused with EFBIG.
    std::string TooLargeMessage(std::int64_t limit) const;
    // Why the file could not be read whole, for rc, the result of its open
    // (Error()) or of ReadAll with limit: TooLargeMessage for EFBIG,
    // Message() for a file not open, else "<path>: <system text>".
    std::string ReadFailure(int rc, std::int64_t limit) const;
    // Hands the descriptor over to the caller, who closes it; -1 when not
    // open. The object is closed after.
    int Release();

private:
    InputFile(const std::string& path, int flags);
    void Close();

    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    struct stat m_stat {};
};

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using InputStream = std::unique_ptr<std::FILE, StreamCloser>;

// A stdio stream over the held file, for parsers that read a FILE*: a
// description of its own (its own offset, at the start), reaching the same
// file whatever the path names now. Null, with errno set, when none can be
// made (the file's Error() when it is not open).
InputStream OpenStream(const InputFile& file);

// What a reader takes whole into memory, by kind of file: far above any
// real file of the kind, so that a huge or sparse file is refused with its
// size rather than exhausting the memory.
namespace limits {
// Settings and parameter files (INI): records, schedules, batch lists.
constexpr std::int64_t kProfileBytes = std::int64_t{64} << 20;
// A set's commit journal: a few names.
constexpr std::int64_t kJournalBytes = std::int64_t{16} << 20;
// Text tables and lists: correction tables, observation and grid texts, batch documents.
constexpr std::int64_t kTableBytes = std::int64_t{256} << 20;
// An operation log of one day.
constexpr std::int64_t kLogBytes = std::int64_t{1} << 30;
// A picture file read whole (a browse image, an LRIT image).
constexpr std::int64_t kImageBytes = std::int64_t{1} << 30;
// A small file of the system (/proc).
constexpr std::int64_t kSystemBytes = std::int64_t{1} << 20;
}  // namespace limits

// The whole content of the regular file at path, through an InputFile.
// 0, or an errno value (ENOENT when it does not exist, EISDIR, EINVAL for
// what is no regular file, EFBIG when it holds more than limit bytes); why,
// when given, gets the reason with the name.
int ReadWholeFile(const std::string& path, std::string* data, std::int64_t limit, std::string* why = nullptr);

}  // namespace platform
