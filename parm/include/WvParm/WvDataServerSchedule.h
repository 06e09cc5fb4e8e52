// The server plan (serverschedule.ini): at most two processing servers,
// each described by its work record, plus the production times and start
// mode. The address and window of each server live in the file; the order
// fields of a record (group, work, mode, time, flags, options) only in
// memory, filled by the production generator before each step.
#pragma once

#include "WvParm/WvDataParm.h"
#include "WvParm/WvParmWork.h"

#include <cstdint>

class WvDataServerSchedule : public WvDataParm {
    DECLARE_DYNAMIC(WvDataServerSchedule)
public:
    static constexpr const char* kFileName = "serverschedule.ini";
    static constexpr int kMaxServer = 2;

    WvDataServerSchedule(CString path, int writeDefault);
    explicit WvDataServerSchedule(int writeDefault = 1);

    // Key names and built-in values: server i at 127.0.0.1:20002+i over the
    // whole scene, order fields -1, one server in use, times 0, 0 and 21.
    int InitKeyString() override;
    // Missing file: writes the plan held and returns 0. A COUNT above 0
    // reads both server sections; otherwise the plan held is written back.
    int ReadParameters() override;
    // 0 without writing while fewer than one server is in use.
    int WriteParameters() override;
    // Sets the server count and reads both server sections; 0 when a
    // server's IP_ADDRESS is missing (the later server is not read).
    int ReadListParameter(int count);
    // The common section, then both server sections; 0 at the first failed write.
    int WriteListParameter();

    // The base part, the count, both records byte for byte, times and mode.
    WvDataServerSchedule& operator=(const WvDataServerSchedule& other);

    // ---- plan values ----
    // 1 for server 0 or 1, whatever the count in use.
    static int CheckServer(int server);
    int GetServerCount() const { return m_v.serverCount; }
    // Refuses a count above two.
    int SetServerCount(int count);
    int GetStartMode() const { return m_v.startMode; }
    void SetStartMode(int mode) { m_v.startMode = mode; }
    int GetMinuteL2N() const { return m_v.minuteL2N; }
    int SetMinuteL2N(int minutes);
    int GetMinuteL2S() const { return m_v.minuteL2S; }
    int SetMinuteL2S(int minutes);
    int GetHourL3() const { return m_v.hourL3; }
    int SetHourL3(int hour);

    // ---- server records: an invalid index gives 0 (empty text, null) and
    // setters then return 0 and change nothing ----
    // Record i inside the plan, valid while the plan lives.
    tagWvParmWork* GetServerSchedule(int server);
    int GetServerSchedule(int server, tagWvParmWork& out) const;
    int SetServerSchedule(int server, const tagWvParmWork& in);

    // "a.b.c.d".
    CString GetServerIP(int server) const;
    // Takes a dotted address of four octets 0..255 (at most 15 characters)
    // and the port; a refused text changes nothing.
    int SetServerAddress(int server, CString address, int port);
    int SetServerAddress(int server, const unsigned char octets[4], int port);
    int GetServerPort(int server) const;
    int SetServerPort(int server, int port);

    int GetServerRowStart(int server) const;
    int GetServerRowEdge(int server) const;
    int GetServerColStart(int server) const;
    int GetServerColEdge(int server) const;
    int GetServerArea(int server, int& colStart, int& colEdge, int& rowStart, int& rowEdge) const;
    int SetServerArea(int server, int colStart, int colEdge, int rowStart, int rowEdge);

    int GetServerProcessGroup(int server) const;
    int GetServerProcessID(int server) const;
    int GetServerProcessMode(int server) const;
    int GetServerProcess(int server, int& group, int& id, int& mode) const;
    int SetServerProcess(int server, int group, int id, int mode);

    std::int64_t GetServerTimeT(int server) const;
    int SetServerTime(int server, std::int64_t time);
    CTime GetServerTime(int server) const;
    int SetServerTime(int server, CTime time);

    // Flag k (0..7) of the server's product-save flags.
    int GetServerProductSave(int server, int k) const;
    int SetServerProductSave(int server, int k, int value);

protected:
    // Every key in file order: the common values, then both servers.
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct ServerKeys;
    void DeclareCommon(WvParmKeys& keys);
    static void DeclareServer(WvParmKeys& keys, int server, ServerKeys& values);
    const tagWvParmWork* Server(int server) const;
    tagWvParmWork* Server(int server);

    struct Values {
        int serverCount = 0;
        tagWvParmWork work[kMaxServer];
        int minuteL2N = 0;
        int minuteL2S = 0;
        int hourL3 = 0;
        int startMode = 0;
    } m_v;
};
