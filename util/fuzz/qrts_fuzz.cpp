// Reads a QRTS user-data file of arbitrary bytes as each of the three kinds
// into a buffer of a size the first byte picks. A refusal must leave the
// buffer untouched; an acceptance must fit the buffer.
#include "WvUtil/WvQRTSData.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzzfile::RunFolder().Write("qrts.dat", data + 1, size - 1);
    if (path.empty())
        return 0;

    const unsigned long capacity = 16ul * data[0];
    for (int kind = WvQRTSData::QRTSID_GAIN; kind <= WvQRTSData::QRTSID_CONVERSION; ++kind) {
        std::vector<uint8_t> buffer(capacity + 1, 0xA5);
        WvQRTSData qrts;
        const int ok = qrts.ReadQRTS(static_cast<WvQRTSData::tagQRTSID_E>(kind), path.c_str(),
                                     buffer.data(), capacity);
        if (ok && qrts.GetDataLength() > capacity)
            std::abort();
        if (buffer[capacity] != 0xA5)  // the guard byte past the block
            std::abort();
        if (!ok)
            for (uint8_t b : buffer)
                if (b != 0xA5)
                    std::abort();
    }
    return 0;
}
