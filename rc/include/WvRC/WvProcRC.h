// The base of every radiometric-correction job (level-0 to level-1A
// conversion, in-orbit gain, diffuser aging): one thread per job running
// GenerateRC once per Run command, reporting to its owner with
// WM_WORK_STAT. The thread sends "<name>: Process Started" before the job;
// the outcome, "<name>: Success, Products Generated" (code 1) or
// "<name>: Failed, None Products Generated" (code -1), comes with the exit
// notification, after which the owner deletes the job.
#pragma once

#include "WvProc/WvProcessNotices.h"

#include <vector>

class WvProcRC : public WvProcessNotices {
    DECLARE_DYNAMIC(WvProcRC)
public:
    // A null owner is told nothing; the job still runs.
    explicit WvProcRC(WvWorkStatOwner* owner);
    ~WvProcRC() override;

    // Each job has a Create of its own with its parameters; this one has
    // none to take. Returns 1.
    int Create() { return 1; }
    CString GetProcessName() const { return m_strProcessName; }

protected:
    // The job; nonzero when it produced its products. Reports its own
    // failures through WvRCPrintLog.
    virtual int GenerateRC() = 0;

    // Asked before a job reads anything: false, with the reason in the log,
    // when the output or a name derived from it is one of the job's inputs
    // however spelled, or its folder cannot be used. An existing file is
    // replaced whole, as the host that named it asked; a job writing names
    // of its own passes replaces false, and an existing file is refused.
    static bool MayWrite(const CString& output, const std::vector<CString>& derived,
                         const std::vector<CString>& inputs, bool replaces = true);

private:
    int RunJob() final;
};
