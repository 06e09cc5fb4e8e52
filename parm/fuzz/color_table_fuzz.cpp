// Reads the colour-table set and its first table from an INI file of
// arbitrary bytes, without write-back. Apart from the other records: a set
// reads over a hundred sections, so it runs far fewer inputs a second.
#include "WvParm/WvDataParmColorTable.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("colours.ini", data, size);
    if (path.empty())
        return 0;
    {
        WvDataParmColorTable colours(path.c_str(), 0);
        colours.ReadParameters();
        WvParmColorTable table;
        colours.ReadColorTable(0, &table);
    }
    return 0;
}
