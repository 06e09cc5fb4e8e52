// The report texts of the transfer workers, built from a connection's last
// failure.
#pragma once

#include "WvProc/WvFtpConnection.h"

#include "WvParm/WvDataParmTransfer.h"

namespace wvproc {

// "Cannot Connect to Server: " + the reason, at most 255 characters of it.
CString ConnectFailedText(const WvFtpConnection& connection);
// The text for a failure while a remote file is opened or copied:
// "Cannot Open Remote File: ..." or "Cannot Save to server: ...".
CString CopyFailedText(const WvFtpConnection& connection);
// "Sending File to <user>@<address>" and, with withPort, ":<port>".
CString SentText(const WvParmTransfer& server, bool withPort);
// folder + "/" + name, or the name alone in the login folder.
CString RemotePath(const CString& folder, const CString& name);
// A name shown in a report: control characters as "\xNN".
CString ShownName(const CString& name);

}  // namespace wvproc
