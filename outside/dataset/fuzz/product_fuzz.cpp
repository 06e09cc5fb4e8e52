// Bytes as a product file (.he5, level 2 or 3, area files included) opened
// through the data-set library: its header, every product's type and fill,
// a corner window of each product and of the mask. The library's own check
// runs first in a process of its own, so what reaches the reader here is
// what the check let through.
//
// Seeds: files of the fixture makers (MakeSyntheticL1B --level2 level-2A,
// level-2P and land mask, MakeSyntheticGrids SST, small windows), a 16 x 12
// level-3 file of the library's CreateBlank (CHL, Kd490, mask) and the
// 384 x 384 level-2A file whose one flipped bit once crashed HDF5, with its
// float values zeroed so it packs small. Most of a product is values: the
// mutator aims at the structures HDF5 parses (object headers, heaps,
// B-trees, chunk indexes) by their signatures.
#include "WvDataSet/WvDataSetL2.h"

#include "FuzzFile.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// The HDF5 library keeps blocks on some of its error paths; ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\n";
}

// The 384 x 384 seed is 13 MB: libFuzzer cuts inputs at 1 MB unless told.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args(*argv, *argv + *argc);
    static char maxLen[] = "-max_len=16777216";
    if (std::none_of(args.begin(), args.end(), [](const char* a) { return std::strncmp(a, "-max_len=", 9) == 0; })) {
        args.insert(args.begin() + 1, maxLen);
        args.push_back(nullptr);
        *argc += 1;
        *argv = args.data();
    }
    return 0;
}

namespace {

// The signatures of HDF5's metadata blocks, and how far into a block the
// mutator reaches (a header's fields, a leaf's first records).
constexpr const char kSignatures[][5] = {"OHDR", "OCHK", "FRHP", "FHDB", "FHIB", "BTHD", "BTIN", "BTLF", "TREE",
                                         "HEAP", "SNOD", "GCOL", "FSHD", "FSSE", "FAHD", "FADB", "EAHD", "EAIB",
                                         "EADB", "EASB"};
constexpr std::size_t kReach = 96;

std::vector<std::size_t> MetadataBlocks(const std::uint8_t* data, std::size_t size)
{
    bool first[256] = {};
    for (const char* signature : kSignatures) first[static_cast<unsigned char>(signature[0])] = true;
    std::vector<std::size_t> blocks;
    for (std::size_t at = 0; at + 4 <= size; ++at) {
        if (!first[data[at]]) continue;
        for (const char* signature : kSignatures)
            if (std::memcmp(data + at, signature, 4) == 0) {
                blocks.push_back(at);
                break;
            }
    }
    return blocks;
}

}  // namespace

// A bit flipped, a byte set or a field copied inside a metadata block three
// times in four; libFuzzer's own mutations otherwise.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed)
{
    std::minstd_rand random(seed);
    const std::vector<std::size_t> blocks = MetadataBlocks(data, size);
    if (blocks.empty() || random() % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t block = blocks[random() % blocks.size()];
    const std::size_t at = std::min(size - 1, block + random() % kReach);
    switch (random() % 3) {
    case 0: data[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
    case 1: data[at] = static_cast<std::uint8_t>(random()); break;
    default: {
        const std::size_t from = std::min(size - 1, block + random() % kReach);
        const std::size_t count = std::min<std::size_t>({8, size - at, size - from});
        std::memmove(data + at, data + from, count);
        break;
    }
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("ARDE_VEXA_L2A_GA_20200701000000.he5", data, size);
    if (path.empty())
        return 0;
    WvDataSetL2 set(3, "");
    if (!set.OpenDataSet(path.c_str(), 0))
        return 0;
    set.GetAreaIndex();
    const int side = std::clamp(std::min(set.GetXDim(), set.GetYDim()), 0, 4);
    if (side == 0)
        return 0;
    int start[2] = {0, 0}, edge[2] = {side, side};
    std::vector<double> window(static_cast<std::size_t>(side * side));
    CArray<int, const int&> ids;
    set.GetAllProductIndex(ids);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        set.GetProductName(ids[i]);
        set.GetProductFillValue(ids[i]);
        set.ReadProduct(ids[i], start, edge, window.data());
    }
    std::vector<unsigned char> mask(window.size());
    set.ReadFileMask(start, edge, mask.data());
    return 0;
}
