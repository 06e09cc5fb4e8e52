// Reads a water-current-vector file of arbitrary bytes in the form the first
// byte picks: frames by number, then (binary) the following frames one by
// one. Counts come from the file and must never drive an allocation or a
// read past its end.
#include "WvProc/WvFileWCV.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string path = "/tmp/wcv_file_fuzz." + std::to_string(getpid()) + ".wcv";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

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
    unlink(path.c_str());
    return 0;
}
