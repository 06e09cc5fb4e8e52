#include "WvRC/WvRC.h"

#include "WvUtil/TALVLog.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The log window and its message. The mutex is held while a line is posted,
// so that WvRCInit returns only once the old window is no longer in use.
std::mutex g_windowMutex;
WvRCLogWindow* g_window = nullptr;
UINT g_message = 0;

std::mutex g_lastMutex;
CString g_lastLine;

// Set while this thread posts a line: a log line or a WvRCInit made from
// inside the window's calls must not wait for the lock this thread holds.
thread_local bool t_posting = false;

void WriteDailyLog(const CString& text) { TALVLog::PrintTagged("WvRC", "%s", text.GetString()); }

// Cuts a text longer than the line limit, not inside a UTF-8 character.
void LimitLength(CString& text)
{
    if (text.GetLength() <= kWvRCLogLineMax)
        return;
    int cut = kWvRCLogLineMax;
    const char* bytes = text.GetString();
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0u) == 0x80u)
        --cut;
    text = text.Left(cut);
}

// True when the window took the line.
bool PostToWindow(const CString& text)
{
    std::lock_guard lock(g_windowMutex);
    if (g_window == nullptr)
        return false;
    t_posting = true;
    bool posted = false;
    if (g_window->IsWindow()) {
        const size_t size = static_cast<size_t>(text.GetLength()) + 1;
        if (char* copy = new (std::nothrow) char[size]) {
            std::memcpy(copy, text.GetString(), size);
            posted = g_window->PostMessage(g_message, reinterpret_cast<WPARAM>(copy), static_cast<LPARAM>(size));
            if (!posted)
                delete[] copy;
        }
    }
    t_posting = false;
    return posted;
}

}  // namespace

void WvRCInit(WvRCLogWindow* window, UINT message)
{
    if (t_posting) {  // this thread holds the lock already
        g_window = window;
        g_message = message;
        return;
    }
    std::lock_guard lock(g_windowMutex);
    g_window = window;
    g_message = message;
}

void WvRCPrintLog(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    LimitLength(text);
    {
        std::lock_guard lock(g_lastMutex);
        g_lastLine = text;
    }
    if (t_posting || !PostToWindow(text))
        WriteDailyLog(text);
}

CString WvRCGetLastError()
{
    std::lock_guard lock(g_lastMutex);
    return g_lastLine;
}
