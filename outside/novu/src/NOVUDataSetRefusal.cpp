#include "NOVUDataSetRefusal.h"

#include <WvHdfEos/NcDoor.h>
#include <WvHdfEos/He5Signature.h>

#include <netcdf.h>

#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace novu {

namespace {

constexpr unsigned char kHdf4Signature[4] = {0x0e, 0x03, 0x13, 0x01};

}  // namespace

std::string Refusal(const platform::InputFile& file)
{
    if (!file.Open())
        return file.Reason();
    const int fd = file.Descriptor();
    const auto size = static_cast<std::uint64_t>(file.Size());
    if (size == 0)
        return "the file is empty";
    unsigned char first[4] = {};
    const bool headed = pread(fd, first, sizeof first, 0) == static_cast<ssize_t>(sizeof first);
    if (headed && std::memcmp(first, kHdf4Signature, sizeof kHdf4Signature) == 0)
        return "the HDF4 file is damaged or cut short; its library cannot read it";
    if (headed && first[0] == 'C' && first[1] == 'D' && first[2] == 'F') {
        int id = 0;
        const int status = hdfeos::NcOpenHeld(file, &id);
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

}  // namespace novu
