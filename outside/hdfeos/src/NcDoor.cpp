#include "WvHdfEos/NcDoor.h"

#include <netcdf.h>

namespace hdfeos {

int NcOpenHeld(const platform::InputFile& file, int* ncid)
{
    return file.Open() ? nc_open(file.HeldName().c_str(), NC_NOWRITE, ncid) : NC_ENOTNC;
}

}  // namespace hdfeos
