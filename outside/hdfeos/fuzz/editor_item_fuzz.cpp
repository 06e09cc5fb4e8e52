// Bytes as a product file opened by the editor's model: the item tree, the
// attributes of every item and the corner values of every field.
#include "WvHdfEos/WvHdfBase.h"

#include "FuzzFile.h"


// The HDF5 library keeps blocks on some of its error paths; ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\n";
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
