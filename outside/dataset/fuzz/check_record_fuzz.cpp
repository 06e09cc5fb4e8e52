// Bytes as the user's record of files that passed the product check: a
// file looked up in it, then one added, which reads it again first and
// writes it whole. The record is put in place as its writer leaves it
// (0600 in a 0700 folder), so the bytes reach the parser.
#include "../src/CheckRecord.h"

#include "FuzzFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string record = [] {
        fuzzfile::UsePrivateStore();
        const std::string path = dataset::CheckRecordPath();
        const std::string folder = std::filesystem::path(path).parent_path();
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), 0700);
        return path;
    }();
    const int fd = open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (!written) return 0;
    const dataset::FileKey key{1, 2, 3, 4, 5};
    dataset::RecordedSound(key);
    dataset::RecordSound(key);
    return 0;
}
