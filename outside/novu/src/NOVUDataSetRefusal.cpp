#include "NOVUDataSetRefusal.h"

#include <netcdf.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace novu {

namespace {

constexpr unsigned char kHdf5Signature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kHdf4Signature[4] = {0x0e, 0x03, 0x13, 0x01};

std::uint64_t LittleEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The byte count an HDF5 superblock at `at` says the file has, 0 when it
// cannot tell. Versions 0 and 1 keep the end address after the free-space
// address, versions 2 and 3 after the extension address; each is relative
// to the base address that opens the list.
std::uint64_t Hdf5Length(std::ifstream& in, std::uint64_t at)
{
    unsigned char head[96] = {};
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::streamsize got = in.gcount();
    const int version = head[8];
    int offsets = 0, addresses = 0;
    if (version == 0 || version == 1) {
        offsets = head[13];
        addresses = 24 + (version == 1 ? 4 : 0);
    } else if (version == 2 || version == 3) {
        offsets = head[9];
        addresses = 12;
    } else {
        return 0;
    }
    if (offsets != 2 && offsets != 4 && offsets != 8)
        return 0;
    const int endAt = addresses + 2 * offsets;
    if (endAt + offsets > got)
        return 0;
    const std::uint64_t base = LittleEndian(head + addresses, offsets);
    return base + LittleEndian(head + endAt, offsets);
}

}  // namespace

std::string Refusal(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::strerror(errno);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0)
        return "the file is empty";
    unsigned char first[8] = {};
    in.read(reinterpret_cast<char*>(first), sizeof first);
    if (in.gcount() >= 4 && std::memcmp(first, kHdf4Signature, sizeof kHdf4Signature) == 0)
        return "the HDF4 file is damaged or cut short; its library cannot read it";
    if (in.gcount() >= 4 && first[0] == 'C' && first[1] == 'D' && first[2] == 'F') {
        int id = 0;
        const int status = nc_open(path.c_str(), NC_NOWRITE, &id);
        if (status == NC_NOERR) {
            nc_close(id);
            return "the netCDF file holds nothing the reader can show";
        }
        return std::string("the netCDF file is damaged or cut short (") + nc_strerror(status) + ")";
    }
    // An HDF5 superblock (netCDF-4 files are HDF5) starts at 0, 512, 1024, ...
    for (std::uint64_t at = 0; at + sizeof kHdf5Signature <= size; at = at ? at * 2 : 512) {
        unsigned char signature[8] = {};
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(signature), sizeof signature);
        if (in.gcount() != sizeof signature || std::memcmp(signature, kHdf5Signature, sizeof signature) != 0)
            continue;
        const std::uint64_t length = Hdf5Length(in, at);
        if (length > size)
            return "the HDF5 (or netCDF-4) file is cut short: " + std::to_string(size) + " of its " +
                   std::to_string(length) + " bytes";
        return "the HDF5 (or netCDF-4) file is damaged; its library cannot read it";
    }
    return "it is not an HDF4, HDF5 or netCDF file";
}

}  // namespace novu
