// Streams a local file, from its current position, to a remote path over a
// connection the caller has opened. The caller keeps the file and the
// connection open and owns both.
#pragma once

#include "WvProc/WvFtpConnection.h"
#include "WvProc/WvProcFTPBase.h"

#include "platform/cfile.h"

class WvProcTransfer : public WvProcFTPBase {
    DECLARE_DYNAMIC(WvProcTransfer)
public:
    // The text is not kept.
    WvProcTransfer(WvWorkStatOwner* owner, const char* text);
    ~WvProcTransfer() override;

    // Neither pointer is owned; both must outlive the run. 1.
    int Create(CString remotePath, CFile* source, WvFtpConnection* connection);
    CString GetFilename() const { return m_strRemotePath; }

    // 0 without a source or a connection, or when the file did not arrive whole.
    int Transfer() override;

private:
    CString m_strRemotePath;
    CFile* m_pSource = nullptr;
    WvFtpConnection* m_pConnection = nullptr;
};
