// Usage: mapprojection_bench [WORKFOLDER]
// Converts a full-grid float band (5567 x 5685) to a geographic and to a
// Lambert conformal conic grid of the same pixel count with the conversion
// job, its input dropped from the page cache first; then reads the same
// input cold and writes as many bytes as the output holds, fsync'd
// (RawIoBaseline.h). Prints each conversion's ratio to that raw I/O (goal
// under 4) and the peak memory of the process (goal under 2 GB).
#include "WvConvertMapProjection/WvProcConvertMap.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvImager.h"

#include "ExitWaiter.h"
#include "RawIoBaseline.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A daily SST grid over the whole system grid: a smooth field.
bool MakeSource(const std::string& path)
{
    const int width = WvImager::kGridColumns, height = WvImager::kGridRows;
    std::vector<float> sst(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            sst[static_cast<size_t>(r) * width + c] = 5.0f + 20.0f * std::sin(r * 0.001f) * std::cos(c * 0.002f);
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    const int ids[1] = {WvProductId::SST_SST};
    void* buffers[1] = {sst.data()};
    const CTime time(2007, 10, 18, 0, 0, 0);
    if (!set.CreateBlank(path.c_str(), width, height, SUBTYPE_SST, 1, ids, buffers, time, time, time)) {
        std::fprintf(stderr, "%s\n", set.GetLastError().GetString());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "mapprojection_bench";
    fs::create_directories(work);
    const std::string name = "SST_20071018000000.he5";
    const fs::path source = work / name;
    if (!fs::exists(source) && !MakeSource(source.string()))
        return 1;
    WvUIDataHeaderManager headers;
    if (headers.AddHeader(work.c_str(), name.c_str(), static_cast<WvDataParmColorTable*>(nullptr)) != 0) {
        std::fprintf(stderr, "cannot open %s\n", source.c_str());
        return 1;
    }
    struct Target {
        const char* name;
        int gctpCode;
    };
    for (const Target& t : {Target{"geographic", 0}, Target{"Lambert conformal conic", 4}}) {
        const fs::path output = work / (std::string("converted_") + std::to_string(t.gctpCode) + ".he5");
        fs::remove(output);
        rawio::DropFromCache(source);
        ExitWaiter host;
        WvProcConvertMap job(&host);
        job.SetData({output.string(), headers.GetHeader(0), WvImager::kGridColumns / 2, WvImager::kGridRows / 2,
                     t.gctpCode, 45.0f, 30.0f, "bench"});
        const auto start = std::chrono::steady_clock::now();
        job.Start();
        const int code = host.Wait();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        delete job.TakeOutput();
        if (code != RESULT_FINISHED) {
            std::fprintf(stderr, "the conversion to %s failed: %s\n", t.name, job.GetErrorMessage().GetString());
            return 1;
        }
        const rawio::Baseline baseline = rawio::Measure({source}, fs::file_size(output), work / "raw.bin");
        std::printf("conversion to %s: %.2f s\n", t.name, seconds);
        rawio::Print(t.name, seconds, baseline, "4");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.0f MB (goal < 2048 MB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
