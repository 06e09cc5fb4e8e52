// Reads an operation log of arbitrary bytes, whole and from a skip count.
#include "WvParm/WvLogFile.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("oplog.log", data, size);
    if (path.empty())
        return 0;
    for (int skip : {0, 1, 3}) {
        WvLogFile log(path.c_str());
        log.ReadLog(skip);
        for (POSITION pos = log.GetLogList()->GetHeadPosition(); pos != nullptr;)
            (void)log.GetLogList()->GetNext(pos)->GetLog(1);
    }
    return 0;
}
