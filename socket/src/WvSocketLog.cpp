/*
 * Passes the socket library's printf-style lines on under one tag.
 */
#include "WvSocketLog.h"

#include "WvUtil/TALVLog.h"

void WvSocketLog(const char* format, ...) { TALVLOG_TAGGED_BODY("WvSocket", format); }
