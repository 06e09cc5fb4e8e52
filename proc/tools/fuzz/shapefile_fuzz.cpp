// Feeds the shapefile reader a pair of files cut from the input: the first
// two bytes give the length of the index (.shx), the rest after it is the
// main file (.shp). Every record is read and its rings turned.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes its seeds (pairs the
// shapefile writer made, one a shape kind: a polygon with a hole, lines,
// points, with z and m) in that form and ends.
#include "WvProc/WvShapeFile.h"

#include "FuzzFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One pair of the writer's, as the target takes it.
bool WriteSeed(const std::string& folder, const char* name, int type, int parts, const int* starts, int count)
{
    const double x[] = {0, 0, 10, 10, 0, 2, 4, 4, 2, 2};
    const double y[] = {0, 10, 10, 0, 0, 2, 2, 4, 4, 2};
    const double z[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::string base = fuzzfile::RunFolder().Path() + "/" + name;
    WvShapeFile file;
    WvShape shape;
    if (!file.Create(base.c_str(), type) || !shape.SetVertices(type, parts, starts, nullptr, count, x, y, z, z) ||
        file.WriteShape(-1, &shape) < 0 || file.WriteShape(-1, &shape) < 0 || !file.Close())
        return false;
    const std::string shx = Bytes(base + ".shx"), shp = Bytes(base + ".shp");
    std::remove((base + ".shx").c_str());
    std::remove((base + ".shp").c_str());
    if (shx.size() > 0xffff)
        return false;
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(shx.size() & 0xff)).put(static_cast<char>(shx.size() >> 8)) << shx << shp;
    return static_cast<bool>(out);
}

bool WriteSeeds(const std::string& folder)
{
    const int rings[] = {0, 5};
    const int one[] = {0};
    return WriteSeed(folder, "polygon_hole", WvShape::kPolygon, 2, rings, 10) &&
           WriteSeed(folder, "polygonz", WvShape::kPolygonZ, 1, one, 5) &&
           WriteSeed(folder, "polylinem", WvShape::kPolyLineM, 2, rings, 10) &&
           WriteSeed(folder, "multipointz", WvShape::kMultiPointZ, 0, nullptr, 10) &&
           WriteSeed(folder, "point", WvShape::kPoint, 0, nullptr, 1);
}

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

FUZZ_START_WITH_SEEDS(WriteSeeds)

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
