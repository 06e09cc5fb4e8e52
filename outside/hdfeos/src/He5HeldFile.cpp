#include "WvHdfEos/He5HeldFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace hdfeos {

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        close(m_fd);
}

int OpenRegularFile(const std::string& path, struct stat& st)
{
    st = {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0) {
        const int reason = errno;
        st = {};
        close(fd);
        errno = reason;
        return -1;
    }
    if (S_ISREG(st.st_mode))
        return fd;
    close(fd);
    return -1;
}

const char* NotRegularReason(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
}

int He5HeldDescriptor(hid_t file)
{
    const hid_t access = H5Fget_access_plist(file);
    const bool sec2 = access >= 0 && H5Pget_driver(access) == H5FD_SEC2;
    if (access >= 0)
        H5Pclose(access);
    void* handle = nullptr;
    return sec2 && H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) >= 0 && handle != nullptr
               ? *static_cast<const int*>(handle)
               : -1;
}

bool He5HoldsFile(hid_t file, int descriptor)
{
    const int held = He5HeldDescriptor(file);
    struct stat heldStat {}, checked {};
    return held >= 0 && fstat(held, &heldStat) == 0 && fstat(descriptor, &checked) == 0 &&
           heldStat.st_dev == checked.st_dev && heldStat.st_ino == checked.st_ino;
}

}  // namespace hdfeos
