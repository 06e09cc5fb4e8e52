// Bytes as a product file (.he5, level 2 or 3, area files included) opened
// through the data-set library: its header, every product's type and fill,
// a corner window of each product and of the mask.
#include "WvDataSet/WvDataSetL2.h"

#include "FuzzFile.h"

#include <algorithm>
#include <vector>

// The HDF5 library keeps blocks on some of its error paths; ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\n";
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
