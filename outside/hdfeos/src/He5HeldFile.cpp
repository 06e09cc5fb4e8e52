#include "WvHdfEos/He5HeldFile.h"

#include <sys/stat.h>

namespace hdfeos {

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
