// The log functions of a stand-alone tool: every line carries the tool's
// tag and the process id, as "WvAreaDivider(<pid>)::<text>".
#pragma once

// The tag of this process's lines; the application object sets it first.
void SetToolLogTag(const char* tag);
const char* GetToolLogTag();

// One line in the daily log.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// LogPrint, then the text in a message box (as text, never as a format).
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
