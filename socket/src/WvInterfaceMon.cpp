/*
 * Runs the client end of the stream link: it connects to a server, starts the watcher, and from
 * then on the handlers feed each read through m_stream to the owner as side 0.
 */
#include "WvSocket/WvInterfaceMon.h"

#include "RecordDelivery.h"

#include "WvParm/WvDataParmServer.h"

#include <sys/socket.h>

WvInterfaceMon::WvInterfaceMon(WvSocketOwner* owner) : m_owner(owner) {}

WvInterfaceMon::~WvInterfaceMon()
{
    StopComm();  // before this end's handlers go
}

int WvInterfaceMon::ConnectToServer(WvDataParmServer* server, CString localAddress)
{
    m_server = server;
    if (server == nullptr)
        return 0;
    SetIsServer(false);
    SetSmartAddressing(false);
    if (!ConnectTo(server->GetIpAddress().GetString(), server->GetPortString().GetString(), AF_INET, SOCK_STREAM,
                   localAddress.GetString()))
        return 0;
    // The socket is already open here; without StopComm a later attempt would be refused by
    // ConnectTo.
    if (!WatchComm()) {
        StopComm();
        return 0;
    }
    return 1;
}

DWORD WvInterfaceMon::SendResponse(tagWvParmWork* work)
{
    // Checked here because SendRecord would turn null into a zero-length write.
    if (work == nullptr)
        return SOCKET_ERROR;
    return wvsocket::SendRecord(*this, work, kSendTimeoutMs);
}

void WvInterfaceMon::OnDataReceived(const unsigned char* data, unsigned long length)
{
    wvsocket::DeliverRecords(*this, m_stream, m_refusals, m_owner, 0, data, length);
}

void WvInterfaceMon::OnEvent(unsigned event)
{
    wvsocket::DeliverEvent(m_stream, m_refusals, m_owner, event, 0);
}

std::optional<std::chrono::steady_clock::time_point> WvInterfaceMon::RecordBegun() const
{
    // Begun keeps its old time after a record completes, so the pending count decides whether it
    // means anything.
    if (m_stream.Pending() == 0)
        return std::nullopt;
    return m_stream.Begun();
}
