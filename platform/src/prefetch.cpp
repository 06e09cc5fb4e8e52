#include "platform/prefetch.h"
#include "platform/inputfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <system_error>

namespace platform {

namespace {

constexpr size_t kPiece = size_t{4} << 20;

}  // namespace

FilePrefetch::FilePrefetch(const std::string& path)
{
    platform::InputFile file(path);
    if (!file.Open())
        return;  // the job's own open reports it
    const int fd = file.Release();
    try {
        m_thread = std::thread([this, fd] {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            const std::unique_ptr<char[]> piece(new (std::nothrow) char[kPiece]);
            while (piece && !m_stop.load(std::memory_order_relaxed) && ::read(fd, piece.get(), kPiece) > 0) {
            }
            ::close(fd);
        });
    } catch (const std::system_error&) {
        ::close(fd);  // no thread: the job reads from the disk as before
    }
}

FilePrefetch::~FilePrefetch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace platform
