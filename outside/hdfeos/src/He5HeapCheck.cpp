#include "WvHdfEos/He5HeapCheck.h"

#include "WvHdfEos/He5HeldFile.h"

#include <hdf5.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace hdfeos {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::size_t kWindow = std::size_t{64} << 10;
constexpr std::size_t kMark = 4;  // "GCOL"

// The held file read through its descriptor, never mapped: a file cut
// short by another process meanwhile is a short read and a refusal, not a
// signal. size is what fstat said at the start.
class HeldBytes {
public:
    HeldBytes(int fd, std::uint64_t size, std::size_t window) : m_fd(fd), m_size(size), m_buffer(window) {}

    // count bytes at offset, all inside the starting size; null when they
    // cannot be read (Failed() says why).
    const unsigned char* At(std::uint64_t offset, std::size_t count)
    {
        if (offset >= m_start && offset - m_start + count <= m_filled) return m_buffer.data() + (offset - m_start);
        if (count > m_buffer.size() || offset > m_size || count > m_size - offset) return nullptr;
        m_start = offset;
        m_filled = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), m_size - offset));
        while (m_filled < want) {
            const ssize_t n = pread(m_fd, m_buffer.data() + m_filled, want - m_filled,
                                    static_cast<off_t>(offset + m_filled));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                m_error = n < 0 ? std::strerror(errno) : "it was cut short while it was read";
                return nullptr;
            }
            m_filled += static_cast<std::size_t>(n);
        }
        return m_buffer.data();
    }
    const std::string& Failed() const { return m_error; }

private:
    int m_fd;
    std::uint64_t m_size;
    std::vector<unsigned char> m_buffer;
    std::uint64_t m_start = 0;
    std::size_t m_filled = 0;
    std::string m_error;
};

std::uint64_t DecodeLength(const unsigned char* p, std::size_t bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes; i-- > 0;)
        value = (value << 8) | p[i];
    return value;
}

enum class Walk { kEnds, kStalls, kUnread };

// The walk libhdf5 makes over one collection at offset, with its own
// arithmetic (wrapping included): kStalls when it would not end.
Walk CollectionWalk(HeldBytes& bytes, std::uint64_t fileSize, std::uint64_t offset, std::size_t lengthSize)
{
    const std::size_t header = 8 + lengthSize;  // "GCOL", version, 3 reserved, size
    const std::size_t objectHeader = 8 + lengthSize;  // index, references, 4 reserved, size
    if (fileSize - offset < header)
        return Walk::kEnds;  // not a collection libhdf5 would take
    const unsigned char* head = bytes.At(offset, header);
    if (head == nullptr)
        return Walk::kUnread;
    if (head[4] != 1)
        return Walk::kEnds;
    const std::uint64_t size = DecodeLength(head + 8, lengthSize);
    if (size > fileSize - offset)
        return Walk::kEnds;  // libhdf5 fails to read it: an error, not a stall
    for (std::uint64_t at = header; at < size;) {
        if (at + objectHeader > size)
            break;  // the free tail
        const unsigned char* object = bytes.At(offset + at, objectHeader);
        if (object == nullptr)
            return Walk::kUnread;
        const unsigned index = object[0] | (object[1] << 8);
        const std::uint64_t length = DecodeLength(object + 8, lengthSize);
        const std::uint64_t need = index > 0 ? objectHeader + ((length + 7) & ~std::uint64_t{7}) : length;
        if (need == 0 || need > size - at)
            return Walk::kStalls;
        at += need;
    }
    return Walk::kEnds;
}

}  // namespace

bool He5HeapsWalkable(std::int64_t file, const std::string& path, std::string& error)
{
    std::size_t addressSize = 0, lengthSize = 0;
    const hid_t plist = H5Fget_create_plist(file);
    const bool sized = plist >= 0 && H5Pget_sizes(plist, &addressSize, &lengthSize) >= 0;
    if (plist >= 0)
        H5Pclose(plist);
    if (!sized || lengthSize == 0 || lengthSize > 8)
        return error = "Cannot read the HDF5 file's layout", false;

    // The bytes of the file HDF5 holds open, never of what its name may
    // name by now.
    const int fd = He5HeldDescriptor(file);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return error = "Cannot read " + path, false;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    HeldBytes scan(fd, fileSize, kBlock), collection(fd, fileSize, kWindow);
    // Blocks overlap by a mark's length less one, so a mark across an edge
    // is found once, in the later block.
    for (std::uint64_t start = 0; start + kMark <= fileSize; start += kBlock - (kMark - 1)) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, fileSize - start));
        const unsigned char* block = scan.At(start, count);
        if (block == nullptr)
            return error = "Cannot read " + path + ": " + scan.Failed(), false;
        for (std::size_t at = 0; at + kMark <= count;) {
            const void* found = memmem(block + at, count - at, "GCOL", kMark);
            if (found == nullptr)
                break;
            at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - block);
            switch (CollectionWalk(collection, fileSize, start + at, lengthSize)) {
            case Walk::kEnds: break;
            case Walk::kStalls:
                return error = "Damaged variable-length data in " + path + " at byte " + std::to_string(start + at),
                       false;
            case Walk::kUnread: return error = "Cannot read " + path + ": " + collection.Failed(), false;
            }
            ++at;
        }
        if (start + kBlock >= fileSize)
            break;
    }
    return true;
}

}  // namespace hdfeos
