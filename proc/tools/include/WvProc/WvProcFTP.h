// Sends one local file to every server of a transfer-server list, or
// fetches one file from the first server of the list that has it.
//
//   WvProcFTP* job = new WvProcFTP(owner, list.GetList());
//   job->Create("/data/out/L2A.he5", "L2A.he5", WvProcFTP::kUpload);
//   job->Start();   // owner: WM_WORK_STAT 3, 2, 1 ..., 0: delete the job
//
// An upload succeeds when at least one server received the whole file;
// every server that did not is reported (code 10) and the others are still
// tried. A download succeeds when one server delivered the whole file, which
// then replaces the local path; a failed one leaves the local path as it was.
#pragma once

#include "WvProc/WvProcFTPBase.h"

#include "WvParm/WvDataParmTransfer.h"

#include "platform/cfile.h"

class WvProcFTP : public WvProcFTPBase {
    DECLARE_DYNAMIC(WvProcFTP)
public:
    enum { kDownload = 0, kUpload = 1 };

    // The list is not owned and must outlive the run.
    WvProcFTP(WvWorkStatOwner* owner, WvDataParmTransfer::List* servers);
    ~WvProcFTP() override;

    // remoteFileName is a plain name in each server's remote folder. 1.
    int Create(CString localPath, CString remoteFileName, int direction);
    CString GetLocalPath() const { return m_strLocalPath; }
    CString GetFilename() const { return m_strFilename; }

    int Transfer() override;

protected:
    // One server: 1 when it holds the whole file afterwards.
    int UploadFile(CFile& file, WvParmTransfer* server);
    // 1 when the server delivered the whole file into the local path.
    int DownloadFile(WvParmTransfer* server);

private:
    int Upload();
    int Download();

    WvDataParmTransfer::List* m_pServers;
    int m_nDirection = kUpload;
    CString m_strLocalPath;
    CString m_strFilename;
};
