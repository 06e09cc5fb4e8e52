#include "WvUtil/WvLogAndShow.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvUtil.h"

void WvLogAndShowV(const char* tag, WvShownBox box, const char* format, va_list args)
{
    CString text;
    text.FormatV(format, args);
    TALVLog::PrintTagged(tag, "%s", text.GetString());
    if (box.caption == nullptr && box.type == 0)
        WvUtil::AfxMessageBox("%s", text.GetString());
    else
        platform::MessageBox(text.str(), box.caption != nullptr ? box.caption : "", box.type);
}
