// The two copy loops of the transfer workers, between a local file and a
// remote one over an open connection.
#pragma once

#include "WvProc/WvFtpConnection.h"

#include "platform/cfile.h"

#include <functional>
#include <string>

namespace wvproc {

// Data moves in chunks of this size.
inline constexpr std::size_t kFtpChunk = 4096;

// Sends source from its current position to the remote path. percent gets
// bytes sent x 100 / source length, at most once a second. A failure is left
// in the connection (Local for a failed read of the source).
int SendFile(WvFtpConnection& connection, const CString& remotePath, CFile& source,
             const std::function<void(double percent)>& percent);

// Receives the remote file into a temporary beside localPath and puts it in
// place only when it is whole; an existing file there stays as it was until
// then. bytes gets the count received after each piece. A failure is left
// in the connection; a local one (the temporary, its rename) also in
// *localError.
int ReceiveFile(WvFtpConnection& connection, const CString& remotePath, const std::string& localPath,
                const WvFtpConnection::Progress& bytes, CString* localError);

}  // namespace wvproc
