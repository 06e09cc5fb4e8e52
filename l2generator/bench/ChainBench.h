// What the generator's chain benchmarks share: a host that notes when each
// step starts, the raw I/O they compare the chain with, and the folders of
// the bench's own registry store.
#pragma once

#include "WvL2GeneratorEngine/WvL2GeneratorHost.h"

#include "WvParm/WvRegKey.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

inline uintmax_t FolderBytes(const fs::path& folder)
{
    uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            bytes += e.file_size();
    return bytes;
}

// Reads the file whole in 4 MB blocks; the bytes read.
inline uintmax_t ReadRaw(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    std::vector<char> block(4 << 20);
    uintmax_t total = 0;
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
        total += static_cast<uintmax_t>(n);
    ::close(fd);
    return total;
}

// Writes the bytes in 4 MB blocks, flushed to disk as the products are
// before they take their names.
inline bool WriteRaw(const fs::path& file, uintmax_t bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::vector<char> block(4 << 20, 1);
    bool ok = true;
    while (ok && bytes > 0) {
        const size_t n = static_cast<size_t>(std::min<uintmax_t>(bytes, block.size()));
        ok = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
        bytes -= n;
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

inline bool SetFolder(const char* name, const std::string& value)
{
    WvRegKey key;
    return key.SetValueTALV(name, value.c_str(), static_cast<DWORD>(value.size()));
}

}  // namespace chainbench
