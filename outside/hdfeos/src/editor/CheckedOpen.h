// The editor's one way into a file HDF5 is to parse: the path is opened
// once (platform::InputFile: a pipe, device or folder is refused before
// anything could wait on it), the program's check judges that file, and
// HDF5 is handed that same file, never the path again.
#pragma once

#include <hdf5.h>

#include <string>

namespace hdfeos {

// The file opened read-only, or -1 with the sentence a user reads in
// failure; refused tells that the file was refused before HDF5 was asked
// (the check, or what the path names), not that HDF5 could not open it.
hid_t OpenCheckedFile(const std::string& path, std::string& failure, bool& refused);

// Whether path names a regular file that starts with HDF4's signature.
bool StartsAsHdf4(const std::string& path);

}  // namespace hdfeos
