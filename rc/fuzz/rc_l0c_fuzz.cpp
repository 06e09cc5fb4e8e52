// Reads arbitrary bytes as an L0C acquisition with its TM file, small sizes
// taken from the input: "<bands><lines><cells><TM text>\0<L0C bytes>".
#include "WvRC/WvLVCSlot.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int bands = data[0] % 11;
    const int lines = data[1] % 5;
    const int cells = data[2] % 64;
    data += 3;
    size -= 3;
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t tmSize = split ? static_cast<size_t>(split - data) : size;
    const std::string tm = fuzzfile::RunFolder().Write("acq.tm", data, tmSize);
    const size_t rest = split ? size - tmSize - 1 : 0;
    const std::string l0c = fuzzfile::RunFolder().Write("acq.l0c", split ? split + 1 : data + size, rest);
    if (tm.empty() || l0c.empty())
        return 0;
    WvLVCSlot slot;
    slot.Create(0, l0c.c_str(), tm.c_str(), bands, lines, cells);
    return 0;
}
