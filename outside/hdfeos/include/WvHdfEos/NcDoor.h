// netCDF opens files here alone, and only a file the caller holds
// (platform::InputFile), by the name of that descriptor: the library reads
// the very file that was opened and checked, whatever its path names by
// then.
#pragma once

#include <platform/inputfile.h>

namespace hdfeos {

// nc_open of the held file for reading: NC_NOERR with the id in ncid, or
// netCDF's status (NC_ENOTNC for a file not open).
int NcOpenHeld(const platform::InputFile& file, int* ncid);

}  // namespace hdfeos
