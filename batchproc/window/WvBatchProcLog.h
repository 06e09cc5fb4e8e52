// The batch runner's log: the daily log, message boxes, and the run log in
// the window, which worker threads feed.
#pragma once

// One line "WvBatchProc(<pid>)::<text>" in the daily log.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// LogPrint, then the text in a message box (as text, never as a format).
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// LogMessage for a refusal or a failure: the box has the error icon.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Any thread: "[Td=<thread id>] <text>" (cut at 8191 bytes) handed to the
// view's log without waiting for it, so a worker never stalls on a busy or
// closing window; lines of one thread arrive in their order. Nothing
// happens while there is no view.
void LogToView(const char* format, ...) __attribute__((format(printf, 1, 2)));
