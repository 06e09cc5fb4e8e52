#include "WvDBLog.h"

#include "WvUtil/TALVLog.h"

#include <cstdarg>
#include <unistd.h>

void WvDBLog(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    TALVLog::Print("WvDB(%d)::%s", static_cast<int>(getpid()), text.GetString());
}
