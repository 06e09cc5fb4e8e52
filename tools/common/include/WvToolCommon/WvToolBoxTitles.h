// A message box is as wide as its text and buttons need, so a short one (the
// divider's "OK") cut the program's name in its title bar. Once installed,
// every message box of the tool opens at least as wide as its title and the
// window frame's buttons beside it.
#pragma once

class QApplication;

void WvToolFitBoxTitles(QApplication& app);
