// Why a file the format drivers would not open is refused, in words an
// operator can act on: it is missing or empty, of no format the reader
// knows, cut short, or damaged inside.
#pragma once

#include <platform/inputfile.h>

#include <string>

namespace novu {

// Of the held file, read through its descriptor alone.
std::string Refusal(const platform::InputFile& file);

}  // namespace novu
