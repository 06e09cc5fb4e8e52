// Bytes as a product file opened by the editor's model: the item tree, the
// attributes of every item and the corner values of every field. As in the
// editor, the product check runs first in a process of its own, so what
// reaches the model here is what the check let through.
//
// Seeds: small files of the fixture makers (MakeSyntheticL1B level-1B and
// level-2A windows, its level-2P and land mask, MakeSyntheticGrids SST, the
// data-set library's level-3 file, the editor fixture with its table of
// compound records) and a bare HDF4 header.
#include "WvHdfEos/WvHdfBase.h"

#include "WvDataSet/WvDataSetUtil.h"

#include "FuzzFile.h"


// The HDF5 and HDF4 libraries keep blocks on some of their error paths (HDF4
// its file table when a damaged file fails to open); ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\nleak:libdf\nleak:libmfhdf\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WvHdfEos_SetFileCheck([](const CString& path, int descriptor) {
        return WvDataSetUtil::CheckOpenedProductFile(path, descriptor);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("item.he5", data, size);
    if (path.empty())
        return 0;
    WvHdfBase model(WvHdfBase::ReadVEXADataType(path.c_str()));
    if (!model.OnOpenHdf(path.c_str(), 0))
        return 0;
    model.ReadEveryItem();
    return 0;
}
