/*
 * Opens grid files through HDF-EOS5, handing out a held file's id only after NamesOtherFile has
 * walked the HDF5 file beneath it.
 */
#include "WvHdfEos/He5Door.h"

#include <HE5_HdfEosDef.h>

namespace hdfeos {

hid_t He5OpenHeld(const platform::InputFile& file, std::string* refusal)
{
    if (!HeldForUpdate(file)) return -1;
    DenyExternalLinks();
    const hid_t opened = HE5_GDopen(file.HeldName().c_str(), H5F_ACC_RDWR);
    hid_t h5 = -1, group = -1;
    // When HE5_EHidinfo fails, the file is closed too, but refusal stays untouched.
    if (opened < 0 || (HE5_EHidinfo(opened, &h5, &group) >= 0 && !NamesOtherFile(h5, refusal))) return opened;
    HE5_GDclose(opened);
    return -1;
}

hid_t He5CreateStaged(const std::string& temporary)
{
    return HE5_GDopen(temporary.c_str(), H5F_ACC_TRUNC);
}

}  // namespace hdfeos
