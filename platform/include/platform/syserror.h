// System error texts and the per-thread last-error code of the platform layer.
#pragma once

#include <string>

namespace platform {

// Text of a system error code (an errno value). Thread-safe.
std::string SystemErrorText(int code);

// ": " and the text of errno where it names a fault of the disk (full,
// over quota, too large, an I/O error, read-only), else "". For a library
// whose messages leave the system's reason out (HDF5, libtiff): read right
// after its call failed.
std::string DiskErrorSuffix();

// The code left by the last failed platform call of the calling thread, as
// the Windows last-error value is kept per thread; 0 when none failed.
// Named apart from the system's own last-error helpers.
int LastErrorCode();
void SetLastErrorCode(int code);

}  // namespace platform
