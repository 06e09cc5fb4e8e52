// NOVUViewer: the data files of other sensors as trees of groups and
// layers, one layer a window. Started without arguments.
#include "CMainFrame.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::SetMessageBoxPresenter([](const std::string& text, const std::string& caption, UINT type) {
        const QString title = QString::fromStdString(caption.empty() ? "NOVUViewer" : caption);
        if ((type & MB_TYPEMASK) == MB_YESNO)
            return QMessageBox::question(nullptr, title, QString::fromStdString(text)) == QMessageBox::Yes ? IDYES
                                                                                                          : IDNO;
        QMessageBox::information(nullptr, title, QString::fromStdString(text));
        return IDOK;
    });
    CMainFrame frame;
    frame.show();
    return app.exec();
}
