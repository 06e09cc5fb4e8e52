#include "WvParm/WvDataParmServer.h"

#include "ParmStaging.h"

IMPLEMENT_DYNAMIC(WvDataParmServer, WvDataParm)

WvDataParmServer::WvDataParmServer(CString path, int writeDefault) : WvDataParm(path, writeDefault)
{
    InitKeyString();
}

WvDataParmServer::WvDataParmServer(int writeDefault) : WvDataParm(writeDefault)
{
    InitKeyString();
}

void WvDataParmServer::DeclareKeys(WvParmKeys& keys)
{
    keys.Section("SERVER_INFO");
    keys.Int("ID", m_v.id, 1);
    keys.String("IP_ADDRESS", m_v.ipAddress, "127.0.0.1", WvParmKeys::Force);
    keys.Int("PORT", m_v.port, 2002);
    keys.Int("SHOW_WINDOW", m_v.show, 0);
}

int WvDataParmServer::ReadParameters() { return ReadKeysWithoutHeader(); }

int WvDataParmServer::WriteParameters()
{
    return wvparm::WriteWholeFile(*this, [this] { return ApplyKeys(WvParmKeys::Write); });
}

WvDataParmServer& WvDataParmServer::operator=(const WvDataParmServer& other)
{
    if (this == &other)
        return *this;
    WvDataParm::operator=(other);
    m_v = other.m_v;
    return *this;
}

int WvDataParmServer::SetID(int id)
{
    m_v.id = id;
    return 1;
}

int WvDataParmServer::SetIpAddress(CString address)
{
    m_v.ipAddress = address;
    return 1;
}

int WvDataParmServer::SetPort(int port)
{
    m_v.port = port;
    return 1;
}

CString WvDataParmServer::GetPortString() const { return WvDataParm::IntToString(m_v.port); }

int WvDataParmServer::SetShow(int show)
{
    m_v.show = show;
    return 1;
}
