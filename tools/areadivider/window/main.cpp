// WvAreaDivider: cuts a product file into named rectangular areas drawn on
// its image. A path given alone is opened at start; the batch forms of the
// command line run without a window or a display and exit 0 when every
// entry was divided, 1 when one failed and 2 when the command line or the
// batch list was wrong, the reason on standard error.
#include "WvDividerCommandLine.h"
#include "WvUIDividePartitionMainFrame.h"
#include "WvUIDividePartitionView.h"

#include "WvToolCommon/WvToolApp.h"

#include "WvUtil/WvQtBridge.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    const WvDividerCommand command = ParseDividerCommandLine(args);
    // Nobody watches a batch run: it needs no display.
    if (command.IsBatch())
        wvkit::UseNoDisplay();
    // Nobody answers a box either: its text goes to standard error.
    WvToolApp app(argc, argv, "WvAreaDivider", !command.IsBatch());
    int code = 0;
    {
        WvUIDividePartitionMainFrame frame;
        frame.HideNavigation();
        QObject::connect(
            frame.GetView(), &WvUIDividePartitionView::BatchEnded, &app,
            [](int status, const QString& reason) {
                if (!reason.isEmpty())
                    std::fprintf(stderr, "WvAreaDivider: %s\n", reason.toUtf8().constData());
                QCoreApplication::exit(status);
            },
            Qt::QueuedConnection);
        if (!command.IsBatch())
            frame.show();
        if (args.size() == 2 && args[1].rfind('-', 0) != 0)
            frame.GetView()->OpenFile(args[1].c_str());
        else
            frame.GetView()->ProcessCommandLine(command);
        code = app.exec();
    }
    return code;
}
