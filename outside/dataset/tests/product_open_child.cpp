// Opens one product file as the programs of the system do, in a process
// of its own so that HDF5 crashing on it ends this process and not the
// test that runs it.
//   product_open_child FILE
// Exit 0 with the refusal on standard output; 1 with "opened" when it
// opened and its fields were listed.
#include "WvDataSet/WvDataSetL2.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) return 64;
    WvDataSetL2 set(WvDataSet::kModeRead, "");
    if (!set.OpenDataSet(argv[1], 0)) {
        std::printf("%s\n", set.GetLastError().GetString());
        return 0;
    }
    std::printf("opened\n");
    return 1;
}
