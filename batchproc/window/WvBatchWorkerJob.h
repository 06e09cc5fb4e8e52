// One worker of a batch wizard's run: its loop over the run's file list
// until no row is left for it or a stop. The run's workers share the list
// (the wizard's rows, copied in at the start) and the stop and pause flags,
// and each job holds them, so neither goes while a worker reads it.
#pragma once

#include "WvBatchProc/WvBatchStageRun.h"
#include "WvProc/WvProcessGUI.h"

#include <functional>
#include <memory>
#include <utility>

struct WvBatchWorkerRequest {
    using Loop = std::function<int(WvBatchFileList& list, const WvBatchRunFlags& flags)>;
    std::shared_ptr<WvBatchFileList> files;
    std::shared_ptr<const WvBatchRunFlags> flags;
    Loop loop;
};

class WvBatchWorkerJob : public WvProcessGUI {
public:
    WvBatchWorkerJob(WvWorkStatOwner* owner, WvBatchWorkerRequest request)
        : WvProcessGUI(owner), m_request(std::move(request))
    {
        m_strProcessName = "Batch";
    }

protected:
    // A worker's end is news, never a failure: the rows say how each went.
    int Calculate() override
    {
        m_request.loop(*m_request.files, *m_request.flags);
        return 1;
    }

private:
    const WvBatchWorkerRequest m_request;
};
