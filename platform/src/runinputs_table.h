// What InputFile asks of the run's held inputs.
#pragma once

#include <string>

#include <sys/stat.h>

namespace platform::runinputs {

// The descriptor held for path and the file's stat when it was taken;
// -1 when path is not held. Takes no lock: a child forked while another
// thread changes the table still finds it.
int Find(const std::string& path, struct stat* taken);

// Whether st is still the file taken: the same file, neither grown,
// shortened nor written since.
bool Same(const struct stat& st, const struct stat& taken);

}  // namespace platform::runinputs
