// Fetches a list of files and folders from one server of the transfer list
// into a local folder, as an interactive job ("FTP for GUI").
//
// Item names (and the names a folder's listing gives) must be plain names:
// "..", separators, absolute paths and control characters are refused and
// reported, so nothing is written outside the local folder. Each file
// arrives under a temporary name and takes its own name only when whole. A
// folder is copied one level deep: its sub-folders are left out. The job
// succeeds only when every item, and every entry of every folder, arrived.
#pragma once

#include "WvProc/WvFtpConnection.h"
#include "WvProc/WvProcessGUI.h"

#include "WvParm/WvDataParmTransfer.h"

#include "platform/carray.h"

#include <memory>

class WvProcFTPMulti : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcFTPMulti)
public:
    enum { kFile = 1, kFolder = 0 };

    explicit WvProcFTPMulti(WvWorkStatOwner* owner);
    ~WvProcFTPMulti() override;

    // Copies everything; the server is not owned and must outlive the run.
    // The three arrays hold one element per item; kinds: 1 file, anything
    // else folder.
    void SetData(WvParmTransfer* server, CString localFolder, CArray<CString>& remoteFolders,
                 CArray<CString>& names, CArray<int>& kinds);
    // 1-based number of the item being fetched.
    int GetCurrentIndex() const { return m_nCurrent; }

protected:
    int Calculate() override;
    int DownloadFile(CString remoteFolder, CString name);
    int DownloadFolder(CString remoteParent, CString folder);

private:
    // One remote file into a local path, with chunk-counted progress when
    // reportProgress. Reports its own failures.
    int FetchFile(const CString& remotePath, const CString& localPath, std::uint64_t length, bool reportProgress);

    std::unique_ptr<WvFtpConnection> m_pConnection;
    WvParmTransfer* m_pServer = nullptr;
    CString m_strLocalFolder;
    CArray<CString> m_arrRemoteFolders;
    CArray<CString> m_arrNames;
    CArray<int> m_arrKinds;
    int m_nCurrent = 0;
    int m_nCount = 0;
};
