// WvCombineTime: opens product files of one scene taken at different
// times, shows any band of any of them and composites them over time.
#include "WvUICompositeTimeMainFrame.h"

#include "WvToolCommon/WvToolApp.h"

int main(int argc, char** argv)
{
    WvToolApp app(argc, argv, "WvCombineTime");
    int code = 0;
    {
        WvUICompositeTimeMainFrame frame;
        frame.show();
        code = app.exec();
    }
    return code;
}
