// The dialogs a writers' driver goes through as a user does: a modal window
// a command shows, the file chooser of a writer, and the questions Qt's own
// dialogs ask (a file chooser's "replace?"), which are told and answered as
// the program's message boxes are (see WriterDriver.h).
#pragma once

#include <functional>
#include <string>

class QDialog;

namespace talvtest {

// Calls open, which shows a modal dialog; drive gets the dialog once it is
// up. A message box of Qt's that comes up meanwhile is told and answered;
// a dialog still up after drive (a question declined) is cancelled, as a
// user gives up. A dialog that never comes up, or is still open after
// seconds, is a driver fault (and is closed).
void DriveModal(const std::function<void()>& open, const std::function<void(QDialog*)>& drive, int seconds = 120);

// Types path into a (Qt, not native) file chooser's name field and accepts
// it, as a user does.
void ChooseFile(QDialog* chooser, const std::string& path);

}  // namespace talvtest
