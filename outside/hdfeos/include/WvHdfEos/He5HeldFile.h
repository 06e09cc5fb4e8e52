// The file HDF5 holds open, compared with one the caller holds: a reader
// that judged the file open on its own descriptor reads through HDF5 only
// once HDF5 holds that very file, whatever its name names by then.
#pragma once

#include <hdf5.h>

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

// HDF5's own descriptor of file (its default driver); -1 with another driver.
int He5HeldDescriptor(hid_t file);

// Whether HDF5 holds open as file the file open on descriptor.
bool He5HoldsFile(hid_t file, int descriptor);

}  // namespace hdfeos
