/*
 * Sets up the application object, with message boxes installed only for an attended program, and
 * reads or sets the environment variables that choose a display.
 */
#include "WvCommonCtrl/WvProgramApp.h"

#include "WvUtil/WvMessageBoxPresenter.h"

#include <cstdlib>

namespace wvkit {

bool HasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

// Call it before the application object exists, since Qt reads the variable then. HasDisplay
// returns true afterwards.
void UseNoDisplay()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace wvkit

WvProgramApp::WvProgramApp(int& argc, char** argv, const char* name, bool attended) : QApplication(argc, argv)
{
    setApplicationName(name);
    if (attended)
        WvMessageBoxPresenter::Install();
}

WvProgramApp::~WvProgramApp()
{
    WvMessageBoxPresenter::Uninstall();
}
