#include "WvHdfEos/He5HeldFile.h"

#include <cstdio>

namespace hdfeos {

int He5HeldDescriptor(hid_t file)
{
    const hid_t access = H5Fget_access_plist(file);
    const hid_t driver = access >= 0 ? H5Pget_driver(access) : -1;
    if (access >= 0)
        H5Pclose(access);
    void* handle = nullptr;
    if (driver < 0 || H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) < 0 || handle == nullptr)
        return -1;
    // The default driver hands its descriptor, the stdio driver its FILE*.
    if (driver == H5FD_SEC2)
        return *static_cast<const int*>(handle);
    return driver == H5FD_STDIO ? fileno(*static_cast<std::FILE* const*>(handle)) : -1;
}

}  // namespace hdfeos
