// The SST and PAR importers on sources of the real size against raw I/O
// measured in the same run (RawIoBaseline.h): the SST source is a
// 36000 x 16000 uncompressed netCDF-4 file of 1.15 GB, the PAR source an
// 8640 x 4320 HDF4 file of 149 MB, both made here. Each import starts with
// its source dropped from the page cache. Two baselines per import, each
// the fastest of three runs: a cold read of as many bytes as the import
// took from the disk plus an fsync'd write of the imported file's bytes,
// and a cold read of the whole source plus the same write.
//
// The first import of a process also makes the grid's geometry; later ones
// find it made. Run plainly: SST first, SST next, PAR next (as a day's
// imports run); with the argument "par": PAR first, PAR next.
#include "WvProc/WvDataPAR.h"
#include "WvProc/WvDataSST.h"

// netCDF's own header before HDF4's, which would hide it.
#include <netcdf.h>
#include <mfhdf.h>
#include <sys/resource.h>

#include "RawIoBaseline.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool MakeSstSource(const std::string& path)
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

bool MakeParSource(const std::string& path)
{
    const int32 sd = SDstart(path.c_str(), DFACC_CREATE);
    if (sd < 0) return false;
    int32 dims[2] = {WvDataPAR::kSourceRows, WvDataPAR::kSourceColumns};
    const int32 sds = SDcreate(sd, "l3m_data", DFNT_FLOAT32, 2, dims);
    std::vector<float> cells(static_cast<size_t>(dims[0]) * dims[1]);
    for (size_t k = 0; k < cells.size(); ++k) cells[k] = 20.0f + static_cast<float>(k % 4001) * 0.01f;
    int32 start[2] = {0, 0};
    bool ok = sds >= 0 && SDwritedata(sds, start, nullptr, dims, cells.data()) >= 0;
    const int16 year = 2020, startDay = 183, endDay = 184;
    const int32 millisec = 0;
    for (const auto& [name, type, value] :
         {std::tuple{"Start Year", DFNT_INT16, static_cast<const void*>(&year)},
          std::tuple{"Start Day", DFNT_INT16, static_cast<const void*>(&startDay)},
          std::tuple{"Start Millisec", DFNT_INT32, static_cast<const void*>(&millisec)},
          std::tuple{"End Year", DFNT_INT16, static_cast<const void*>(&year)},
          std::tuple{"End Day", DFNT_INT16, static_cast<const void*>(&endDay)},
          std::tuple{"End Millisec", DFNT_INT32, static_cast<const void*>(&millisec)}})
        ok = ok && SDsetattr(sd, name, type, 1, const_cast<void*>(value)) >= 0;
    if (sds >= 0) SDendaccess(sds);
    return SDend(sd) >= 0 && ok;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Bytes this process and its waited-for children read from the disk.
uintmax_t DiskBytesRead()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return static_cast<uintmax_t>(self.ru_inblock + children.ru_inblock) * 512;
}

struct Import {
    const char* name;
    std::string source;
    std::function<CString(const CString& source, const CString& folder)> run;
};

// Runs the import from a cold source and prints its time against both baselines.
bool Measure(const Import& import, const char* which, const fs::path& folder)
{
    rawio::DropFromCache(import.source);
    const uintmax_t readBefore = DiskBytesRead();
    const auto begin = Clock::now();
    const CString written = import.run(CString(import.source), CString(folder.string()));
    const double seconds = Seconds(begin);
    const uintmax_t read = DiskBytesRead() - readBefore;
    if (written.IsEmpty()) {
        std::printf("%s import of %s failed\n", which, import.name);
        return false;
    }
    const uintmax_t output = rawio::TotalBytes({written.GetString()});
    // The fastest of three: the disk is shared, and a slow baseline would
    // flatter the import.
    const auto fastest = [&](uintmax_t limit) {
        rawio::Baseline best;
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const rawio::Baseline b = rawio::Measure({import.source}, output, folder / "raw_io.bin", limit);
            ok = ok && b.ok;
            if (k == 0 || b.seconds < best.seconds) best = b;
        }
        best.ok = ok;
        return best;
    };
    const rawio::Baseline part = fastest(read);
    const rawio::Baseline whole = fastest(UINTMAX_MAX);
    std::printf("%s %s import: %.2f s (read %.0f MB from the disk)\n", which, import.name, seconds, read / 1048576.0);
    const std::string label = std::string(which) + " " + import.name + " import";
    rawio::Print((label + ", bytes it read").c_str(), seconds, part, "2");
    rawio::Print((label + ", whole source").c_str(), seconds, whole, "2");
    fs::remove(written.GetString());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool parFirst = argc > 1 && std::strcmp(argv[1], "par") == 0;
    const fs::path folder = fs::temp_directory_path() / "sst_import_bench";
    fs::create_directories(folder);
    const Import sst{"SST", (folder / "sst.nc").string(), [](const CString& source, const CString& out) {
                         return WvDataSST(nullptr, nullptr).Sst2Vexa(source, out);
                     }};
    const Import par{"PAR", (folder / "par.hdf").string(), [](const CString& source, const CString& out) {
                         return WvDataPAR(nullptr, nullptr).Par2Vexa(source, out);
                     }};
    std::printf("making the sources ...\n");
    if ((!parFirst && !MakeSstSource(sst.source)) || !MakeParSource(par.source)) {
        std::printf("cannot make the sources in %s\n", folder.c_str());
        fs::remove_all(folder);
        return 1;
    }
    const bool ok = parFirst ? Measure(par, "first", folder) && Measure(par, "next", folder)
                             : Measure(sst, "first", folder) && Measure(sst, "next", folder) &&
                                   Measure(par, "next", folder);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("peak memory %.0f MB\n", self.ru_maxrss / 1024.0);
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
