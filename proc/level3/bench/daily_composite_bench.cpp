// Usage: daily_composite_bench [rows] [folder]
// The daily composite step over eight hourly level-2A files of the full grid
// width (rows rows, default the whole 5685), against the raw input and
// output it cannot avoid, measured in the same run on the same files
// (RawIoBaseline.h): the eight hours, which hold just the seven products and
// the mask the step reads, read cold, and the bytes of the L3 files it
// wrote written fsync'd. Prints both times and their ratio (goal: under
// 1.5). The files go into folder (default $TMPDIR or /tmp), about 1 GB per
// 1000 rows, and are removed at the end.
#include "ExitOwner.h"
#include "WvProc/WvProcL2Daily.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvImager.h"

#include "RawIoBaseline.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace WvProductId;
using Clock = std::chrono::steady_clock;

constexpr int kHours = 8;
constexpr int kL2A[7] = {L2A_NLW + 3, L2A_CHL, L2A_CDOM, L2A_TSS, L2A_KD, L2A_RI, L2A_VIS};
constexpr int kL3[7] = {L3_NLW_4, L3_CHL, L3_CDOM, L3_TSS, L3_KD, L3_RI, L3_VIS};

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "daily_composite_bench: %s\n", what.c_str());
    std::exit(1);
}

// Hour h: products with a cloud band that moves with the hour and fill in it.
void MakeHour(const std::string& path, int h, int width, int rows)
{
    std::vector<int> ids(std::begin(kL2A), std::end(kL2A));
    ids.push_back(L2A_MASK);
    WvDataSetL2 set(1, "");
    set.SetFileName(path.c_str());
    if (!set.CreateDataSet(SUBTYPE_L2A, static_cast<int>(ids.size()), ids.data(), 0, 0, width, rows, nullptr, nullptr,
                           nullptr))
        Fail("cannot create " + path);
    const size_t n = static_cast<size_t>(width) * rows;
    std::vector<unsigned char> mask(n);
    std::vector<float> values(n);
    for (size_t p = 0; p < n; ++p)
        mask[p] = (p / 977 + static_cast<size_t>(h)) % 5 == 0 ? 1 : 0;
    int start[2] = {0, 0}, edge[2] = {width, rows};
    for (int q = 0; q < 7; ++q) {
        for (size_t p = 0; p < n; ++p)
            values[p] =
                mask[p] ? -999.0f : 0.01f * static_cast<float>((p * 7 + static_cast<size_t>(q * 13 + h)) % 1000);
        if (!set.WriteProduct(kL2A[q], start, edge, values.data()))
            Fail("cannot write " + path);
    }
    if (!set.WriteProduct(L2A_MASK, start, edge, mask.data()) || !set.CloseFile())
        Fail("cannot write " + path);
}

struct Day {
    std::vector<std::unique_ptr<WvDataSetL2>> hours;
    std::unique_ptr<WvDataSetL2> l3, l3p;
};

Day Open(const std::string& folder, int width, int rows, int run)
{
    Day day;
    for (int h = 0; h < kHours; ++h) {
        day.hours.push_back(std::make_unique<WvDataSetL2>(3, ""));
        if (!day.hours.back()->OpenDataSet((folder + "/hour" + std::to_string(h) + ".he5").c_str(), SUBTYPE_L2A))
            Fail("cannot open hour " + std::to_string(h));
    }
    std::vector<int> l3Ids(std::begin(kL3), std::end(kL3));
    l3Ids.push_back(L3_MASK);
    const int l3pIds[] = {L3P_MASK};
    day.l3 = std::make_unique<WvDataSetL2>(1, "");
    day.l3p = std::make_unique<WvDataSetL2>(1, "");
    day.l3->SetFileName((folder + "/L3_" + std::to_string(run) + ".he5").c_str());
    day.l3p->SetFileName((folder + "/L3P_" + std::to_string(run) + ".he5").c_str());
    if (!day.l3->CreateDataSet(SUBTYPE_L3, static_cast<int>(l3Ids.size()), l3Ids.data(), 0, 0, width, rows, nullptr,
                               nullptr, nullptr) ||
        !day.l3p->CreateDataSet(SUBTYPE_L3P, 1, l3pIds, 0, 0, width, rows, nullptr, nullptr, nullptr))
        Fail("cannot create the L3 files");
    return day;
}

double Step(const std::string& folder, int width, int rows, int run)
{
    const auto begin = Clock::now();
    Day day = Open(folder, width, rows, run);
    WvProcL2Daily::HourlyList list;
    for (auto& hour : day.hours)
        list.AddTail(hour.get());
    tagWvParmWork work;
    work.processMode = 0;
    for (int q = 0; q < 7; ++q)
        work.productSave[q] = 1;
    ExitOwner owner;
    {
        WvProcL2Daily step(&owner, &work);
        const int start[2] = {0, 0}, edge[2] = {width, rows};
        if (!step.Create(8, width, rows, "L3ParameterDaily.ini", &list, day.l3.get(), day.l3p.get(), start, edge))
            Fail("the step refused its data");
        step.Start();
        owner.Wait();
        if (step.GetErrorCode() != RESULT_FINISHED)
            Fail("the step failed: " + step.GetErrorMessage().str());
    }
    if (!day.l3->CloseFile() || !day.l3p->CloseFile())
        Fail("cannot complete the L3 files");
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int width = WvImager::kGridColumns;
    const int rows = argc > 1 ? std::atoi(argv[1]) : WvImager::kGridRows;
    if (rows <= 0 || rows > WvImager::kGridRows)
        Fail("rows must be 1 .. 5685");
    const char* tmp = std::getenv("TMPDIR");
    std::string base = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
    std::string pattern = base + "/daily_composite_bench.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        Fail("cannot make a folder in " + base);
    const std::string folder = pattern;

    std::printf("making 8 hourly L2A files of %d x %d in %s\n", width, rows, folder.c_str());
    for (int h = 0; h < kHours; ++h)
        MakeHour(folder + "/hour" + std::to_string(h) + ".he5", h, width, rows);

    std::vector<rawio::fs::path> inputs;
    for (int h = 0; h < kHours; ++h)
        inputs.push_back(folder + "/hour" + std::to_string(h) + ".he5");
    for (const auto& input : inputs)
        rawio::DropFromCache(input);
    const double step = Step(folder, width, rows, 0);
    const rawio::Baseline io = rawio::Measure(
        inputs, rawio::TotalBytes({folder + "/L3_0.he5", folder + "/L3P_0.he5"}), folder + "/raw_io.bin");
    std::printf("daily composite step: %.3f s\n", step);
    rawio::Print("step", step, io, "1.5");
    std::filesystem::remove_all(folder);
    return 0;
}
