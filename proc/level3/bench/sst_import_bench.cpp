// The SST importer on a source of the real size (36000 x 16000 cells, made
// here as an uncompressed netCDF-4 file of 1.15 GB) against reading the
// source cold and writing the imported file's bytes fsync'd
// (RawIoBaseline.h): prints the times of a first and a second import in one
// process and their ratios. The source is dropped from the page cache
// before each import too.
#include "WvProc/WvDataSST.h"

#include <netcdf.h>

#include "RawIoBaseline.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool MakeSource(const std::string& path)
{
    int ncid = 0, dims[3] = {}, var = 0;
    if (nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &ncid) != NC_NOERR) return false;
    nc_def_dim(ncid, "time", 1, &dims[0]);
    nc_def_dim(ncid, "lat", WvDataSST::kSourceRows, &dims[1]);
    nc_def_dim(ncid, "lon", WvDataSST::kSourceColumns, &dims[2]);
    nc_def_var(ncid, "analysed_sst", NC_SHORT, 3, dims, &var);
    nc_def_var_chunking(ncid, var, NC_CONTIGUOUS, nullptr);
    for (const auto& [name, text] : {std::pair{"start_date", "2020-07-01"}, std::pair{"start_time", "00:00:00"},
                                     std::pair{"stop_date", "2020-07-02"}, std::pair{"stop_time", "00:00:00"}})
        nc_put_att_text(ncid, NC_GLOBAL, name, std::strlen(text), text);
    nc_enddef(ncid);
    std::vector<short> row(WvDataSST::kSourceColumns);
    for (size_t r = 0; r < WvDataSST::kSourceRows; ++r) {
        for (size_t c = 0; c < row.size(); ++c) row[c] = static_cast<short>(1500 + (r + c) % 1000);
        const size_t start[3] = {0, r, 0}, count[3] = {1, 1, row.size()};
        if (nc_put_vara_short(ncid, var, start, count, row.data()) != NC_NOERR) return false;
    }
    return nc_close(ncid) == NC_NOERR;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / "sst_import_bench";
    fs::create_directories(folder);
    const std::string source = (folder / "sst.nc").string();
    std::printf("making the source ...\n");
    if (!MakeSource(source)) {
        std::printf("cannot make %s\n", source.c_str());
        return 1;
    }

    // The first import of a process also makes the grid's geometry; later
    // ones (the PAR import of the same day) find it made.
    CString written;
    double imports[2] = {};
    for (double& import : imports) {
        rawio::DropFromCache(source);
        const auto begin = Clock::now();
        WvDataSST sst(nullptr, nullptr);
        written = sst.Sst2Vexa(CString(source), CString(folder.string()));
        import = Seconds(begin);
        if (written.IsEmpty()) break;
    }
    // The whole source is read, where the import reads its eastern half:
    // that favours the baseline.
    const rawio::Baseline raw = rawio::Measure(
        {source}, written.IsEmpty() ? 0 : rawio::TotalBytes({written.GetString()}), folder / "raw_io.bin");
    std::printf("first import (read, grid geometry, resample, write): %.2f s\n", imports[0]);
    rawio::Print("first import", imports[0], raw, "2");
    std::printf("next import (read, resample, write): %.2f s\n", imports[1]);
    rawio::Print("next import", imports[1], raw, "2");
    fs::remove_all(folder);
    return written.IsEmpty() ? 1 : 0;
}
