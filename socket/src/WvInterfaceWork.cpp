/*
 * Runs the server end of the link: it listens on the address of a data server or of a work record
 * and hands its client's records to the owner as side 1. Both StartServer forms end in Start,
 * which sets the modes, opens the listener and starts the watcher. Only the pointer to the work
 * record is kept, so the record must outlive its use by SendCommand and SetProcessStat.
 */
#include "WvSocket/WvInterfaceWork.h"

#include "RecordDelivery.h"

#include "WvParm/WvDataParmServer.h"
#include "WvParm/WvDataServerSchedule.h"

#include <sys/socket.h>

WvInterfaceWork::WvInterfaceWork(WvSocketOwner* owner, int id) : m_owner(owner), m_id(id) {}

WvInterfaceWork::~WvInterfaceWork()
{
    StopComm();  // before this end's handlers go
}

int WvInterfaceWork::StartServer(WvDataParmServer* server)
{
    // Forgets an earlier record, so SendCommand without an argument cannot send it for this
    // server.
    m_work = nullptr;
    if (server == nullptr)
        return 0;
    return Start(server->GetIpAddress(), server->GetPortString());
}

int WvInterfaceWork::StartServer(tagWvParmWork* work)
{
    m_work = work;
    if (work == nullptr)
        return 0;
    CString address;
    address.Format("%d.%d.%d.%d", work->ipAddress[0], work->ipAddress[1], work->ipAddress[2], work->ipAddress[3]);
    CString port;
    port.Format("%d", work->port);
    return Start(address, port);
}

int WvInterfaceWork::Start(const CString& address, const CString& port)
{
    SetIsServer(true);
    SetSmartAddressing(false);
    SetServiceIP(address);
    SetServicePort(port);
    // With no peer configured, only clients coming from the listening address itself are let in.
    // Peers allowed before the start replace this default; those allowed later add to it.
    if (!HasAllowedPeers())
        AllowPeer(address.GetString());
    if (!CreateSocket(port.GetString(), AF_INET, SOCK_STREAM, address.GetString(), 0))
        return 0;
    if (!WatchComm()) {
        StopComm();
        return 0;
    }
    return 1;
}

bool WvInterfaceWork::AllowMonitor(const WvDataParmServer& monitor)
{
    return AllowPeer(monitor.GetIpAddress().GetString());
}

int WvInterfaceWork::AllowPlan(const WvDataServerSchedule& plan)
{
    int added = 0;
    // Counts addresses that resolved, not distinct ones: a server planned twice adds two.
    for (int server = 0; server < plan.GetServerCount(); ++server)
        added += AllowPeer(plan.GetServerIP(server).GetString()) ? 1 : 0;
    return added;
}

DWORD WvInterfaceWork::SendCommand(tagWvParmWork* work)
{
    return wvsocket::SendRecord(*this, work, kSendTimeoutMs);
}

DWORD WvInterfaceWork::SendCommand()
{
    return SendCommand(m_work);
}

void WvInterfaceWork::SetProcessStat(int status)
{
    if (m_work != nullptr)
        m_work->reserved = status;
}

int WvInterfaceWork::SetWorking(int working)
{
    m_working = working;
    return 1;
}

int WvInterfaceWork::SetDisconnected(int disconnected)
{
    m_disconnected = disconnected;
    return 1;
}

void WvInterfaceWork::OnDataReceived(const unsigned char* data, unsigned long length)
{
    wvsocket::DeliverRecords(*this, m_stream, m_refusals, m_owner, 1, data, length);
}

void WvInterfaceWork::OnEvent(unsigned event)
{
    wvsocket::DeliverEvent(m_stream, m_refusals, m_owner, event, reinterpret_cast<LPARAM>(this));
}

std::optional<std::chrono::steady_clock::time_point> WvInterfaceWork::RecordBegun() const
{
    if (m_stream.Pending() == 0)
        return std::nullopt;
    return m_stream.Begun();
}
