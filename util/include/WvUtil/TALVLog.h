// The daily text log: one file a day in the log folder, one line per event,
// appended by every program and thread of the system.
#pragma once

#include "platform/afx.h"

#include <cstddef>

class TALVLog {
public:
    virtual ~TALVLog() = default;

    // Appends "YYYY-MM-DD HH:MM:SS <text>" to TALV_YYYYMMDD.log. The line is
    // appended whole or not at all; false when it was not.
    static bool Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Appends the date prefix and the bytes to TALV_MMDD.log, whole or not
    // at all; false when it was not.
    static bool PrintBuf(const void* data, size_t length);

    // TALV_WORK_LOG_PATH, else TALV_MON_LOG_PATH under "Software\TALV", else ".".
    static CString GetRegistryLogPath();
    // Fixes the folder for later lines; an empty folder asks the registry again.
    static void SetLogPath(CString folder);
};
