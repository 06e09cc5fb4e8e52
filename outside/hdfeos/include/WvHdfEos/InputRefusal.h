// Why the door (platform::InputFile) refused a file, in the words readers
// of outside files give: a socket cannot even be opened, and is no regular
// file like a pipe or a device.
#pragma once

#include <platform/inputfile.h>

#include <string>

namespace hdfeos {

// Why the file could not be opened, without its name, as
// InputFile::Reason() says it, but "it is not a regular file" for a socket
// too; "" when open.
std::string RefusalReason(const platform::InputFile& file);

// "<path> is a folder" or "<path> is not a regular file" for a file
// refused as no regular file; "" otherwise.
std::string NotRegularText(const platform::InputFile& file);

}  // namespace hdfeos
