// The message box of a program with a window: installs the presenter that
// platform::MessageBox (and WvUtil::AfxMessageBox with its kin) shows
// through. The box always opens on the GUI thread: a worker's call waits
// there until the user has answered. Without an application the text goes
// to standard error and the default answer returns at once.
#pragma once

namespace WvMessageBoxPresenter {

void Install();
void Uninstall();

}  // namespace WvMessageBoxPresenter
