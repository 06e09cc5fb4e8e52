#include "WvCommonCtrl/WvCommonCtrlMessage.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvUtil.h"

#include <cstdarg>

void WvCommonCtrlMessage(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    TALVLog::PrintTagged("WvCommonCtrl", "%s", text.GetString());
    WvUtil::AfxMessageBox("%s", text.GetString());
}
