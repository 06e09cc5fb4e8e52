// What the run engine asks of the window (or the command line) that drives
// it: show a log line, set the status text, close the program after a run
// that was started to close it. Called on the thread that handles the
// engine's notifications.
#pragma once

#include "platform/cstring.h"

class WvL2GeneratorHost {
public:
    virtual ~WvL2GeneratorHost() = default;
    // One line for the log window, without its line end.
    virtual void ShowLogLine(const CString& line) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    // A run with the close-when-done flag has ended; failed is nonzero when
    // it was refused, stopped, or a step failed.
    virtual void CloseProgram(int failed) = 0;
    // The engine became idle (a run ended or was refused); a window
    // re-evaluates its commands.
    virtual void RunEnded() {}
};
