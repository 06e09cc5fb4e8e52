// The client end of the interface-monitor link, in the monitor: connects to
// the address of a serverinfo.ini record and exchanges 96-byte work records
// with the processing node there. After a lost connection its watcher ends;
// to connect again, StopComm and ConnectToServer.
#pragma once

#include "WvSocket/WvSocketComm.h"
#include "WvSocket/WvSocketOwner.h"
#include "WvSocket/WvWorkRecordStream.h"

#include "WvParm/WvParmWork.h"

class WvDataParmServer;

class WvInterfaceMon : public WvSocketComm {
public:
    static constexpr DWORD kSendTimeoutMs = 5000;

    explicit WvInterfaceMon(WvSocketOwner* owner);
    ~WvInterfaceMon() override;

    // Connects from the local address (empty: the host's own) and starts the
    // watcher; 1 when both succeed, else 0.
    int ConnectToServer(WvDataParmServer* server, CString localAddress);
    // SOCKET_ERROR for no record, else WriteComm's results (5000 ms at most).
    DWORD SendResponse(tagWvParmWork* work);

    WvDataParmServer* GetServer() const { return m_server; }

protected:
    void OnDataReceived(const unsigned char* data, unsigned long length) override;
    void OnEvent(unsigned event) override;
    std::optional<std::chrono::steady_clock::time_point> RecordBegun() const override;
    bool JudgesRecords() const override { return true; }

private:
    WvSocketOwner* m_owner;
    WvDataParmServer* m_server = nullptr;
    WvWorkRecordStream m_stream;  // the watcher's alone
};
