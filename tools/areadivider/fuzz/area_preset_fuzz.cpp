// Imports an area preset made of arbitrary bytes; the file must never be
// written back.
#include "WvAreaPreset.h"

#include "WvParm/WvDataParmDP.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/area_preset_fuzz." + std::to_string(getpid()) + ".ini";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        WvDataParmDP areas(0);
        ReadAreaPreset(path.c_str(), areas);
    }
    file = std::fopen(path.c_str(), "rb");
    std::string back(size + 1, '\0');
    const size_t read = file ? std::fread(back.data(), 1, back.size(), file) : 0;
    if (file)
        std::fclose(file);
    if (read != size || back.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
        std::abort();
    unlink(path.c_str());
    return 0;
}
