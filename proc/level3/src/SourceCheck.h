// Checks of outside source files made before a library opens them. The
// netCDF and HDF4 libraries trust the counts and offsets a file declares:
// a damaged header can make them allocate gigabytes or read far outside
// the file. What can be checked cheaply against the file's own size is
// checked here; the reading itself still runs contained.
#pragma once

#include <string>

namespace sourcecheck {

// A classic, 64-bit-offset or CDF5 netCDF file: every count, name, value
// and data offset of its header must fit in the file. Files of the
// netCDF-4 (HDF5) form pass unchecked. False with the reason in *why.
bool CheckNetcdf(const std::string& path, std::string* why);

// An HDF4 file: its descriptor blocks must chain inside the file without a
// loop, and every data element they name must lie inside the file. False
// with the reason in *why.
bool CheckHdf4(const std::string& path, std::string* why);

}  // namespace sourcecheck
