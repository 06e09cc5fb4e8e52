// The run shared by the two product upload processes: each file of the
// lists goes to the FTP server (explicit TLS, as the transfer workers
// connect) under its plain name and, once sent whole, is recorded as one
// database row by the caller's record step. Where the two processes
// differ, the difference is a rule.
#pragma once

#include "WvDB/WvDAO.h"

#include "WvProc/WvFtpConnection.h"
#include "WvProc/WvProcessGUI.h"

#include "WvParm/WvDataParmTransfer.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace wvdb {

struct UploadRules {
    bool reportNoServer;      // "Unknown ftp setting" when no server entry is set
    bool existsAsProgress;    // an existing remote file is told as progress text
    bool reportLocal;         // a local file that cannot be read is told
    int remoteCode;           // code of remote open and write failures
    bool progressEveryRead;   // when a hundredth of the blocks is below one
    bool reportFailedFile;    // "Upload Failed" after each failed file
};

// Inserts the row of a sent file; 1 when it was recorded.
using RecordFile = std::function<int(const CString& name, std::uint64_t size)>;
// The rows that record a file of the remote folder; -1 when unknown.
using CountRows = std::function<int(const CString& name)>;
// Sends one file (folder, name); 1 when it was sent and recorded.
using SendFile = std::function<int(const CString& folder, const CString& name)>;

class UploadRun {
public:
    UploadRun(WvProcessGUI& job, const UploadRules& rules, WvFtpConnection& ftp,
              const WvParmTransfer* server, const CString& remoteFolder)
        : m_job(job), m_rules(rules), m_ftp(ftp), m_server(server), m_remoteFolder(remoteFolder)
    {
    }

    // The whole run. 1 only when the server was reached and every file was
    // sent and recorded; index counts from 1, the file count + 1 at the end.
    int Calculate(WvDAO* dao, const CStringArray& folders, const CStringArray& names,
                  std::atomic<int>& index, const SendFile& send);
    // One file; 1 when it was sent and recorded. A remote file of the same
    // name and size without a row is this run's own, sent by an earlier run
    // that lost its database before the row: only the row is made.
    int UploadFile(const CString& folder, const CString& name, const RecordFile& record, const CountRows& rows);

private:
    WvProcessGUI& m_job;
    const UploadRules& m_rules;
    WvFtpConnection& m_ftp;
    const WvParmTransfer* m_server;
    CString m_remoteFolder;
};

}  // namespace wvdb
