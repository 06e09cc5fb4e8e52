// The radiometric-correction library's log. Every line of every job goes
// through WvRCPrintLog: to the host program's log window when one is set
// and still a window, else to the daily log as "WvRC(<pid>)::<text>".
//
// The host's window is an object of the host (WvRCLogWindow): the library
// posts each line to it as a heap copy that the window owns from then on and
// frees with delete[]. After WvRCInit with another window, or with none, has
// returned, the library calls the old window no more, so the host may
// destroy it then; it must not destroy a window that is still set.
#pragma once

#include "platform/afx.h"

class WvRCLogWindow {
public:
    virtual ~WvRCLogWindow() = default;
    // The system's window check, made for every line: false sends the line
    // to the daily log instead.
    virtual bool IsWindow() const = 0;
    // Queues the message for the window's own thread and returns at once;
    // it is handled there, never inside this call. wParam is the line (a
    // char[] of lParam bytes, its terminator included), which the window
    // owns from here and frees with delete[]. False when nothing was queued:
    // the copy stays the library's and the line goes to the daily log.
    // Called from any thread; it must not call back into the log.
    virtual bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Sets the log window and the message its lines are posted with; a null
// window turns posting off. Waits while a line is being posted to the old
// window.
void WvRCInit(WvRCLogWindow* window, UINT message);

// Formats one line printf-style (at most kWvRCLogLineMax characters; a
// longer text is cut there), keeps it as the last line and delivers it.
// Text from outside belongs in the arguments, never in the format.
void WvRCPrintLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The last line formatted by any thread; empty before the first.
CString WvRCGetLastError();

inline constexpr int kWvRCLogLineMax = 8191;
