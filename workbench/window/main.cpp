// TALV: the operators' workbench. Without arguments, or with product files
// to open, it shows its window; with a conversion switch it converts one
// file without a window or a display and exits 0 on success, 1 when the
// conversion failed and 2 when the command line was wrong.
#include "CMainFrame.h"
#include "CTALVApp.h"

#include "WvCommonCtrl/WvProgramApp.h"
#include "WvDataSet/WvDataSetUtil.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    const bool interactive = CTALVApp::IsInteractiveStart(args);
    if (interactive && !wvkit::HasDisplay()) {
        std::fprintf(stderr, "TALV: no display to open the window on\n%s", CTALVApp::Usage());
        return kExitUsage;
    }
    // An unattended run never shows a window, so it needs no display.
    if (!interactive)
        wvkit::UseNoDisplay();
    // The check of the first file the user opens loads while the window comes up.
    if (interactive)
        WvDataSetUtil::PrepareProductCheck();
    CTALVApp theApp;
    WvProgramApp app(argc, argv, "TALV", interactive);
    CMainFrame frame;
    frame.InitFrame(interactive);
    if (!interactive) {
        const int status = CTALVApp::ProcessCommandLine(frame, args);
        if (status == kExitUsage)
            std::fputs(CTALVApp::Usage(), stderr);
        return status;
    }
    CStringArray files;
    for (size_t i = 1; i < args.size(); ++i)
        files.Add(args[i].c_str());
    frame.AddDataFiles(files, 0);
    frame.show();
    return app.exec();
}
