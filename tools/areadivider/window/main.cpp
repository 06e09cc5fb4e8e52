// WvAreaDivider: cuts a product file into named rectangular areas drawn on
// its image. A path given alone is opened at start.
#include "WvUIDividePartitionMainFrame.h"
#include "WvUIDividePartitionView.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvUtil/WvQtBridge.h"

int main(int argc, char** argv)
{
    WvToolApp app(argc, argv, "WvAreaDivider");
    int code = 0;
    {
        WvUIDividePartitionMainFrame frame;
        frame.HideNavigation();
        frame.show();
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() == 2 && !arguments[1].startsWith('-'))
            frame.GetView()->OpenFile(ToCString(arguments[1]));
        code = app.exec();
    }
    return code;
}
