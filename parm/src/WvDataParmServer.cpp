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
    keys.Int("ID", m_nID, 1);
    keys.String("IP_ADDRESS", m_strIpAddress, "127.0.0.1", WvParmKeys::Force);
    keys.Int("PORT", m_nPort, 2002);
    keys.Int("SHOW_WINDOW", m_bShow, 0);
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
    m_nID = other.m_nID;
    m_strIpAddress = other.m_strIpAddress;
    m_nPort = other.m_nPort;
    m_bShow = other.m_bShow;
    return *this;
}

int WvDataParmServer::SetID(int id)
{
    m_nID = id;
    return 1;
}

int WvDataParmServer::SetIpAddress(CString address)
{
    m_strIpAddress = address;
    return 1;
}

int WvDataParmServer::SetPort(int port)
{
    m_nPort = port;
    return 1;
}

CString WvDataParmServer::GetPortString() const { return WvDataParm::IntToString(m_nPort); }

int WvDataParmServer::SetShow(int show)
{
    m_bShow = show;
    return 1;
}
