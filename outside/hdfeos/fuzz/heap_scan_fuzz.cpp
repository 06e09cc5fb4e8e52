// Bytes lying in an HDF5 file after its own, across the edge of the heap
// check's first block: the check reads the held file through its
// descriptor and judges every collection mark it finds there, never
// reading past the file's end.
//
// Seed: a collection whose first object has length 0 (libhdf5 would walk
// it for ever).
#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5HeapCheck.h"

#include "FuzzFile.h"
#include "HeapFile.h"

#include <hdf5.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

constexpr off_t kBlock = off_t{1} << 20;

// The bytes of a file HDF5 opens, holding a variable-length text of its own.
std::vector<char> MakeHead()
{
    const std::string path = fuzzfile::RunFolder().Path() + "/head.h5";
    if (!heapfile::Make(path))
        return {};
    const platform::InputFile held(path);
    std::vector<char> bytes(static_cast<std::size_t>(held.Size()));
    return held.ReadAt(0, bytes.data(), bytes.size()) == 0 ? bytes : std::vector<char>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    static const std::vector<char> head = MakeHead();
    if (head.empty())
        return 0;
    const std::string path = fuzzfile::RunFolder().Path() + "/scanned.h5";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    const off_t at = std::max<off_t>(static_cast<off_t>(head.size()), kBlock - static_cast<off_t>(size / 2));
    const bool written = pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                         pwrite(fd, data, size, at) == static_cast<ssize_t>(size);
    close(fd);
    if (!written)
        return 0;
    const platform::InputFile held(path);
    const hid_t file = hdfeos::OpenHeld(held);
    if (file < 0)
        return 0;
    std::string error;
    hdfeos::He5HeapsWalkable(file, path, error);
    H5Fclose(file);
    return 0;
}
