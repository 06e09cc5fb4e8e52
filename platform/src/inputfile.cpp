#include "platform/inputfile.h"

#include "platform/runinputs.h"
#include "platform/syserror.h"
#include "runinputs_table.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

InputFile::InputFile(const std::string& path) : InputFile(path, O_RDONLY) {}

InputFile InputFile::ForUpdate(const std::string& path)
{
    return InputFile(path, O_RDWR);
}

InputFile::InputFile(const std::string& path, int flags) : m_path(path)
{
    // A name the run holds reaches the file it took, never what the name
    // holds now.
    struct stat taken {};
    // O_NONBLOCK only keeps the open itself from waiting: a regular file
    // reads the same with it.
    const int how = flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = -1;
    const bool held = flags == O_RDONLY && runinputs::OpenHeld(path, how, &fd, &taken);
    if (!held)
        fd = open(path.c_str(), how);
    if (fd < 0) {
        // A socket (or a device without its driver) cannot even be opened:
        // it is no regular file either.
        m_error = errno == ENXIO ? EINVAL : errno;
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        m_error = errno;
        close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return;
    }
    if (held && !runinputs::Same(st, taken)) {
        m_error = ESTALE;
        close(fd);
        return;
    }
    m_fd = fd;
    m_stat = st;
}

InputFile::~InputFile()
{
    Close();
}

InputFile::InputFile(InputFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error),
      m_stat(other.m_stat)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_stat = other.m_stat;
    }
    return *this;
}

void InputFile::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

std::string InputFile::Reason() const
{
    if (m_fd >= 0)
        return {};
    if (m_error == EISDIR)
        return "it is a folder";
    if (m_error == EINVAL)
        return "it is not a regular file";
    if (m_error == ESTALE)
        return kInputChanged;
    return SystemErrorText(m_error);
}

std::string InputFile::Message() const
{
    if (m_fd >= 0)
        return {};
    if (m_error == EISDIR)
        return m_path + " is a folder";
    if (m_error == EINVAL)
        return m_path + " is not a regular file";
    return m_path + ": " + Reason();
}

std::string InputFile::HeldName() const
{
    return m_fd >= 0 ? "/proc/self/fd/" + std::to_string(m_fd) : std::string();
}

int InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    if (m_fd < 0)
        return m_error != 0 ? m_error : EBADF;
    auto* at = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t n = pread(m_fd, at, count, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        at += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

int InputFile::ReadAll(std::string* data, std::int64_t limit) const
{
    data->clear();
    if (m_fd < 0)
        return m_error != 0 ? m_error : EBADF;
    if (m_stat.st_size > limit)
        return EFBIG;
    char buffer[65536];
    for (std::int64_t offset = 0;;) {
        const ssize_t n = pread(m_fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        // Grown since it was opened.
        if (offset + n > limit) {
            data->clear();
            return EFBIG;
        }
        data->append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

std::string InputFile::TooLargeMessage(std::int64_t limit) const
{
    struct stat now {};
    const std::int64_t size = m_fd >= 0 && fstat(m_fd, &now) == 0 ? now.st_size : m_stat.st_size;
    return m_path + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
           " a file of its kind may hold";
}

std::string InputFile::ReadFailure(int rc, std::int64_t limit) const
{
    if (rc == EFBIG)
        return TooLargeMessage(limit);
    return Open() ? m_path + ": " + SystemErrorText(rc) : Message();
}

int InputFile::Release()
{
    return std::exchange(m_fd, -1);
}

InputStream OpenStream(const InputFile& file)
{
    if (!file.Open()) {
        errno = file.Error() != 0 ? file.Error() : EBADF;
        return nullptr;
    }
    // Opened anew through the held name, not dup'ed: a dup would share the
    // offset with every other stream of the same file.
    const int fd = open(file.HeldName().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return InputStream(stream);
}

int ReadWholeFile(const std::string& path, std::string* data, std::int64_t limit, std::string* why)
{
    const InputFile file(path);
    const int rc = file.Open() ? file.ReadAll(data, limit) : file.Error();
    if (!file.Open())
        data->clear();
    if (why != nullptr)
        *why = rc == 0 ? std::string() : file.ReadFailure(rc, limit);
    return rc;
}

}  // namespace platform
