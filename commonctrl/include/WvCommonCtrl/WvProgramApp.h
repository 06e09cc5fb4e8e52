// The start of a program with a window: whether there is a display to open
// it on, and the application object that names the program and, while
// someone watches, shows the libraries' message boxes as Qt boxes.
#pragma once

#include <QApplication>

namespace wvkit {

// A display to open a window on: DISPLAY, WAYLAND_DISPLAY or a Qt platform
// chosen by QT_QPA_PLATFORM.
bool HasDisplay();
// A run nobody watches needs no display: Qt draws offscreen. Called before
// the application object is made.
void UseNoDisplay();

}  // namespace wvkit

class WvProgramApp : public QApplication {
    Q_OBJECT
public:
    // name: the program's name. attended: message boxes open on the GUI
    // thread and wait for an answer; else their text goes to standard
    // error and the daily log, and the default answer returns at once.
    WvProgramApp(int& argc, char** argv, const char* name, bool attended = true);
    ~WvProgramApp() override;
};
