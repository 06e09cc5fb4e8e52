// What a record's path holds, read without waiting: a pipe or a device named
// as a parameter file is refused at once and never written over.
#pragma once

#include "platform/afx.h"

namespace wvparm {

// A regular file that opens for reading; no file to read (the defaults are
// written in its place); or something that is no regular file (a pipe, a
// device, a folder) or a file larger than any record. *why, when given,
// receives the reason.
enum class PathHolds { File, Nothing, Refused };
PathHolds Holds(const CString& path, CString* why = nullptr);

// True when path holds something refused (above); the reason then
// goes to the last error and to the library's log.
bool RefusedRead(const CString& path);

}  // namespace wvparm
