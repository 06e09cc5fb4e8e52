// Why a file the format drivers would not open is refused, in words an
// operator can act on: it is missing or empty, of no format the reader
// knows, cut short, or damaged inside.
#pragma once

#include <string>

namespace novu {

std::string Refusal(const std::string& path);

}  // namespace novu
