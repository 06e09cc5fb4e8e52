// Daily-log lines about refused input, at most a few a second: a peer that
// sends garbage as fast as it can must not grow the log with it. Lines held
// back are counted; the count goes out with the next line told, or with
// Flush.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>

class WvLogThrottle {
public:
    static constexpr int kLinesPerSecond = 3;

    // Tells the line, or counts it when this second's lines are told.
    void Refused(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Tells how many lines were held back since the last line, if any.
    void Flush();

private:
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_second{};
    int m_told = 0;
    std::size_t m_held = 0;
};
