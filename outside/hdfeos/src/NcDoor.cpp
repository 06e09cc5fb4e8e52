#include "WvHdfEos/NcDoor.h"

#include "WvHdfEos/He5Door.h"

#include <netcdf.h>

namespace hdfeos {

int NcOpenHeld(const platform::InputFile& file, int* ncid, std::string* refusal)
{
    if (!file.Open()) return NC_ENOTNC;
    // A netCDF-4 file is an HDF5 file that netCDF reads through HDF5 here.
    if (HeldIsHdf5(file)) {
        const hid_t opened = OpenHeld(file, H5P_DEFAULT, refusal);
        if (opened < 0) return NC_EHDFERR;
        H5Fclose(opened);
    }
    return nc_open(file.HeldName().c_str(), NC_NOWRITE, ncid);
}

}  // namespace hdfeos
