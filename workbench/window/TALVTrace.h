// The workbench's log helpers: one line "TALV(<pid>)::<text>" in the daily
// log; TraceLogAndShow also shows the text in the message box (on standard
// error when the run is unattended).
#pragma once

void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceLogAndShow(const char* format, ...) __attribute__((format(printf, 1, 2)));
