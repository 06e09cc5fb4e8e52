// The run state every batch wizard shares: the stop and pause flags its
// workers read and the worker process objects it started and that have not
// ended yet.
#pragma once

#include "WvBatchProcView.h"

#include "WvBatchProc/WvBatchStageRun.h"

#include <list>

class WvProcessGUI;

class WvDlgBase : public WvBatchWizard {
public:
    ~WvDlgBase() override;
    int GetRunningCount() const override { return static_cast<int>(m_workers.size()); }

protected:
    WvBatchRunFlags m_flags;  // stop 1 and pause 0 while idle
    std::list<WvProcessGUI*> m_workers;
};
