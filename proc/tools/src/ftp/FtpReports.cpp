/*
 * Builds the texts that the transfer code reports, and the remote path it asks for, from a
 * connection's last failure and a server's settings.
 */
#include "FtpReports.h"

#include <cstdio>

namespace wvproc {

CString ConnectFailedText(const WvFtpConnection& connection)
{
    return "Cannot Connect to Server: " + connection.GetErrorText().Left(255);
}

CString CopyFailedText(const WvFtpConnection& connection)
{
    // Kinds without a case of their own, such as Local, Stopped and Transfer, take the default
    // text.
    switch (connection.GetFailure()) {
    case WvFtpFailure::RemoteFile:
    case WvFtpFailure::Folder:
    case WvFtpFailure::Missing:
        return "Cannot Open Remote File: " + connection.GetErrorText();
    case WvFtpFailure::Connect:
        return ConnectFailedText(connection);
    default:
        return "Cannot Save to server: " + connection.GetErrorText();
    }
}

CString SentText(const WvParmTransfer& server, bool withPort)
{
    CString text = "Sending File to " + server.m_strUserName + "@" + server.m_strIPAddress;
    if (withPort) {
        CString port;
        // The same mask as in WvFtpConnection::Open, so the port shown is the port used.
        port.Format(":%d", server.m_iPort & 0xffff);
        text += port;
    }
    return text;
}

CString RemotePath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    // A folder of "in/" or "/" already ends in the separator: "/" and "a.txt" give "/a.txt".
    if (folder.Right(1) == "/")
        return folder + name;
    return folder + "/" + name;
}

CString ShownName(const CString& name)
{
    CString shown;
    for (char c : std::string_view(name.GetString())) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace wvproc
