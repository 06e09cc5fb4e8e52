#include "WvProc/WvProcLog.h"

#include "WvUtil/TALVLog.h"

void WvProcLog(const char* format, ...) { TALVLOG_TAGGED_BODY("WvProc", format); }
