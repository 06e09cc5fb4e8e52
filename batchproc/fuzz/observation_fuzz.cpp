// Reads arbitrary bytes as an observation file: the reader must end, and
// every observation it keeps must be a real local time and position.
#include "WvBatchProc/WvObserverData.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<WvObserverData> records;
    ParseObservations(std::string_view(reinterpret_cast<const char*>(data), size), records);
    for (const WvObserverData& record : records) {
        if (record.time.GetYear() < 1900 || record.GetTimeText().GetLength() != 14 || !std::isfinite(record.lat) ||
            std::fabs(record.lat) > 90)
            std::abort();
    }
    return 0;
}
