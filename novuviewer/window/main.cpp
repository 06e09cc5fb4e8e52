// NOVUViewer: the data files of other sensors as trees of groups and
// layers, one layer a window. Started without arguments.
#include "CMainFrame.h"

#include "WvCommonCtrl/WvProgramApp.h"

int main(int argc, char** argv)
{
    WvProgramApp app(argc, argv, "NOVUViewer");
    CMainFrame frame;
    frame.show();
    return app.exec();
}
