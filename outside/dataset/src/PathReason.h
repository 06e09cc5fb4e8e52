// Why no product file can be read from what a path opened to, so that a
// refusal names the reason a user can act on.
#pragma once

#include <platform/inputfile.h>

#include <string>

namespace dataset {

// "Cannot open <path>: <the system's reason>" for a path that names nothing
// this process may read ("No such file or directory", "Permission denied",
// "Too many levels of symbolic links"), "<path> is a folder", "<path> is
// not a regular file" (a pipe, a device, a socket), "<path> is empty"; ""
// for a file that may be read.
std::string UnreadableReason(const platform::InputFile& file);

}  // namespace dataset
