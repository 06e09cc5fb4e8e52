// The file HDF5 holds open, compared with one the caller holds: a reader
// that judged the file open on its own descriptor reads through HDF5 only
// once HDF5 holds that very file, whatever its name names by then.
#pragma once

#include "WvHdfEos/RegularFile.h"

#include <hdf5.h>

namespace hdfeos {

// HDF5's own descriptor of file (its default driver); -1 with another driver.
int He5HeldDescriptor(hid_t file);

// Whether HDF5 holds open as file the file open on descriptor.
bool He5HoldsFile(hid_t file, int descriptor);

}  // namespace hdfeos
