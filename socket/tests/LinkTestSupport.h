// What the link tests share: the Python peer as a child process and an owner
// that records what it is told.
#pragma once

#include "WvSocket/WvSocketOwner.h"

#include "WvParm/WvParmWork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace linktest {

using namespace std::chrono_literals;

// link_peer.py under python3 (found on PATH), its standard output read line by line.
class PeerProcess {
public:
    explicit PeerProcess(std::vector<std::string> args);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The next line, or "" when none comes within the time.
    std::string ReadLine(std::chrono::milliseconds timeout = 10s);
    // Every remaining line once the peer has ended (killed after the time).
    std::vector<std::string> Finish(std::chrono::milliseconds timeout = 10s);

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
};

// The owner of a link end: every call kept, waits for a count.
class RecordingOwner : public WvSocketOwner {
public:
    struct Event {
        WPARAM code;
        LPARAM lParam;
    };
    LRESULT OnSocketRecord(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam) override;

    // True once at least `count` records (events) arrived within the time.
    bool WaitRecords(std::size_t count, std::chrono::milliseconds timeout = 10s);
    bool WaitEvents(std::size_t count, std::chrono::milliseconds timeout = 10s);
    std::vector<tagWvParmWork> Records();
    std::vector<WPARAM> RecordSides();
    std::vector<Event> Events();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<tagWvParmWork> m_records;
    std::vector<WPARAM> m_sides;
    std::vector<Event> m_events;
};

// The record link_peer.py sends as number k.
tagWvParmWork PeerRecord(int k);

// What the log says of refused records: the lines that tell a refusal or a
// held-back count, and the refusals they count together.
struct RefusalLines {
    int lines = 0;
    long refused = 0;
};
RefusalLines CountRefusals(const std::string& log);

}  // namespace linktest
