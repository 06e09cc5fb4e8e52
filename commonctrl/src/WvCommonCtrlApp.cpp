// The library's start-up: its resources (the progress strip and the other
// pictures) are registered with Qt by the generated resource code when the
// library is loaded; here the image library is started with it and stopped
// when it is unloaded. FreeImage counts its starts, so other libraries
// doing the same do no harm.
#include <FreeImage.h>

namespace {

class CWvCommonCtrlApp {
public:
    CWvCommonCtrlApp() { FreeImage_Initialise(FALSE); }
    ~CWvCommonCtrlApp() { FreeImage_DeInitialise(); }
    CWvCommonCtrlApp(const CWvCommonCtrlApp&) = delete;
    CWvCommonCtrlApp& operator=(const CWvCommonCtrlApp&) = delete;
};

CWvCommonCtrlApp theApp;

}  // namespace
