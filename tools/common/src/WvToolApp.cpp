#include "WvToolCommon/WvToolApp.h"

#include "WvToolCommon/WvToolLog.h"

#include "platform/messagebox.h"

#include <QMessageBox>

WvToolApp::WvToolApp(int& argc, char** argv, const char* tag) : QApplication(argc, argv)
{
    SetToolLogTag(tag);
    setApplicationName(tag);
    LogPrint("Application begin. %s %s %s", kVersion, kBits, kEdition);
    const QString program = QString::fromUtf8(tag);
    platform::SetMessageBoxPresenter([program](const std::string& text, const std::string& caption, UINT type) {
        const QString title = caption.empty() ? program : QString::fromStdString(caption);
        if ((type & MB_TYPEMASK) == MB_YESNO)
            return QMessageBox::question(nullptr, title, QString::fromStdString(text)) == QMessageBox::Yes ? IDYES
                                                                                                          : IDNO;
        QMessageBox::information(nullptr, title, QString::fromStdString(text));
        return IDOK;
    });
}

WvToolApp::~WvToolApp()
{
    platform::SetMessageBoxPresenter({});
    LogPrint("%s", "Application end.");
}
