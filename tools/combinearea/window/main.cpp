// WvCombineArea: places product files of several areas on the full-disk
// grid and composites them into one product file. Paths given on the
// command line are added at start.
#include "WvUICompositeAreaMainFrame.h"
#include "WvUICompositeAreaView.h"

#include "WvToolCommon/WvToolApp.h"

#include <QStringList>

int main(int argc, char** argv)
{
    WvToolApp app(argc, argv, "WvCombineArea");
    int code = 0;
    {
        WvUICompositeAreaMainFrame frame;
        frame.show();
        QStringList paths = QApplication::arguments().mid(1);
        paths.removeIf([](const QString& path) { return path.startsWith('-'); });
        if (!paths.isEmpty())
            frame.GetView()->AddFiles(paths);
        code = app.exec();
    }
    return code;
}
