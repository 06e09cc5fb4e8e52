/*
 * Starts the tool log under the tool's own tag, so its begin and end lines bracket the program's
 * run.
 */
#include "WvToolCommon/WvToolApp.h"

#include "WvToolCommon/WvToolLog.h"

WvToolApp::WvToolApp(int& argc, char** argv, const char* tag, bool attended)
    : WvProgramApp(argc, argv, tag, attended)
{
    SetToolLogTag(tag);
    LogPrint("Application begin. %s %s %s", kVersion, kBits, kEdition);
}

WvToolApp::~WvToolApp()
{
    LogPrint("%s", "Application end.");
}
