// What InputFile asks of the run's held inputs.
#pragma once

#include <string>

#include <sys/stat.h>

namespace platform::runinputs {

// False when path is not held. Else opens the file held with flags into
// *fd (-1 with errno when that fails), sets *taken to its stat when it was
// taken, and is true.
bool OpenHeld(const std::string& path, int flags, int* fd, struct stat* taken);

// Whether st is still the file taken: the same file, neither grown,
// shortened nor written since.
bool Same(const struct stat& st, const struct stat& taken);

}  // namespace platform::runinputs
