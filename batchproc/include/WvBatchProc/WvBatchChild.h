// The child programs of the batch runner: started from an argument vector
// (no shell, no PATH search), waited for, and judged by their exit status.
#pragma once

#include "platform/afx.h"

#include <string>
#include <vector>

namespace WvBatchChild {

// Exit status of a child that could not be started or was refused.
constexpr int kNotStarted = -1;

// The argument vector of a child: its path then the arguments.
using Args = std::vector<std::string>;

// "<folder>/<name>": a program installed beside the batch runner.
std::string ProgramPath(const CString& folder, const char* name);

// Runs args[0] with args and waits for its end, however long. The exit
// status (128 + n when signal n ended it), or kNotStarted when the program
// is missing, cannot be started or an argument holds a control character
// (a name carrying a newline is never handed on); *error then says why.
int Run(const Args& args, CString* error = nullptr);

// The argument vector as one line for the log, each element in double
// quotes; for reading only, never split again.
CString LogText(const Args& args);

}  // namespace WvBatchChild
