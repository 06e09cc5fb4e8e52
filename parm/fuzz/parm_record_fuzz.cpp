// Reads parameter records (a list record, the transport list with its
// fixed-size entries) from an INI file of arbitrary bytes, without
// write-back.
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/parm_record_fuzz." + std::to_string(getpid()) + ".ini";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        WvDataParmDP areas(path.c_str(), 0);
        areas.ReadParameters();
        WvDataParmTransport transport(path.c_str(), 0);
        transport.ReadParameters();
    }
    unlink(path.c_str());
    return 0;
}
