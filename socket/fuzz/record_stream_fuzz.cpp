// Bytes from the network, cut as the input says: every record delivered is
// exactly the next 96 bytes of the stream, nothing is lost before the tail,
// and a record read and written again gives back the same bytes.
#include "WvSocket/WvWorkRecordStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the cut length (1..256); the rest is the stream.
    const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
    const std::uint8_t* stream = data + 1;
    const std::size_t length = size - 1;

    WvWorkRecordStream records;
    std::size_t delivered = 0;
    for (std::size_t at = 0; at < length; at += piece) {
        const std::size_t n = length - at < piece ? length - at : piece;
        records.Feed(stream + at, n, [&](const std::uint8_t* record) {
            if (std::memcmp(record, stream + delivered * WvWorkRecordStream::kRecordSize,
                            WvWorkRecordStream::kRecordSize) != 0)
                std::abort();
            const tagWvParmWork work = tagWvParmWork::Deserialize(record);
            WvCheckWorkRecord(work);
            if (std::memcmp(work.Serialize().data(), record, WvWorkRecordStream::kRecordSize) != 0)
                std::abort();
            ++delivered;
        });
    }
    if (delivered != length / WvWorkRecordStream::kRecordSize ||
        records.Pending() != length % WvWorkRecordStream::kRecordSize)
        std::abort();
    return 0;
}
