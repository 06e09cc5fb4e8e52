// Reads an operation log of arbitrary bytes, whole and from a skip count.
#include "WvParm/WvLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/oplog_fuzz." + std::to_string(getpid()) + ".log";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    for (int skip : {0, 1, 3}) {
        WvLogFile log(path.c_str());
        log.ReadLog(skip);
        for (POSITION pos = log.GetLogList()->GetHeadPosition(); pos != nullptr;)
            (void)log.GetLogList()->GetNext(pos)->GetLog(1);
    }
    unlink(path.c_str());
    return 0;
}
