// Sends local files to an FTP server and records each sent file as one row
// of a product-database table; the two upload processes differ only in
// their table, their row and their reporting rules. An interactive job of
// the process framework (WvProcessGUI): the owner gets WM_WORK_STAT
// progress, a per-file message ("Sending File to user@address" with code 2
// when a file was sent and recorded) and the exit notification.
//
// The connection is explicit FTPS as the transfer workers open it (see
// WvFtpConnection); file names must be plain names and the remote folder
// a folder below the server entry's folder. An existing remote file is
// never overwritten, and recorded only when it is this file sent by an
// earlier run that lost its database before the row (same name and size,
// no row). The run succeeds only when every file
// was sent and recorded.
#pragma once

#include "WvDB/WvDAO.h"

#include "WvProc/WvProcessGUI.h"

#include <atomic>
#include <memory>

class WvFtpConnection;
class WvParmTransfer;
namespace wvdb {
struct UploadRules;
}

class WvProcUploadRecorded : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcUploadRecorded)
public:
    ~WvProcUploadRecorded() override;

    // Entry i of folders and names names local file i, sent as
    // <server folder>/<remoteFolder>/<name>. The server entry stays the
    // caller's and must live until the exit notification.
    void SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                 CString dataSource, CString user, CString password, CString description, CString timeText);
    // The same with the connection data of the product database.
    void SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                 const WvDBConnectInfo& database, CString description, CString timeText);

    // 1-based number of the file being sent; the count + 1 after the last.
    int GetCurrentIndex() const { return m_nCurrentIndex.load(std::memory_order_acquire); }

protected:
    // dao is the table's own object, kept by the derived process.
    WvProcUploadRecorded(WvWorkStatOwner* owner, const wvdb::UploadRules& rules, WvDAO& dao);

    int Calculate() override;
    // 1 when the file was sent and recorded.
    int UploadFile(CString folder, CString name);
    // Inserts the row of a sent file; 1 when it was recorded.
    virtual int Record(const CString& name, unsigned long long size) = 0;
    // Rows recording the file of the remote folder; -1 when unknown.
    virtual int CountRows(const CString& name) = 0;

    CString m_strRemoteFolder;
    CString m_strDescription;
    CString m_strTimeText;

private:
    void SetFiles(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                  CString description, CString timeText);

    const wvdb::UploadRules& m_rules;
    WvDAO& m_dao;
    // The database of the rows, once SetData has named it.
    WvDAO* m_pDatabase = nullptr;
    std::unique_ptr<WvFtpConnection> m_pConnection;
    WvParmTransfer* m_pServer = nullptr;
    CStringArray m_arrLocalFolders;
    CStringArray m_arrFileNames;
    std::atomic<int> m_nCurrentIndex{1};
};
