#include "WvCommonCtrl/WvCommonCtrlMessage.h"

#include "WvUtil/WvLogAndShow.h"

void WvCommonCtrlMessage(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("WvCommonCtrl", kAfxMessageBox, format);
}
