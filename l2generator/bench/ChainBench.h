// What the generator's chain benchmarks share: a host that notes when each
// step starts and the folders of the bench's own registry store. The raw
// I/O they compare the chain with is RawIoBaseline.h.
#pragma once

#include "WvL2GeneratorEngine/WvL2GeneratorHost.h"

#include "WvParm/WvRegKey.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace chainbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Step starts as the engine announces them, and the end; failed log lines
// go to stderr.
class TimingHost : public WvL2GeneratorHost {
public:
    void ShowLogLine(const CString& line) override
    {
        if (line.Find("Fail") >= 0)
            std::fprintf(stderr, "%s\n", line.GetString());
    }
    void SetStatusText(const CString& text) override
    {
        std::lock_guard lock(mutex);
        marks.push_back({text.GetString(), Clock::now()});
    }
    void CloseProgram(int failed) override { this->failed = failed; }

    struct Mark {
        std::string status;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::vector<Mark> marks;
    int failed = -1;
};

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline bool SetFolder(const char* name, const std::string& value)
{
    WvRegKey key;
    return key.SetValueTALV(name, value.c_str(), static_cast<DWORD>(value.size()));
}

}  // namespace chainbench
