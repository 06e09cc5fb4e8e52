// WvDataGen: the product file editor. "FILE.he5 ..." or "-autorun -<file>"
// opens product files at start, "-autorun -<file> -<n>" also grid n.
#include "CMainFrame.h"
#include "WvDataGenApp.h"

#include "WvCommonCtrl/WvProgramApp.h"

#include <QTimer>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    TraceLog("Application begin. %s %s %s", kDataGenVersion, kDataGenBits, kDataGenEdition);
    int status = 0;
    {
        WvProgramApp app(argc, argv, "WvDataGen");
        CMainFrame frame;
        frame.show();
        frame.ProcessCommandLine(args);
        QTimer::singleShot(0, &frame, [&frame] { frame.CheckFolders(); });
        status = app.exec();
    }
    TraceLog("Application end.");
    return status;
}
