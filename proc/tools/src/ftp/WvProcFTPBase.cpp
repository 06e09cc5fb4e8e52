#include "WvProc/WvProcFTPBase.h"

IMPLEMENT_DYNAMIC(WvProcFTPBase, WvProcess)

WvProcFTPBase::WvProcFTPBase(WvWorkStatOwner* owner) : m_pOwner(owner)
{
    m_bCommandsEnabled = TRUE;
    m_bSyncEnabled = TRUE;
    m_strSyncName = "WvProcFTP";
    SetResult(RESULT_STARTED, " ");
}

WvProcFTPBase::~WvProcFTPBase() { DestroyForDeletion(); }

DWORD WvProcFTPBase::ThreadHandler()
{
    return RunCommandLoop(
        [this] {
            Notify(m_pOwner, RESULT_STARTED, "Process Started", WORK_STAT_TRANSFER);
            return Transfer();
        },
        [this](int ok) {
            if (ok)
                SetResult(RESULT_FINISHED, "Success, Transfer File");
            else
                SetResult(RESULT_FAILED, "Failed to Transfer File");
        });
}

void WvProcFTPBase::OnExitThread() { SendToOwner(m_pOwner, WORK_STAT_EXIT); }

void WvProcFTPBase::SendProgress(const CString& name, double percent)
{
    CString text;
    text.Format("%s, %.0f%%... Uploading", name.GetString(), percent);
    Notify(m_pOwner, RESULT_PROCESSING, text, WORK_STAT_PROGRESS);
}

// A success is news, not an error: it goes as progress with its own code.
void WvProcFTPBase::SendDone(const CString& text) { Notify(m_pOwner, RESULT_NO_ERROR, text, WORK_STAT_PROGRESS); }

void WvProcFTPBase::SendError(int code, const CString& text) { Notify(m_pOwner, code, text, WORK_STAT_ERROR); }
