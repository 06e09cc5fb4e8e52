// netCDF opens files here alone, and only a file the caller holds
// (platform::InputFile), by the name of that descriptor: the library reads
// the very file that was opened and checked, whatever its path names by
// then.
#pragma once

#include <platform/inputfile.h>

#include <string>

namespace hdfeos {

// nc_open of the held file for reading: NC_NOERR with the id in ncid, or
// netCDF's status (NC_ENOTNC for a file not open; NC_EHDFERR, with why in
// refusal when given, for a netCDF-4 file the HDF5 door refuses).
int NcOpenHeld(const platform::InputFile& file, int* ncid, std::string* refusal = nullptr);

}  // namespace hdfeos
