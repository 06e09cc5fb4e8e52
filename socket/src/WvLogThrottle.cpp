/*
 * Limits log lines about refusals to a few in each one-second window and counts the rest, under
 * one mutex.
 */
#include "WvSocket/WvLogThrottle.h"

#include "WvSocketLog.h"

#include "platform/cstring.h"

#include <cstdarg>

void WvLogThrottle::Refused(const char* format, ...)
{
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    // A window opens with the first line after the last one expired: lines at 0.0, 0.1 and 0.2 s
    // are told, 0.3 is held, and 1.0 is told with "1 more".
    if (now - m_second >= std::chrono::seconds(1)) {
        m_second = now;
        m_told = 0;
    }
    if (m_told >= kLinesPerSecond) {
        ++m_held;
        return;
    }
    ++m_told;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    if (m_held != 0)
        WvSocketLog("%s (%zu more refused, not logged)", text.GetString(), m_held);
    else
        WvSocketLog("%s", text.GetString());
    m_held = 0;
}

void WvLogThrottle::Flush()
{
    std::lock_guard lock(m_mutex);
    if (m_held != 0)
        WvSocketLog("%zu more refused, not logged", m_held);
    m_held = 0;
}
