// The smallest HDF5 file with a global heap: one variable-length text
// attribute, "held". The heap check's test and its fuzz target grow it with
// collections of their own after its end.
#pragma once

#include <hdf5.h>

#include <string>

namespace heapfile {

// False when HDF5 could not write it whole.
inline bool Make(const std::string& path)
{
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, H5T_VARIABLE);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attr = H5Acreate2(file, "text", type, space, H5P_DEFAULT, H5P_DEFAULT);
    const char* text = "held";
    const bool written = H5Awrite(attr, type, &text) >= 0;
    H5Aclose(attr);
    H5Sclose(space);
    H5Tclose(type);
    return H5Fclose(file) >= 0 && written;
}

}  // namespace heapfile
