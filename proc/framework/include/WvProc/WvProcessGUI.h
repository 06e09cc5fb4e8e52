// The base of every interactive job: one virtual computation, Calculate,
// run on the job's own thread, and notifications to one owner: progress and
// error texts with a result code and a progress percentage, and a last exit
// notification after which the owner takes the results and deletes the job.
//
//   job = new MyJob(owner); job->SetData(...); job->Start();
//   owner: WM_WORK_STAT 2 show, 1 show or log, 0 read the results, delete.
#pragma once

#include "WvProc/WvProcessNotices.h"

class WvProcessGUI : public WvProcessNotices {
    DECLARE_DYNAMIC(WvProcessGUI)
public:
    // A null owner is told nothing; the job still runs.
    explicit WvProcessGUI(WvWorkStatOwner* owner);
    ~WvProcessGUI() override;

    // The text of a result code; "Unknown" for codes outside the table.
    static CString GetErrorString(int code);
    // Cuts the path at its last separator ('\' or '/') into folder and file
    // name; 0, outputs untouched, when the path has none.
    static int SplitFolderFile(CString path, CString& folder, CString& file);

protected:
    int RunJob() override { return Calculate(); }
    // The job; nonzero when it produced its results.
    virtual int Calculate() = 0;
};

// A job that runs a plain callback.
class WvProcessGUIGeneral : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcessGUIGeneral)
public:
    using Callback = int (*)(long);

    WvProcessGUIGeneral(WvWorkStatOwner* owner, Callback callback, long argument, CString name);

protected:
    // The callback's success; without a callback there is nothing to fail.
    int Calculate() override;

private:
    Callback m_pCallback;
    long m_lArgument;
};
