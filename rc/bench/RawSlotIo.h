// The baseline of the correction benchmarks: the input and output a slot's
// conversion cannot do without, done as plainly as it can be. Its level-0
// files are read whole into buffers of their size, and as many bytes as its
// level-1A files hold are written whole through staged files, as the
// conversion writes them.
#pragma once

#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

namespace rcbench {

inline bool ReadRaw(const std::string& path, std::unique_ptr<char[]>& data, size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    size = ok ? static_cast<size_t>(st.st_size) : 0;
    data.reset(new char[size > 0 ? size : 1]);
    for (size_t at = 0; ok && at < size;) {
        const ssize_t n = ::read(fd, data.get() + at, size - at);
        ok = n > 0;
        at += ok ? static_cast<size_t>(n) : 0;
    }
    if (fd >= 0)
        ::close(fd);
    return ok;
}

inline bool WriteRaw(platform::StagedFile& file, std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(file.Descriptor(), bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// Slot `stem` of folder in, its level-1A amount of bytes into folder out.
inline bool RawSlotIo(const std::string& in, const std::string& stem, const std::string& out)
{
    std::unique_ptr<char[]> pxl, ax2, aux, hdr;
    size_t pxlSize = 0, ax2Size = 0, auxSize = 0, hdrSize = 0;
    if (!ReadRaw(in + "/" + stem + ".hdr", hdr, hdrSize) || !ReadRaw(in + "/" + stem + ".aux", aux, auxSize) ||
        !ReadRaw(in + "/" + stem + ".ax2", ax2, ax2Size) || !ReadRaw(in + "/" + stem + ".pxl", pxl, pxlSize) ||
        ax2Size < 590)
        return false;
    // Level 1A holds 32-bit words where level 0 holds 16-bit samples.
    const std::string_view samples(pxl.get(), pxlSize);
    platform::StagedFile words(out + "/" + stem + ".pxl");
    platform::StagedFile records(out + "/" + stem + ".ax2");
    platform::StagedFile block(out + "/" + stem + ".aux");
    return words.Error() == 0 && records.Error() == 0 && block.Error() == 0 && WriteRaw(words, samples) &&
           WriteRaw(words, samples) && WriteRaw(records, std::string_view(ax2.get(), 590)) &&
           WriteRaw(block, std::string_view(aux.get(), auxSize)) && words.Commit() == 0 && records.Commit() == 0 &&
           block.Commit() == 0 &&
           platform::WriteFileAtomically(out + "/" + stem + ".hdr", std::string_view(hdr.get(), hdrSize)) == 0;
}

}  // namespace rcbench
