// The server end of the interface-monitor link, on a processing node: it
// listens on the address of a serverinfo.ini record or of one server's
// work record, accepts one monitor at a time from its configured peers,
// and exchanges 96-byte work records with it.
#pragma once

#include "WvSocket/WvSocketComm.h"
#include "WvSocket/WvSocketOwner.h"
#include "WvSocket/WvWorkRecordStream.h"

#include "WvParm/WvParmWork.h"

class WvDataParmServer;
class WvDataServerSchedule;

class WvInterfaceWork : public WvSocketComm {
public:
    static constexpr DWORD kSendTimeoutMs = 5000;

    WvInterfaceWork(WvSocketOwner* owner, int id);
    ~WvInterfaceWork() override;

    // Listens on the record's address and port and starts the watcher; 1
    // when both succeed, else 0. Forgets any work record. Without a
    // configured peer, only the listening address itself may connect (a
    // monitor on the same host).
    int StartServer(WvDataParmServer* server);
    // The same on the address and port of the work record, which is kept
    // (the caller keeps it alive while the link runs).
    int StartServer(tagWvParmWork* work);

    // ---- configured peers: who may connect ----
    // The monitor's address record.
    bool AllowMonitor(const WvDataParmServer& monitor);
    // Every server of the plan in use; the number of addresses added.
    int AllowPlan(const WvDataServerSchedule& plan);

    // One record to the monitor, 5000 ms at most: WriteComm's results.
    DWORD SendCommand(tagWvParmWork* work);
    // The kept record.
    DWORD SendCommand();
    // The kept record's process status; nothing without one.
    void SetProcessStat(int status);

    int GetID() const { return m_id; }
    tagWvParmWork* GetParmWorkServer() const { return m_work; }
    // Flags for the owner; the link does not read them.
    int IsWorking() const { return m_working; }
    int SetWorking(int working);
    int IsDisconnected() const { return m_disconnected; }
    int SetDisconnected(int disconnected);

protected:
    void OnDataReceived(const unsigned char* data, unsigned long length) override;
    void OnEvent(unsigned event) override;
    std::optional<std::chrono::steady_clock::time_point> RecordBegun() const override;
    bool JudgesRecords() const override { return true; }

private:
    int Start(const CString& address, const CString& port);

    WvSocketOwner* m_owner;
    tagWvParmWork* m_work = nullptr;
    int m_working = 0;
    int m_disconnected = 1;
    int m_id;
    WvWorkRecordStream m_stream;  // the watcher's alone
};
