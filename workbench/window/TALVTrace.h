// The workbench's log helpers: one line "TALV(<pid>)::<text>" in the daily
// log; TraceLogAndShow also shows the text in the message box (on standard
// error when the run is unattended) with the error icon, for refusals and
// failures; TraceLogAndInform does the same with the information icon, for
// work that went well.
#pragma once

void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceLogAndShow(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceLogAndInform(const char* format, ...) __attribute__((format(printf, 1, 2)));
