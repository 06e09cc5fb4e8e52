// Where in an HDF-EOS5 file the editor finds what it reads and writes.
#pragma once

namespace hdfeos {

// The group holding the file's own attributes (its kind, window, times).
inline constexpr char kFileAttributesGroup[] = "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES";

}  // namespace hdfeos
