// Writes the file-transfer list and a divide-area list in a folder, each
// in turn, for the test that kills it at a random call of its writes.
// Usage: parm_record_writer FOLDER COUNT
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmTransfer.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const std::string transfer = folder + "/transfer.ini", areas = folder + "/areas.ini";
    for (int n = 0; n < count; ++n) {
        WvDataParmTransfer list(transfer.c_str(), 1);
        list.AddParameter("Archive", "10.1.2.3", 21, "talv", ("pw" + std::to_string(n)).c_str(), "/in");
        WvDataParmDP record(areas.c_str(), 1);
        record.ClearList();
        for (int i = 0; i < 2 + n % 4; ++i)
            record.AddParameter(("G" + std::to_string(n)).c_str(), i, n, i, n + 1, i + 1);
        if (list.WriteParameters() != 1 || record.WriteParameters() != 1)
            return 1;
    }
    return 0;
}
