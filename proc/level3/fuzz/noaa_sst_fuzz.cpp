// Bytes as a projected NOAA SST file: read, then resampled onto a few
// system pixels, so that whatever shape and attributes the file declares
// reach the interpolation.
#include "WvProc/WvDataNoaaSST.h"

#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("sst.hdf", data, size);
    if (path.empty())
        return 0;
    WvDataNoaaSST reader;
    if (!reader.ReadData(path.c_str(), -999.0f))
        return 0;
    float latitude[4] = {35.25f, 30.0f, 40.0f, -10.0f};
    float longitude[4] = {128.5f, 120.0f, 135.0f, 300.0f};
    float out[4] = {};
    reader.ConvertToOrthographic(2, 2, latitude, longitude, out);
    return 0;
}
