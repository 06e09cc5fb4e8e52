// WvDataGen: the product file editor. "-autorun -<file>" opens a product
// file at start, "-autorun -<file> -<n>" also its grid n.
#include "CMainFrame.h"
#include "WvDataGenApp.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

namespace {

void InstallMessageBoxes()
{
    platform::SetMessageBoxPresenter([](const std::string& text, const std::string& caption, UINT type) {
        const QString title = QString::fromStdString(caption.empty() ? "WvDataGen" : caption);
        const QString message = QString::fromStdString(text);
        switch (type & MB_TYPEMASK) {
        case MB_YESNOCANCEL: {
            const auto answer = QMessageBox::question(nullptr, title, message,
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                      QMessageBox::Cancel);
            return answer == QMessageBox::Yes ? IDYES : answer == QMessageBox::No ? IDNO : IDCANCEL;
        }
        case MB_YESNO:
            return QMessageBox::question(nullptr, title, message) == QMessageBox::Yes ? IDYES : IDNO;
        default:
            QMessageBox::information(nullptr, title, message);
            return IDOK;
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    TraceLog("Application begin. %s %s %s", kDataGenVersion, kDataGenBits, kDataGenEdition);
    int status = 0;
    {
        QApplication app(argc, argv);
        InstallMessageBoxes();
        CMainFrame frame;
        frame.show();
        frame.ProcessCommandLine(args);
        QTimer::singleShot(0, &frame, [&frame] { frame.CheckFolders(); });
        status = app.exec();
    }
    TraceLog("Application end.");
    return status;
}
