// Bytes as the PAR importer's HDF4 source: checked, then read in its
// contained child. Whatever the bytes, the import succeeds or fails with a
// message; the process itself never ends.
#include "WvProc/WvDataPAR.h"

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
    const std::string path = fuzzfile::RunFolder().Write("source.hdf", data, size);
    if (path.empty())
        return 0;
    // The seed's grid: 36 x 18 cells.
    Quiet owner;
    WvDataPAR par(&owner, nullptr);
    par.SetSourceSize(36, 18);
    std::vector<float> cells(36 * 18);
    par.ReadPar(path.c_str(), cells.data(), CSize(36, 18));
    return 0;
}
