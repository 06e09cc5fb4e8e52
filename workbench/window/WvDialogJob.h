// A dialog's work on a worker thread over the job's own copy of the request:
// the worker never reads the dialog, whose controls and members may change
// while it runs. The work leaves its message and product in the job, where
// the dialog's reaction to the end takes them.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/afx.h"

#include <string>
#include <utility>

struct WvDialogJobOutcome {
    std::string message;  // shown when the job has ended
    CString path;         // the product written, when there is one
};

template <class Request>
class WvDialogJob : public WvProcessGUI {
public:
    // 1 when the work produced its product; its message set either way.
    using Work = int (*)(const Request& request, WvDialogJobOutcome& outcome);

    WvDialogJob(WvWorkStatOwner* owner, const char* name, Work work, Request request)
        : WvProcessGUI(owner), m_work(work), m_request(std::move(request))
    {
        m_strProcessName = name;
    }

    int GetResult() const { return m_nResult; }
    const WvDialogJobOutcome& GetOutcome() const { return m_outcome; }

protected:
    int Calculate() override { return m_nResult = m_work(m_request, m_outcome) != 0 ? 1 : 0; }

private:
    Work m_work;
    const Request m_request;
    WvDialogJobOutcome m_outcome;
    int m_nResult = 0;
};
