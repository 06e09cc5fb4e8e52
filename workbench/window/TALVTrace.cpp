/*
 * Puts the logging macros behind printf-style functions tagged "TALV"; the two that show a box
 * differ only in its icon.
 */
#include "TALVTrace.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvLogAndShow.h"

#include <cstdarg>

void TraceLog(const char* format, ...)
{
    TALVLOG_TAGGED_BODY("TALV", format);
}

void TraceLogAndShow(const char* format, ...)
{
    // The outer parentheses keep the comma between the braces from splitting the macro argument.
    WVLOG_AND_SHOW_BODY("TALV", (WvShownBox{"TALV Message", MB_OK | MB_ICONERROR}), format);
}

void TraceLogAndInform(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("TALV", (WvShownBox{"TALV Message", MB_OK | MB_ICONINFORMATION}), format);
}
