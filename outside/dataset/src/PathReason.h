// Why no product file can be read at a path, found before anything opens
// it, so that a refusal names the reason a user can act on.
#pragma once

#include <string>

namespace dataset {

// "Cannot open <path>: <the system's reason>" for a path that names nothing
// this process may read ("No such file or directory", "Permission denied",
// "Too many levels of symbolic links"), "<path> is a folder", "<path> is
// empty"; "" for a file that may be read. A path of another kind (a FIFO, a
// device) is the open's to refuse.
std::string UnreadableReason(const std::string& path);

}  // namespace dataset
