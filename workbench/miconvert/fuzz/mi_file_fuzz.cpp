// The MI file reader under libFuzzer: any bytes as an MI file are listed,
// bounded and read without a fault.
#include "TALVMIConvert/MIConvert.h"

#include "FuzzFile.h"

#include <vector>

// The HDF5 library keeps blocks on some of its error paths; ours must not.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("mi.h5", data, size);
    if (path.empty())
        return 0;
    miconvert::MIConvertRequest request;
    std::string error;
    if (!miconvert::ReadMIFile(path, request, error))
        return 0;
    std::vector<float> values;
    for (const miconvert::MIDataset& d : request.datasets) {
        values.resize(static_cast<size_t>(d.columns) * static_cast<size_t>(d.rows));
        miconvert::MI_ReadDataset(path, miconvert::kProductGroup, d, values.data(), error);
        miconvert::MIAttr attr;
        miconvert::MI_String2Attr(d.attribute, attr);
    }
    return 0;
}
