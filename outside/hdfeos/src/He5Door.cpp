#include "WvHdfEos/He5Door.h"

#include <HE5_HdfEosDef.h>

namespace hdfeos {

hid_t He5OpenHeld(const platform::InputFile& file)
{
    return HeldForUpdate(file) ? HE5_GDopen(file.HeldName().c_str(), H5F_ACC_RDWR) : -1;
}

hid_t He5CreateStaged(const std::string& temporary)
{
    return HE5_GDopen(temporary.c_str(), H5F_ACC_TRUNC);
}

}  // namespace hdfeos
