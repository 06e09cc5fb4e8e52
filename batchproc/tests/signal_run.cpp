// A batch run started as an operator starts one, then left to the program's
// own event loop: the main window with its signal watch, and an Export
// wizard over the given files with the given children, two workers.
//
//     batchproc_signal_run <children folder> <work folder> <settings folder> <file>...
#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvBatchProcSignals.h"
#include "WvDlgRunExport.h"

#include "WvCommonCtrl/WvProgramApp.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    if (argc < 5)
        return 2;
    WvBatchProcApp app;
    WvProgramApp qt(argc, argv, "WvBatchProc");
    const WvBatchProcSignals endOnSignal;
    CMainFrame frame(argv[3]);
    frame.show();
    auto* wizard = new WvDlgRunExport(&frame);
    wizard->SetProgramFolder(argv[1]);
    wizard->SetWorkPath(argv[2]);
    wizard->SetProcessors(2);
    frame.OpenWizard(wizard);
    CStringArray files;
    for (int i = 4; i < argc; ++i)
        files.Add(argv[i]);
    wizard->AddFiles(files);
    QTimer::singleShot(0, wizard, [wizard] { wizard->OnStart(); });
    return qt.exec();
}
