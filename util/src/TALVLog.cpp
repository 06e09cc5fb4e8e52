// The daily text log. The folder is looked up once per process; every line
// opens, appends and closes the file, so programs share one file a day and
// the file may be moved between lines.
#include "WvUtil/TALVLog.h"

#include "LogFormat.h"
#include "WvUtil/WvUtil.h"

#include "platform/registry.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_folderMutex;
CString g_folder;

// A refused settings store hides where the log belongs: the user learns
// it on standard error, the one place left to say it.
void TellRefusedStore(const CString& folder)
{
    const std::string fault = platform::RegistryStoreFault(HKEY_LOCAL_MACHINE);
    if (fault.empty())
        return;
    char here[4096];
    const char* shown = folder != "." ? folder.GetString() : ::getcwd(here, sizeof here) ? here : ".";
    std::fprintf(stderr, "%s: the settings store is refused: %s; the daily log goes to %s\n",
                 program_invocation_short_name, fault.c_str(), shown);
}

CString LogFolder()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    if (g_folder.IsEmpty()) {
        g_folder = TALVLog::GetRegistryLogPath();
        TellRefusedStore(g_folder);
    }
    return g_folder;
}

struct tm LocalNow()
{
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    return local;
}

// A line end the caller put at the end of its text is the line's own end.
size_t WithoutTrailingLineEnd(const CString& text)
{
    size_t n = static_cast<size_t>(text.GetLength());
    while (n > 0 && (text[static_cast<int>(n) - 1] == '\n' || text[static_cast<int>(n) - 1] == '\r'))
        --n;
    return n;
}

// One line of the daily log with the given text, appended whole or not at
// all; false when it was not.
bool PrintLine(const CString& text)
{
    const CString folder = LogFolder();
    const struct tm local = LocalNow();
    std::string line = talvlog::LinePrefix(local);
    talvlog::AppendEscaped(line, text, WithoutTrailingLineEnd(text));
    line += '\n';
    // A folder that cannot be written loses the line, as a log must never
    // stop the work it records; the caller may still look at the result.
    return talvlog::AppendLine(talvlog::DailyFileName(folder, local), line);
}

}  // namespace

bool TALVLog::Print(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return PrintLine(text);
}

void TALVLog::PrintTagged(const char* tag, const char* format, ...)
{
    TALVLOG_TAGGED_BODY(tag, format);
}

void TALVLog::PrintTaggedV(const char* tag, const char* format, va_list args)
{
    CString text;
    text.FormatV(format, args);
    CString line;
    line.Format("%s(%d)::%s", tag, static_cast<int>(::getpid()), text.GetString());
    PrintLine(line);
}

bool TALVLog::PrintBuf(const void* data, size_t length)
{
    const CString folder = LogFolder();
    const struct tm local = LocalNow();

    std::string line = talvlog::LinePrefix(local);
    if (data)
        talvlog::AppendEscaped(line, static_cast<const char*>(data), length);
    line += '\n';
    return talvlog::AppendLine(talvlog::BufferFileName(folder, local), line);
}

CString TALVLog::GetRegistryLogPath()
{
    CString folder;
    if (WvUtil::ReadTALVLogPath(folder) && !folder.IsEmpty())
        return folder;
    return CString(".");
}

void TALVLog::SetLogPath(CString folder)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folder = folder;
}
