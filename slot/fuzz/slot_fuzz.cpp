// Reads arbitrary bytes as a slot header and, when it is accepted, loads its
// pixel file (the same bytes after the header text) at both levels.
#include "WvSlot/WvDataSlot.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string Folder()
{
    return fuzzfile::RunFolder().Path();
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// An accepted header names a plain file beside it: the pixel bytes go
// there, so the pixel reader sees whatever sizes the header claims.
template <class Slot>
void Load(const std::string& folder, const uint8_t* pixels, size_t size)
{
    Slot slot;
    if (!slot.ReadHeader(folder.c_str(), "S"))
        return;
    const std::string name = slot.GetHeader()->GetDataFilename().GetString();
    WriteBytes(folder + "/" + name, pixels, size);
    for (int band : {0, 0, 1, -1, 7})
        (void)slot.LoadData(band);
    std::remove((folder + "/" + name).c_str());
}

}  // namespace

// The input is "<header text>\0<pixel bytes>".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    WriteBytes(folder + "/S.hdr", data, split);
    const size_t pixelStart = split < size ? split + 1 : size;
    Load<WvDataSlotL0>(folder, data + pixelStart, size - pixelStart);
    Load<WvDataSlotL1A>(folder, data + pixelStart, size - pixelStart);
    return 0;
}
