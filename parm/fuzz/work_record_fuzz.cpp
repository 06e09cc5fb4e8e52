// The 96-byte work record arrives raw over TCP: any bytes must decode, and
// encoding what was decoded must give the same bytes back.
#include "WvParm/WvParmWork.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < tagWvParmWork::kSize)
        return 0;
    const tagWvParmWork work = tagWvParmWork::Deserialize(data);
    const tagWvParmWork::Bytes bytes = work.Serialize();
    if (std::memcmp(bytes.data(), data, tagWvParmWork::kSize) != 0)
        std::abort();
    return 0;
}
