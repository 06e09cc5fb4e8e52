// The run state every batch wizard shares: the stop and pause flags its
// workers read and the runner of the workers it started.
#pragma once

#include "WvBatchProcView.h"

#include "WvBatchProc/WvBatchStageRun.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include <memory>

class WvDlgBase : public WvBatchWizard {
public:
    ~WvDlgBase() override;
    int GetRunningCount() const override { return m_workers ? m_workers->GetCount() : 0; }
    void StopRun() override { m_flags->stop = 1; }

protected:
    // Stop 1 and pause 0 while idle; shared with the run's workers.
    std::shared_ptr<WvBatchRunFlags> m_flags = std::make_shared<WvBatchRunFlags>();
    // No progress dialog: the list shows each file's state. A wizard ends
    // it before the job its workers read goes.
    std::unique_ptr<WvJobRunner> m_workers = std::make_unique<WvJobRunner>(nullptr);
};
