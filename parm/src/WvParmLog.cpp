#include "WvParm/WvDataParm.h"

#include "WvUtil/TALVLog.h"

void WvParmLog(const char* format, ...) { TALVLOG_TAGGED_BODY("WvParm", format); }
