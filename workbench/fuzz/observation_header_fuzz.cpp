// The observation-point header check over arbitrary first bytes of a file.
#include "ObservationHeader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IsObservationHeader(reinterpret_cast<const char*>(data), size);
    return 0;
}
