// Reads arbitrary bytes as an L0C acquisition with its TM file, small sizes
// taken from the input: "<bands><lines><cells><TM text>\0<L0C bytes>".
#include "WvRC/WvLVCSlot.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool Write(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = fuzzfile::RunFolder().Path();
    if (folder.empty() || size < 3)
        return 0;
    const int bands = data[0] % 11;
    const int lines = data[1] % 5;
    const int cells = data[2] % 64;
    data += 3;
    size -= 3;
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t tmSize = split ? static_cast<size_t>(split - data) : size;
    const std::string tm = folder + "/acq.tm";
    const std::string l0c = folder + "/acq.l0c";
    if (!Write(tm, data, tmSize))
        return 0;
    const size_t rest = split ? size - tmSize - 1 : 0;
    if (!Write(l0c, split ? split + 1 : data + size, rest))
        return 0;
    WvLVCSlot slot;
    slot.Create(0, l0c.c_str(), tm.c_str(), bands, lines, cells);
    return 0;
}
