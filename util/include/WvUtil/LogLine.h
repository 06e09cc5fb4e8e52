// Line-level pieces shared by the text logs of the system (the daily log and
// the operation log): caller text made safe for a one-line record, and the
// append that keeps every line whole when several programs write at once.
#pragma once

#include "platform/cstring.h"

#include <cstddef>
#include <string>

namespace talvlog {

// Appends the bytes with CR, LF and TAB written as \r, \n and \t, so caller
// text cannot start a line or a field of its own.
void AppendEscaped(std::string& line, const char* data, size_t length);
// Appends the line whole or not at all, under the file's lock: a write cut
// short is cut back off the file. False when the file cannot be opened or
// the line was not appended whole.
bool AppendLine(const CString& path, const std::string& line);

}  // namespace talvlog
