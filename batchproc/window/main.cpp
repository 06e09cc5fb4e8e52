// WvBatchProc: runs the system's programs over lists of product files
// without an operator, through its wizards; the window is their run log.
#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvBatchProcSignals.h"

#include "WvUtil/WvMessageBoxPresenter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    WvBatchProcApp app;
    QApplication qt(argc, argv);
    QApplication::setApplicationName("WvBatchProc");
    const WvBatchProcSignals endOnSignal;
    WvMessageBoxPresenter::Install();
    CMainFrame frame;
    frame.show();
    return qt.exec();
}
