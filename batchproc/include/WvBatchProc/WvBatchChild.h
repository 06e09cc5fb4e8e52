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

// Runs args[0] with args and waits for its end, however long, unless the
// program ends first (EndAll). The exit status (128 + n when signal n ended
// it), or kNotStarted when the program is missing, cannot be started, is
// ending, or an argument holds a control character (a name carrying a
// newline is never handed on); *error then says why. What the child writes
// to standard error still reaches the runner's; its last line goes to
// *said when given.
int Run(const Args& args, CString* error = nullptr, CString* said = nullptr);

// For the end of the program, from any thread: every running child is asked
// to end (its whole process group, killed after graceMs) and no new one
// starts. There is no way back.
void EndAll(int graceMs = 2000);
// True once EndAll was called: a child that failed was ended by it.
bool Ending();

// The argument vector as one line for the log, each element in double
// quotes; for reading only, never split again.
CString LogText(const Args& args);

}  // namespace WvBatchChild
