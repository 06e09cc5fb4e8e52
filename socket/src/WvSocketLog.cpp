#include "WvSocketLog.h"

#include "WvUtil/TALVLog.h"

#include <cstdarg>
#include <unistd.h>

void WvSocketLog(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    TALVLog::Print("WvSocket(%d)::%s", static_cast<int>(getpid()), text.GetString());
}
