// netCDF reads the missing tail of a cut classic-format file as zeros, so a
// truncated download would import as a plausible field. This computes, from
// what the open file declares, the least size the file must have.
#pragma once

#include <cstdint>

namespace ncsize {

// For a classic, 64-bit-offset or CDF5 file: the size of its header plus
// all the variable data it declares (netCDF's own layout, without the
// padding a writer may add, so never more than a whole file has).
// For other formats (netCDF-4/HDF5, which detects cuts itself) 0. -1 when
// the file cannot be inquired.
int64_t LeastClassicSize(int ncid);

}  // namespace ncsize
