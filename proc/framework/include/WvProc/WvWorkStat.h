// WM_WORK_STAT: how a job tells whoever started it what it is doing.
//
// The message is sent, not posted: the sender waits until the owner has
// handled it, so the owner may read the job's members in its handler
// without further locking. An owner that is also a QObject handles it on
// that object's thread (the GUI thread for a window) while the sender
// waits, or at once when the sender already runs there (that thread must
// run an event loop); any other owner (command-line runs, tests) handles it
// on the sender's thread.
#pragma once

#include "platform/wintypes.h"

constexpr UINT WM_WORK_STAT = 3246;

// wParam of WM_WORK_STAT; lParam is the job (a WvProcess*) unless the
// sender says otherwise.
enum : WPARAM {
    WORK_STAT_EXIT = 0,      // the job's loop has ended: take the results and delete the job
    WORK_STAT_ERROR = 1,     // an error text; the job goes on
    WORK_STAT_PROGRESS = 2,  // a progress text
    WORK_STAT_TRANSFER = 3,  // a file transfer has started
};

// The owner window of a job.
class WvWorkStatOwner {
public:
    virtual ~WvWorkStatOwner() = default;
    virtual LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) = 0;
};

// Sends WM_WORK_STAT to the owner and returns its answer once it has
// handled it; a null owner is told nothing and 0 returned.
LRESULT SendWorkStat(WvWorkStatOwner* owner, WPARAM wParam, LPARAM lParam);
