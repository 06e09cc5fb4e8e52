/*
 * Keeps one tag for the whole tool and hands it to both log calls.
 */
#include "WvToolCommon/WvToolLog.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvLogAndShow.h"

#include <cstdarg>
#include <string>

namespace {
std::string& Tag()
{
    static std::string tag = "WvTool";
    return tag;
}
}  // namespace

void SetToolLogTag(const char* tag) { Tag() = tag; }

// The pointer is into the shared string and holds only until the next SetToolLogTag.
const char* GetToolLogTag() { return Tag().c_str(); }

void LogPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TALVLog::PrintTaggedV(Tag().c_str(), format, args);
    va_end(args);
}

void LogMessage(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY(Tag().c_str(), kAfxMessageBox, format);
}
