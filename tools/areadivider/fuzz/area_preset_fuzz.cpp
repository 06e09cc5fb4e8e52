// Imports an area preset made of arbitrary bytes; the file must never be
// written back.
#include "WvAreaPreset.h"

#include "WvParm/WvDataParmDP.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Stores the input as preset.ini, imports it into a list of areas, then compares the file byte for
// byte with the input and aborts on a difference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("preset.ini", data, size);
    if (path.empty())
        return 0;
    {
        WvDataParmDP areas(0);
        ReadAreaPreset(path.c_str(), areas);
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    // One byte of room beyond the input, so a file that grew reads as size + 1.
    std::string back(size + 1, '\0');
    const size_t read = file ? std::fread(back.data(), 1, back.size(), file) : 0;
    if (file)
        std::fclose(file);
    if (read != size || back.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
        std::abort();
    return 0;
}
