// What the upload worker and the stream worker share: one run of Transfer
// on the worker's thread and the notifications of a transfer, sent to the
// owner without a process name in front.
//
//   start     code 0, "Process Started", wParam 3
//   progress  code 12, "<name>, <percent>%... Uploading", wParam 2
//   done      code 2, "Sending File to <user>@<address>:<port>", wParam 2
//   error     the given code and text, wParam 1
//   outcome   code 1 "Success, Transfer File" or -1 "Failed to Transfer File"
//   exit      wParam 0
#pragma once

#include "WvProc/WvProcessNotices.h"

class WvProcFTPBase : public WvProcessNotices {
    DECLARE_DYNAMIC(WvProcFTPBase)
public:
    // Nonzero when the transfer did what was asked.
    virtual int Transfer() = 0;

protected:
    // A null owner is told nothing. Transfers share the "WvProcFTP"
    // section while they run.
    explicit WvProcFTPBase(WvWorkStatOwner* owner);
    ~WvProcFTPBase() override;

    int RunJob() override;
};
