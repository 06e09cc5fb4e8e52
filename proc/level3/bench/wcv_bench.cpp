// Usage: wcv_bench [rows] [folder]
// The water-current-vector step over two chlorophyll scenes of the full grid
// width (rows rows, default the whole 5685) whose texture moved 10 pixels
// east, against reading the same two products as raw bytes in the same run.
// Prints both times, their ratio and the vectors found. The files go into
// folder (default $TMPDIR or /tmp) and are removed at the end.
#include "ExitOwner.h"
#include "WvProc/WvProcL2WCV.h"

#include "DriftTexture.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvImager.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Ends the process with status 1 and never returns, so callers need no path for going on after an
// error.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "wcv_bench: %s\n", what.c_str());
    std::exit(1);
}

// Leaves the written values in chl, so the caller can store the same pixels again as raw bytes.
void MakeScene(const std::string& path, const char* scanTime, int width, int rows, int shift,
               std::vector<float>& chl)
{
    // The cast comes before the multiplication so that the pixel count is computed in size_t, not
    // int.
    chl.resize(static_cast<size_t>(width) * rows);
    // Sampling at x - shift moves the texture towards higher columns: with shift 10, column 110
    // gets the value that column 100 has with shift 0.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            chl[x + static_cast<size_t>(width) * y] = synthetic::DriftTexture(x - shift, y);
    WvDataSetL2 set(1, "");
    set.SetFileName(path.c_str());
    const int ids[] = {WvProductId::L2A_CHL};
    if (!set.CreateDataSet(SUBTYPE_L2A, 1, ids, 0, 0, width, rows, nullptr, nullptr, nullptr))
        Fail("cannot create " + path);
    std::snprintf(set.GetHeaderScene()->scanStartTime, sizeof set.GetHeaderScene()->scanStartTime, "%s", scanTime);
    if (!set.WriteProduct(WvProductId::L2A_CHL, nullptr, nullptr, chl.data()) || !set.WriteFileAttr(1) ||
        !set.CloseFile())
        Fail("cannot write " + path);
}

// Measured on the steady clock, so a change of the system time during a run cannot distort the
// result.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv)
{
    const int width = WvImager::kGridColumns;
    const int rows = argc > 1 ? std::atoi(argv[1]) : WvImager::kGridRows;
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path root = argc > 2 ? argv[2] : (tmp ? tmp : "/tmp");
    // The process id keeps simultaneous runs apart, and the final removal takes only this
    // subfolder, not the folder the user named.
    const std::filesystem::path folder = root / ("wcv_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    WvDataSetL2 aux(1, "");
    aux.SetFileName((folder / "aux.he5").c_str());
    const int auxIds[] = {WvProductId::L2AUX_LANDMASK};
    // The auxiliary grid has the full height even when rows asks for shorter scenes.
    if (!aux.CreateDataSet(SUBTYPE_L2AUX, 1, auxIds, 0, 0, width, WvImager::kGridRows, nullptr, nullptr, nullptr) ||
        !aux.CloseFile())
        Fail("cannot create the auxiliary file");
    std::vector<float> chl1, chl2;
    MakeScene(folder / "a.he5", "2026-06-01 03:00:00", width, rows, 0, chl1);
    // 03:00 to 08:00 is the same five hours as TIME_GAP=5 in the parameter file and the 5.0f given
    // to Create; change them together.
    MakeScene(folder / "b.he5", "2026-06-01 08:00:00", width, rows, 10, chl2);
    // Each stream is a temporary that closes at the end of its statement, so its bytes are handed
    // over before the timed read begins.
    for (const auto& [name, values] : {std::pair{"a.raw", &chl1}, std::pair{"b.raw", &chl2}})
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(values->data()), static_cast<std::streamsize>(values->size() * 4));

    // Baseline: the two products' bytes read raw.
    auto start = Clock::now();
    // Both files go into chl1, whose values are no longer needed; the two scenes have equal size,
    // and a short file makes the read fail.
    for (const char* name : {"a.raw", "b.raw"}) {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(chl1.data()), static_cast<std::streamsize>(chl1.size() * 4)))
            Fail("cannot read back " + std::string(name));
    }
    const double raw = Seconds(start);

    WvDataSetL2 geo(3, ""), a(3, ""), b(3, "");
    if (!geo.OpenDataSet((folder / "aux.he5").c_str(), SUBTYPE_L2AUX) ||
        !a.OpenDataSet((folder / "a.he5").c_str(), SUBTYPE_L2A) || !b.OpenDataSet((folder / "b.he5").c_str(), SUBTYPE_L2A))
        Fail("cannot open the scenes");
    std::ofstream(folder / "L3ParameterWCV.ini") << "[WCV]\nTIME_GAP=5\n";
    ExitOwner owner;
    WvProcL2WCV step(&owner, nullptr);
    int windowStart[2] = {0, 0}, edge[2] = {width, rows};
    step.Create(8, width, rows, (folder / "L3ParameterWCV.ini").c_str(), &geo, &a, &b, "A", "B", windowStart, edge,
                (folder / "out.wcv").c_str(), 5.0f);
    // The clock starts after the data sets are opened and Create has returned, so the time covers
    // only Start and the wait.
    start = Clock::now();
    step.Start();
    owner.Wait();
    const double stepTime = Seconds(start);
    DWORD code = 0;
    step.Stop(code);
    const long vectors = static_cast<long>(step.GetVectors()->GetCount());
    // Removed before the vector count is tested, so a run that finds none still clears its folder.
    std::filesystem::remove_all(folder);
    if (vectors == 0)
        Fail("no vectors were found");

    std::printf("grid %d x %d, %ld vectors\n", width, rows, vectors);
    std::printf("raw read of both products: %.3f s\n", raw);
    std::printf("water-current-vector step: %.3f s\n", stepTime);
    // For example, a step of 3.0 s against a raw read of 0.5 s prints 6.00.
    std::printf("ratio: %.2f\n", stepTime / raw);
    return 0;
}
