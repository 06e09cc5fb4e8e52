// The generator's own messages: the daily log with the program's tag, and
// for errors also a message box (on the standard error when no window
// shows boxes, as in the unattended runs).
#pragma once

void LogText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
