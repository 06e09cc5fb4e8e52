/*
 * Two printf-style entry points feed one shared log-and-show macro; the second asks for an error
 * icon.
 */
#include "WvCommonCtrl/WvCommonCtrlMessage.h"

#include "WvUtil/WvLogAndShow.h"

void WvCommonCtrlMessage(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("WvCommonCtrl", kAfxMessageBox, format);
}

void WvCommonCtrlError(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("WvCommonCtrl", (WvShownBox{nullptr, MB_OK | MB_ICONERROR}), format);
}
