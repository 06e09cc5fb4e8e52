// Feeds the shapefile reader a pair of files cut from the input: the first
// two bytes give the length of the index (.shx), the rest after it is the
// main file (.shp). Every record is read and its rings turned.
#include "WvProc/WvShapeFile.h"

#include "FuzzFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& Base()
{
    static const std::string base = [] {
        if (fuzzfile::RunFolder().Path().empty())
            std::abort();
        return fuzzfile::RunFolder().Path() + "/f";
    }();
    return base;
}

void Put(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t indexSize = size_t{data[0]} | size_t{data[1]} << 8;
    data += 2;
    size -= 2;
    if (indexSize > size)
        indexSize = size;
    Put(Base() + ".shx", data, indexSize);
    Put(Base() + ".shp", data + indexSize, size - indexSize);

    WvShapeFile file;
    if (!file.Open(Base().c_str(), "rb"))
        return 0;
    WvShape shape;
    for (int i = 0; i < file.GetRecordCount(); ++i)
        if (file.ReadShape(i, &shape) == i)
            shape.RewindShape();
    return 0;
}
