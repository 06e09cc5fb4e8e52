// WvBatchProc: runs the system's programs over lists of product files
// without an operator, through its wizards; the window is their run log.
#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvBatchProcSignals.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    WvBatchProcApp app;
    QApplication qt(argc, argv);
    QApplication::setApplicationName("WvBatchProc");
    const WvBatchProcSignals endOnSignal;
    platform::SetMessageBoxPresenter([](const std::string& text, const std::string& caption, UINT type) {
        const QString title = QString::fromStdString(caption.empty() ? "WvBatchProc" : caption);
        if ((type & MB_TYPEMASK) == MB_YESNO)
            return QMessageBox::question(nullptr, title, QString::fromStdString(text)) == QMessageBox::Yes ? IDYES : IDNO;
        QMessageBox::information(nullptr, title, QString::fromStdString(text));
        return IDOK;
    });
    CMainFrame frame;
    frame.show();
    return qt.exec();
}
