#include "WvDataGenApp.h"

#include "CMainFrame.h"
#include "CWvDataGenView.h"

#include "WvUtil/TALVLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
CMainFrame* g_mainFrame = nullptr;
}

void TraceLog(const char* format, ...)
{
    TALVLOG_TAGGED_BODY("WvDataGen", format);
}

void ShowStatusText(const char* format, ...)
{
    if (!g_mainFrame)
        return;
    std::vector<char> text(8192);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    g_mainFrame->SetStatusText(CString(text.data()));
}

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(CMainFrame* frame)
{
    g_mainFrame = frame;
}

CWvDataGenView* GetActiveDataView()
{
    return g_mainFrame ? qobject_cast<CWvDataGenView*>(g_mainFrame->ActiveView()) : nullptr;
}
