#include "DirectChunks.h"

#include <platform/bigblock.h>
#include <platform/parallel.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace dataset {
namespace {

// Closes an HDF5 property list or type on scope exit.
class Owned {
public:
    Owned(hid_t id, herr_t (*close)(hid_t)) : m_id(id), m_close(close) {}
    ~Owned()
    {
        if (m_id >= 0) m_close(m_id);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    hid_t get() const { return m_id; }

private:
    hid_t m_id;
    herr_t (*m_close)(hid_t);
};


struct Chunk {
    haddr_t address;
    hsize_t row;     // first row and column of the chunk in the field
    hsize_t column;
};

// The shape every chunk of the field has.
struct Layout {
    hsize_t rows = 0;
    hsize_t columns = 0;
    size_t element = 0;
    uint64_t bytes = 0;
};

// preadv until `count` buffers are full; false on an error or the end of the file.
bool ReadVectors(int fd, iovec* vectors, int count, off_t at)
{
    while (count > 0) {
        const ssize_t got = preadv(fd, vectors, std::min(count, IOV_MAX), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size_t left = static_cast<size_t>(got);
        while (count > 0 && left >= vectors->iov_len) {
            left -= vectors->iov_len;
            ++vectors;
            --count;
        }
        if (count > 0) {
            vectors->iov_base = static_cast<char*>(vectors->iov_base) + left;
            vectors->iov_len -= left;
        }
    }
    return true;
}

bool SuitableLayout(hid_t file, hid_t dataset, hid_t memType, Layout& layout)
{
    Owned create(H5Dget_create_plist(dataset), H5Pclose);
    Owned stored(H5Dget_type(dataset), H5Tclose);
    Owned fileCreate(H5Fget_create_plist(file), H5Pclose);
    hsize_t dims[2] = {};
    hsize_t userBlock = 1;
    if (create.get() < 0 || stored.get() < 0 || fileCreate.get() < 0 ||
        H5Pget_layout(create.get()) != H5D_CHUNKED || H5Pget_nfilters(create.get()) != 0 ||
        H5Pget_chunk(create.get(), 2, dims) != 2 || H5Tequal(stored.get(), memType) <= 0 ||
        H5Pget_userblock(fileCreate.get(), &userBlock) < 0 || userBlock != 0)
        return false;
    layout.rows = dims[0];
    layout.columns = dims[1];
    layout.element = H5Tget_size(memType);
    return layout.rows > 0 && layout.columns > 0 && layout.element > 0 &&
           !__builtin_mul_overflow(layout.rows, layout.columns, &layout.bytes) &&
           !__builtin_mul_overflow(layout.bytes, layout.element, &layout.bytes);
}

// Asks the kernel, on a thread of its own, for the bytes of the chunks (in
// file order): one request reads at most a few megabytes, and waits while
// the disk's queue is full. Stops and joins on scope exit.
class ReadAhead {
public:
    ReadAhead(int fd, const std::vector<Chunk>& chunks, uint64_t chunkBytes)
    {
        std::vector<std::pair<off_t, off_t>> ranges;  // [from, to), adjacent chunks joined
        for (const Chunk& chunk : chunks) {
            const off_t from = static_cast<off_t>(chunk.address), to = from + static_cast<off_t>(chunkBytes);
            if (!ranges.empty() && ranges.back().second == from)
                ranges.back().second = to;
            else
                ranges.emplace_back(from, to);
        }
        try {
            m_thread = std::thread([this, fd, ranges = std::move(ranges)] {
                constexpr off_t kRequest = off_t{8} << 20;
                for (const auto& [from, to] : ranges)
                    for (off_t at = from; at < to && !m_stop.load(std::memory_order_relaxed); at += kRequest)
                        posix_fadvise(fd, at, std::min(kRequest, to - at), POSIX_FADV_WILLNEED);
            });
        } catch (const std::system_error&) {
            // No thread: the reads ask the disk themselves.
        }
    }
    ~ReadAhead()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

Direct ReadChunksDirect(int descriptor, hid_t file, hid_t dataset, hid_t memType, int x, int y, int width,
                        int height, void* data)
{
    Layout layout;
    if (!SuitableLayout(file, dataset, memType, layout)) return Direct::kUnsuitable;
    const hsize_t x0 = static_cast<hsize_t>(x), y0 = static_cast<hsize_t>(y);
    const hsize_t x1 = x0 + static_cast<hsize_t>(width), y1 = y0 + static_cast<hsize_t>(height);
    std::vector<Chunk> chunks;
    for (hsize_t r = y0 / layout.rows * layout.rows; r < y1; r += layout.rows)
        for (hsize_t c = x0 / layout.columns * layout.columns; c < x1; c += layout.columns) {
            const hsize_t offset[2] = {r, c};
            unsigned filters = 0;
            haddr_t address = HADDR_UNDEF;
            hsize_t size = 0;
            // A chunk never written holds the fill value, which HDF5 supplies.
            if (H5Dget_chunk_info_by_coord(dataset, offset, &filters, &address, &size) < 0 ||
                address == HADDR_UNDEF || filters != 0 || size != layout.bytes)
                return Direct::kUnsuitable;
            chunks.push_back({address, r, c});
        }
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0) return Direct::kFailed;
    for (const Chunk& chunk : chunks)
        if (chunk.address > static_cast<uint64_t>(info.st_size) ||
            layout.bytes > static_cast<uint64_t>(info.st_size) - chunk.address)
            return Direct::kFailed;
    // In file order, so a cold read still runs mostly forward.
    std::sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.address < b.address; });

    auto* out = static_cast<char*>(data);
    const size_t rowBytes = static_cast<size_t>(width) * layout.element;
    // A whole scene: its fresh pages are faulted in on every core while the
    // disk reads ahead. Faulted in by the chunk reads themselves, chunks of
    // one row of chunks would wait on each other's faults of shared pages.
    const size_t bytes = rowBytes * static_cast<size_t>(height);
    if (bytes >= platform::kBigBlockBytes) {
        const ReadAhead ahead(descriptor, chunks, layout.bytes);
        platform::TouchBlock(data, bytes);
        // Warm pages are touched at once: the read-ahead stops with them and
        // the readers ask for the rest themselves, in their own order.
    }
    const size_t chunkRowBytes = static_cast<size_t>(layout.columns) * layout.element;
    std::atomic<bool> failed{false};
    platform::RunOnAllCores(static_cast<int64_t>(chunks.size()), 1, [&](platform::ChunkQueue& queue) {
        std::vector<iovec> vectors;
        std::vector<char> scratch;
        int64_t begin, end;
        while (!failed.load(std::memory_order_relaxed) && queue.Next(begin, end)) {
            const Chunk& chunk = chunks[static_cast<size_t>(begin)];
            const hsize_t firstRow = std::max(chunk.row, y0), endRow = std::min(chunk.row + layout.rows, y1);
            const hsize_t firstColumn = std::max(chunk.column, x0);
            const hsize_t endColumn = std::min(chunk.column + layout.columns, x1);
            const off_t at = static_cast<off_t>(chunk.address + (firstRow - chunk.row) * chunkRowBytes);
            const size_t rows = static_cast<size_t>(endRow - firstRow);
            char* target = out + (firstRow - y0) * rowBytes + (firstColumn - x0) * layout.element;
            const size_t span = static_cast<size_t>(endColumn - firstColumn) * layout.element;
            const size_t skip = static_cast<size_t>(firstColumn - chunk.column) * layout.element;
            bool ok;
            if (span == chunkRowBytes) {
                // Whole chunk rows: straight into the caller's rows.
                vectors.resize(rows);
                for (size_t k = 0; k < rows; ++k)
                    vectors[k] = {target + k * rowBytes, span};
                ok = ReadVectors(descriptor, vectors.data(), static_cast<int>(rows), at);
            } else {
                scratch.resize(rows * chunkRowBytes);
                iovec all{scratch.data(), scratch.size()};
                ok = ReadVectors(descriptor, &all, 1, at);
                for (size_t k = 0; ok && k < rows; ++k)
                    std::memcpy(target + k * rowBytes, scratch.data() + k * chunkRowBytes + skip, span);
            }
            if (!ok) failed.store(true, std::memory_order_relaxed);
        }
    });
    return failed.load() ? Direct::kFailed : Direct::kDone;
}

}  // namespace dataset
