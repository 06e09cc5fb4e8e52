// Files of outside bytes opened for reading without waiting: opening a pipe
// (or some devices) for reading waits for its other end, so what is no
// regular file is refused before anything could wait on it.
#pragma once

#include <string>

#include <sys/stat.h>

namespace hdfeos {

// A descriptor closed on scope exit.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The regular file at path, opened for reading without waiting (opening a
// pipe for reading waits for its writer), with its stat in st; -1 when it
// is none, st.st_mode then 0 with errno set when it could not be opened.
int OpenRegularFile(const std::string& path, struct stat& st);

// "it is a folder" or "it is not a regular file", for st.
const char* NotRegularReason(const struct stat& st);

}  // namespace hdfeos
