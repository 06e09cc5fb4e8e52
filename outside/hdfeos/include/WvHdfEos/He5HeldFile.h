// The descriptor of the file HDF5 holds open, for reading its bytes
// alongside HDF5: the very file HDF5 parses, whatever its name names by
// then.
#pragma once

#include <hdf5.h>

namespace hdfeos {

// HDF5's own descriptor of file (its default or stdio driver); -1 with
// another driver.
int He5HeldDescriptor(hid_t file);

}  // namespace hdfeos
