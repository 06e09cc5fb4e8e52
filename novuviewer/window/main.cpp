// NOVUViewer: the data files of other sensors as trees of groups and
// layers, one layer a window. Started without arguments.
#include "CMainFrame.h"

#include "WvUtil/WvMessageBoxPresenter.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WvMessageBoxPresenter::Install();
    CMainFrame frame;
    frame.show();
    return app.exec();
}
