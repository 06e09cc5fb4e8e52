/*
 * Formats printf-style messages, cut to the buffer's size, and sends them to the one attached
 * step, or drops them when none is attached.
 */
#include "WvProc/WvDustLog.h"

#include "WvProc/WvProcL2.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<WvProcL2*> g_target{nullptr};

}  // namespace

void WvDustLog(const char* format, ...)
{
    WvProcL2* step = g_target.load();
    if (!step)
        return;
    char text[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    step->SendProgress(CString(text));
}

void WvDustLogAttach(WvProcL2* step)
{
    g_target.store(step);
}

// Clears the target only if it is still step, so a late detach leaves a newer one attached.
void WvDustLogDetach(WvProcL2* step)
{
    g_target.compare_exchange_strong(step, nullptr);
}
