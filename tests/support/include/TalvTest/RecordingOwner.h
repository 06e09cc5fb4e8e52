// A headless owner that records every notification with the job's result
// code and message at that moment, and the thread that handled it.
#pragma once

#include "WvProc/WvProcess.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Notice {
    WPARAM wParam;
    int code;
    std::string message;

    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Notice& notice);

class RecordingOwner : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override;

    std::vector<Notice> Notices() const;
    std::vector<std::thread::id> Threads() const;
    size_t Count() const;
    // True once an exit notification arrived within the time.
    bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    bool WaitForExits(int count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // Runs after each notification is recorded (on the handling thread).
    std::function<void(WPARAM, WvProcess*)> then;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Notice> m_notices;
    std::vector<std::thread::id> m_threads;
    int m_exits = 0;
};

// What a job ended with and everything it said.
struct StepRun {
    int result = -1;  // the job's result code after its exit
    std::vector<Notice> notices;

    // True when some notice's message holds the text.
    bool Reported(const std::string& text) const;
};

// Starts the job, waits for its exit notification and joins its thread.
StepRun RunToExit(WvProcess& job, const RecordingOwner& owner,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
