// The workbench's start: a start without arguments, or with product files
// only, opens the window; a conversion switch converts one file unattended
// and ends without a window, its exit status telling how it went.
#pragma once

#include <string>
#include <vector>

class CMainFrame;

// Exit statuses of an unattended run.
enum TALVExit { kExitDone = 0, kExitFailed = 1, kExitUsage = 2 };

class CTALVApp {
public:
    CTALVApp();
    ~CTALVApp();
    CTALVApp(const CTALVApp&) = delete;
    CTALVApp& operator=(const CTALVApp&) = delete;

    // True when args (the program name first) open the window: none, or
    // only paths of files to open.
    static bool IsInteractiveStart(const std::vector<std::string>& args);
    // The conversion of args on frame (after its InitFrame); a TALVExit.
    // Messages go to the log and the message facade.
    static int ProcessCommandLine(CMainFrame& frame, const std::vector<std::string>& args);
    static const char* Usage();
};
