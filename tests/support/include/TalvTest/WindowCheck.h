// The window check: what keeps an operator from reading a window at the size
// it opens, and every window a program's menu commands open. Run on a real X
// server (the smoke tests), where fonts and the screen are the user's.
#pragma once

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

class QAction;

namespace guitest {

// The problems of one shown window, each naming the control: a window larger
// than its screen's available area, or whose frame passes it, or too narrow
// for its title bar, a visible control smaller than its minimum size hint, a
// label, button, check box or group title whose text does not fit, an edit,
// combo or spin box that shows only part of its text (a path: at under 320
// pixels), a status bar that cuts its message, a list or table shorter than
// three rows, a table or tree column that cuts a cell's text, a toolbar that
// hides buttons behind its overflow arrow.
std::vector<std::string> ReadabilityProblems(QWidget* window);

// The same for every page of a wizard, each shown in turn as its page
// (without the checks of the pages before it) and judged once the window
// has held still, the problems prefixed with the page's title; a window
// that is no wizard is judged as it is. The wizard is back on its first
// page afterwards.
std::vector<std::string> EveryPageProblems(QWidget* window);

// Triggers every enabled command of the frame's menus that `skip` does not
// name; every dialog or window it opens is checked as it opens (a wizard on
// every page), its empty
// fields given values a user may well type (a coordinate, a number at the
// end of its range, a code as long as the field takes), and closed.
// Problems come prefixed with the command's menu path. File dialogs and
// message boxes are Qt's own and only closed.
std::vector<std::string> CheckCommandWindows(QMainWindow* frame, const std::function<bool(QAction*)>& skip);

// The commands a walk never triggers: leaving the program, closing its
// documents and windows, printing (the system's own dialogs).
bool IsLeavingOrPrinting(QAction* action);

// True on the real X server of the smoke step (the application made
// first); elsewhere a check skips.
bool OnRealDisplay();

// Checks the shown frame and, through its menus, every window it opens
// (commands that `skip` names aside, and those IsLeavingOrPrinting names);
// fails the test with every problem found.
void ExpectReadable(QMainWindow* frame, const std::function<bool(QAction*)>& skip = {});

// A new Frame made and shown as its program's main does (`ready` finishes
// it first), then ExpectReadable, message boxes answered; skipped off the
// real X server.
template <class Frame>
void ExpectNewFrameReadable(const std::function<void(Frame&)>& ready = {})
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "the smoke step's X server";
    MessageBoxRecorder boxes;
    Frame frame;
    if (ready)
        ready(frame);
    frame.show();
    // A window manager frames and places the window before it maps it; until
    // then the frame may stand where the window alone was put.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 20000));
    ExpectReadable(&frame);
}

}  // namespace guitest
