// Any bytes as a second-sensor file: opening, walking the tree and reading
// small layers must never crash. The bytes go through a file, since the
// formats' libraries open paths.
#include <NOVU/NOVUDataSet.h>

#include "FuzzFile.h"

#include <cstdint>
#include <memory>

// The format libraries keep blocks on some of their error paths; ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\nleak:libdf\nleak:libmfhdf\nleak:libnetcdf\n";
}

// Every open and every layer read forks a contained child, and a fork
// copies the page tables of all the process holds: a small quarantine of
// freed blocks keeps the process small and its forks quick. The format
// libraries are started once, before the first child (the reader does so),
// and every child reuses them.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

void Walk(NOVUDataSet& set, NOVUDataParm* node, int depth)
{
    if (node == nullptr || depth > 8)
        return;
    CArray<CString, const CString&> names, values;
    set.ReadProperties(node, names, values);
    CString text;
    set.ReadAttribute(node, text);
    // Declared shapes can be huge for a few bytes: read only small ones.
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i] == "Dimensions" && values[i].GetLength() < 12) {
            long rank, layers, height, width;
            double min, max;
            int precision;
            std::unique_ptr<double[]> data(set.ReadData(node, rank, layers, height, width, min, max, precision));
        }
    for (int i = 0; i < node->GetChildCount(); ++i)
        Walk(set, node->GetChild(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("source.dat", data, size);
    if (path.empty())
        return 0;
    NOVUDataSet set;
    if (set.ReadFile(path.c_str()))
        for (int i = 0; i < set.GetCount(); ++i)
            Walk(set, set.GetMeta(i), 0);
    return 0;
}
