// Reads the colour-table set and its first table from an INI file of
// arbitrary bytes, without write-back. Apart from the other records: a set
// reads over a hundred sections, so it runs far fewer inputs a second.
#include "WvParm/WvDataParmColorTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/color_table_fuzz." + std::to_string(getpid()) + ".ini";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        WvDataParmColorTable colours(path.c_str(), 0);
        colours.ReadParameters();
        WvParmColorTable table;
        colours.ReadColorTable(0, &table);
    }
    unlink(path.c_str());
    return 0;
}
