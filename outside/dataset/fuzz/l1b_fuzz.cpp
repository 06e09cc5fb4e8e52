// Bytes as a level-1B observation file opened as the generator opens its
// input: the header, the file's time, area and size, and a corner window of
// every band's radiance.
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvProductIds.h"

#include "WvUtil/WvImager.h"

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
    const std::string path = fuzzfile::RunFolder().Write("ARDE_VEXA_L1B_GA_20071018030000.he5", data, size);
    if (path.empty())
        return 0;
    WvDataSetL1B set(WvDataSet::kModeRead);
    if (!set.OpenDataSet(path.c_str(), SUBTYPE_L1B))
        return 0;
    set.GetFileNameTime();
    set.GetAreaIndex();
    const int side = std::clamp(std::min(set.GetXDim(), set.GetYDim()), 0, 4);
    if (side == 0)
        return 0;
    int start[2] = {0, 0}, edge[2] = {side, side};
    std::vector<float> window(static_cast<std::size_t>(side * side));
    for (int band = 0; band < WvImager::kBandCount; ++band)
        set.ReadProductPhy(window.data(), band, start, edge, 0);
    return 0;
}
