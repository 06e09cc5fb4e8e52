#include "WvHdfEos/He5HeapCheck.h"

#include "WvHdfEos/He5HeldFile.h"

#include <hdf5.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace hdfeos {

namespace {

std::uint64_t DecodeLength(const unsigned char* p, std::size_t bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes; i-- > 0;)
        value = (value << 8) | p[i];
    return value;
}

// The walk libhdf5 makes over one collection at offset, with its own
// arithmetic (wrapping included): false when it would not end.
bool CollectionWalkable(const unsigned char* base, std::size_t fileSize, std::size_t offset,
                        std::size_t lengthSize)
{
    const std::size_t header = 8 + lengthSize;  // "GCOL", version, 3 reserved, size
    const std::size_t objectHeader = 8 + lengthSize;  // index, references, 4 reserved, size
    if (fileSize - offset < header || base[offset + 4] != 1)
        return true;  // not a collection libhdf5 would take
    const std::uint64_t size = DecodeLength(base + offset + 8, lengthSize);
    if (size > fileSize - offset)
        return true;  // libhdf5 fails to read it: an error, not a stall
    const unsigned char* chunk = base + offset;
    for (std::uint64_t at = header; at < size;) {
        if (at + objectHeader > size)
            break;  // the free tail
        const unsigned index = chunk[at] | (chunk[at + 1] << 8);
        const std::uint64_t length = DecodeLength(chunk + at + 8, lengthSize);
        const std::uint64_t need = index > 0 ? objectHeader + ((length + 7) & ~std::uint64_t{7}) : length;
        if (need == 0 || need > size - at)
            return false;
        at += need;
    }
    return true;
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
    const auto fileSize = static_cast<std::size_t>(info.st_size);
    void* mapped = fileSize > 0 ? mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    if (fileSize > 0 && mapped == MAP_FAILED)
        return error = "Cannot read " + path, false;
    const auto* base = static_cast<const unsigned char*>(mapped);
    bool walkable = true;
    for (std::size_t at = 0; walkable && fileSize >= 4 && at <= fileSize - 4;) {
        const void* found = memmem(base + at, fileSize - at, "GCOL", 4);
        if (found == nullptr)
            break;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - base);
        walkable = CollectionWalkable(base, fileSize, at, lengthSize);
        if (!walkable)
            error = "Damaged variable-length data in " + path + " at byte " + std::to_string(at);
        ++at;
    }
    if (fileSize > 0)
        munmap(mapped, fileSize);
    return walkable;
}

}  // namespace hdfeos
