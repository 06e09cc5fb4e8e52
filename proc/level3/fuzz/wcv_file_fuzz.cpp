// Reads a water-current-vector file of arbitrary bytes in the form the first
// byte picks: frames by number, then (binary) the following frames one by
// one. Counts come from the file and must never drive an allocation or a
// read past its end.
#include "WvProc/WvFileWCV.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzzfile::RunFolder().Write("vectors.wcv", data + 1, size - 1);
    if (path.empty())
        return 0;

    const int form = data[0] & 1;
    WvFileWCV::VectorList vectors;
    for (int wanted = 1; wanted <= 3; ++wanted) {
        WvFileWCV wcv;
        if (!wcv.Open(path.c_str(), form))
            break;
        int frame = wanted;
        CString first, second;
        if (wcv.Read(frame, &vectors, first, second, 0) && form == WvFileWCV::kBinary)
            for (int k = 0; k < 4 && wcv.Read(frame, &vectors, first, second, 1); ++k) {
            }
    }
    for (POSITION pos = vectors.GetHeadPosition(); pos != nullptr;)
        delete vectors.GetNext(pos);
    return 0;
}
