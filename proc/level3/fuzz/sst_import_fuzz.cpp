// Bytes as the SST importer's netCDF source: checked, then read in its
// contained child. Whatever the bytes, the import succeeds or fails with a
// message; the process itself never ends.
#include "WvProc/WvDataSST.h"

#include "FuzzFile.h"

#include <vector>

namespace {

class Quiet : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM, LPARAM) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("source.nc", data, size);
    if (path.empty())
        return 0;
    // The seeds' grid: 72 x 32 cells, the eastern half read.
    Quiet owner;
    WvDataSST sst(&owner, nullptr);
    sst.SetSourceSize(72, 32);
    std::vector<short> cells(36 * 32);
    sst.ReadSst(path.c_str(), cells.data(), CPoint(36, 0), CSize(36, 32));
    return 0;
}
