#include "NOVUDataSetRefusal.h"

#include <WvHdfEos/He5Signature.h>

#include <netcdf.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace novu {

namespace {

constexpr unsigned char kHdf4Signature[4] = {0x0e, 0x03, 0x13, 0x01};

std::string RefusalOf(int fd, const std::string& path)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0)
        return "the file is empty";
    unsigned char first[4] = {};
    const bool headed = pread(fd, first, sizeof first, 0) == static_cast<ssize_t>(sizeof first);
    if (headed && std::memcmp(first, kHdf4Signature, sizeof kHdf4Signature) == 0)
        return "the HDF4 file is damaged or cut short; its library cannot read it";
    if (headed && first[0] == 'C' && first[1] == 'D' && first[2] == 'F') {
        int id = 0;
        const int status = nc_open(path.c_str(), NC_NOWRITE, &id);
        if (status == NC_NOERR) {
            nc_close(id);
            return "the netCDF file holds nothing the reader can show";
        }
        return std::string("the netCDF file is damaged or cut short (") + nc_strerror(status) + ")";
    }
    // netCDF-4 files are HDF5.
    const std::string hdf5 = hdfeos::Hdf5Refusal(fd, size, "HDF5 (or netCDF-4) file");
    return hdf5.empty() ? "it is not an HDF4, HDF5 or netCDF file" : hdf5;
}

}  // namespace


std::string Refusal(const std::string& path)
{
    // Without waiting: a pipe opened for reading waits for its writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    const std::string why = RefusalOf(fd, path);
    close(fd);
    return why;
}

}  // namespace novu
