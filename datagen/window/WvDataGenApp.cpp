/*
 * Sends printf-style trace text to the log under one fixed tag.
 */
#include "WvDataGenApp.h"

#include "WvUtil/TALVLog.h"

#include <cstdarg>

void TraceLog(const char* format, ...)
{
    TALVLOG_TAGGED_BODY("WvDataGen", format);
}
