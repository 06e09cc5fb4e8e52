// WvBatchProc: runs the system's programs over lists of product files
// without an operator, through its wizards; the window is their run log.
#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvBatchProcSignals.h"

#include "WvCommonCtrl/WvProgramApp.h"

int main(int argc, char* argv[])
{
    WvBatchProcApp app;
    WvProgramApp qt(argc, argv, "WvBatchProc");
    const WvBatchProcSignals endOnSignal;
    CMainFrame frame({}, [&app](const char* prefix) { return app.MakeTempFile(prefix); });
    frame.show();
    return qt.exec();
}
