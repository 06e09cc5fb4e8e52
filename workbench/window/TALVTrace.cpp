#include "TALVTrace.h"

#include "WvUtil/TALVLog.h"

#include "platform/cstring.h"
#include "platform/messagebox.h"

#include <cstdarg>

void TraceLog(const char* format, ...)
{
    TALVLOG_TAGGED_BODY("TALV", format);
}

void TraceLogAndShow(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    TraceLog("%s", text.GetString());
    platform::MessageBox(text.GetString(), "TALV Message", MB_OK | MB_ICONWARNING);
}
