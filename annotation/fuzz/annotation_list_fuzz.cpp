// Imports an annotation-list INI file of arbitrary bytes as the manager's
// Import does, then works the region block of every annotation read.
#include "WvAnnotation/WvAnnotationListFile.h"
#include "WvAnnotation/WvProcROIAnalysis.h"

#include "WvParm/WvParmAnnotation.h"

#include "../../fuzz/FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("list.ini", data, size);
    if (path.empty())
        return 0;
    std::vector<std::unique_ptr<WvParmAnnotation>> read;
    WvAnnotationListFile::Import(path.c_str(), read);
    for (const auto& a : read)
        WvProcROIAnalysis::BlockCount(WvProcROIAnalysis::RegionBlock(a.get()));
    return 0;
}
