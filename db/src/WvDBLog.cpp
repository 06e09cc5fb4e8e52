/*
 * Forwards printf-style trace text to the shared log macro under the WvDB tag.
 */
#include "WvDBLog.h"

#include "WvUtil/TALVLog.h"

void WvDBLog(const char* format, ...) { TALVLOG_TAGGED_BODY("WvDB", format); }
