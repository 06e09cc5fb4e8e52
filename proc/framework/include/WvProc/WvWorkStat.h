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
enum WvWorkStatCode : WPARAM {
    WORK_STAT_EXIT = 0,      // the job's loop has ended: take the results and delete the job
    WORK_STAT_ERROR = 1,     // an error text; the job goes on
    WORK_STAT_PROGRESS = 2,  // a progress text
    WORK_STAT_TRANSFER = 3,  // a file transfer has started
};

// The result code a job leaves with its message, read by the owner while it
// handles a notification; WvProcessGUI::GetErrorString gives their texts.
enum WvResultCode : int {
    RESULT_FAILED = -1,  // the job's outcome, and errors without a kind of their own
    RESULT_STARTED = 0,
    RESULT_FINISHED = 1,
    RESULT_NO_ERROR = 2,
    RESULT_DATASET_OPEN_ERROR = 3,
    RESULT_IMAGE_LOAD_ERROR = 4,
    RESULT_IMAGE_WRITE_ERROR = 5,
    RESULT_IMAGE_CALCULATE_ERROR = 6,
    RESULT_PARAMETER_READ_ERROR = 7,
    RESULT_PARAMETER_CALCULATE_ERROR = 8,
    RESULT_PROCESS_ID_ERROR = 9,
    RESULT_CONNECTION_FAILED = 10,
    RESULT_PROCESSING = 12,  // every progress text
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
