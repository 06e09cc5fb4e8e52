// The interface-monitor server address (serverinfo.ini): where a processing
// node listens and where the monitor connects.
#pragma once

#include "WvParm/WvDataParm.h"

// SERVER_INFO: ID, IP_ADDRESS, PORT, SHOW_WINDOW; no FILE_INFO header.
// Defaults: id 1, 127.0.0.1, port 2002, window hidden.
class WvDataParmServer : public WvDataParm {
    DECLARE_DYNAMIC(WvDataParmServer)
public:
    static constexpr const char* kFileName = "serverinfo.ini";

    WvDataParmServer(CString path, int writeDefault);
    explicit WvDataParmServer(int writeDefault = 1);

    // Missing file: writes the values held. A missing IP_ADDRESS is written
    // back whatever the write-defaults flag. Always 1.
    int ReadParameters() override;
    // The four keys; 0 at the first failed write.
    int WriteParameters() override;

    WvDataParmServer& operator=(const WvDataParmServer& other);

    int GetID() const { return m_v.id; }
    int SetID(int id);
    CString GetIpAddress() const { return m_v.ipAddress; }
    int SetIpAddress(CString address);
    int GetPort() const { return m_v.port; }
    int SetPort(int port);
    CString GetPortString() const;
    int IsShow() const { return m_v.show; }
    int SetShow(int show);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Values {
        int id = 1;
        CString ipAddress;
        int port = 2002;
        int show = 0;
    } m_v;
};
