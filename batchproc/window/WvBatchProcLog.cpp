/*
 * Formats printf-style messages and sends them to the daily log, a message box or the view's run
 * log.
 */
#include "WvBatchProcLog.h"

#include "WvBatchProcView.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvLogAndShow.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

void LogPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TALVLog::PrintTaggedV("WvBatchProc", format, args);
    va_end(args);
}

void LogMessage(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("WvBatchProc", kAfxMessageBox, format);
}

void LogError(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("WvBatchProc", (WvShownBox{nullptr, MB_OK | MB_ICONERROR}), format);
}

void LogToView(const char* format, ...)
{
    char text[8192];
    const int prefix = std::snprintf(text, sizeof text, "[Td=%d] ", static_cast<int>(::syscall(SYS_gettid)));
    va_list args;
    va_start(args, format);
    // The text follows the prefix, so only the room left is offered: after the 10 bytes of
    // "[Td=1234] " that is 8182, terminator included.
    std::vsnprintf(text + prefix, sizeof text - static_cast<size_t>(prefix), format, args);
    va_end(args);
    WvBatchProcView::PostLogLine(text);
}
