// TALV: the operators' workbench. Without arguments, or with product files
// to open, it shows its window; with a conversion switch it converts one
// file without a window or a display and exits 0 on success, 1 when the
// conversion failed and 2 when the command line was wrong.
#include "CMainFrame.h"
#include "CTALVApp.h"

#include "WvUtil/WvMessageBoxPresenter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool HasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    const bool interactive = CTALVApp::IsInteractiveStart(args);
    if (interactive && !HasDisplay()) {
        std::fprintf(stderr, "TALV: no display to open the window on\n%s", CTALVApp::Usage());
        return kExitUsage;
    }
    // An unattended run never shows a window, so it needs no display.
    if (!interactive)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CTALVApp theApp;
    QApplication app(argc, argv);
    if (interactive)
        WvMessageBoxPresenter::Install();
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
