// The daily text log: one file a day in the log folder, one line per event,
// appended by every program and thread of the system.
#pragma once

#include "platform/afx.h"

#include <cstdarg>
#include <cstddef>

class TALVLog {
public:
    virtual ~TALVLog() = default;

    // Appends "YYYY-MM-DD HH:MM:SS <text>" to TALV_YYYYMMDD.log. The line is
    // appended whole or not at all; false when it was not.
    static bool Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The one body of the libraries' trace loggers: appends
    // "<tag>(<pid>)::<text>", the text formatted printf-style.
    static void PrintTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void PrintTaggedV(const char* tag, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // Appends the date prefix and the bytes to TALV_MMDD.log, whole or not
    // at all; false when it was not.
    static bool PrintBuf(const void* data, size_t length);

    // TALV_WORK_LOG_PATH, else TALV_MON_LOG_PATH under "Software\TALV", else ".".
    static CString GetRegistryLogPath();
    // Fixes the folder for later lines; an empty folder asks the registry again.
    static void SetLogPath(CString folder);
};

// The whole body of a library's named logger, `void XLog(const char* format,
// ...)`: hands its arguments to the tagged line.
#define TALVLOG_TAGGED_BODY(tag, format)                  \
    do {                                                  \
        va_list talvlogArgs;                              \
        va_start(talvlogArgs, format);                    \
        TALVLog::PrintTaggedV(tag, format, talvlogArgs);  \
        va_end(talvlogArgs);                              \
    } while (0)
