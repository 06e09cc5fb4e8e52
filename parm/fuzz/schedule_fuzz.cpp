// The schedules every generator run reads, from arbitrary bytes: the
// level-2 schedule, the daily schedule and the server plan (the input's
// three parts, split at zero bytes), loaded as the generator loads them and
// walked as a run walks them: the servers checked, each next work's server
// record filled from the schedule.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes its seeds (the three
// files as the classes write them, with every work and with a few) and ends.
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The run's walk over one schedule: every activated work names a valid
// server before anything starts, then the works come in order, each
// filling its server's record.
void Walk(WvDataSchedule& schedule, WvDataServerSchedule& plan)
{
    for (int w = 0; w < schedule.GetWorkCount(); ++w) {
        schedule.GetWorkName(w);
        if (schedule.IsActivated(w) && !WvDataServerSchedule::CheckServer(schedule.GetServerID(w)))
            return;
    }
    schedule.InitWorkFlag();
    for (int pass = 0; pass < schedule.GetWorkCount(); ++pass) {
        const int w = schedule.GetNextWork(-1);
        if (w == -1)
            continue;
        if (w < 0 || w >= schedule.GetWorkCount())
            std::abort();
        tagWvParmWork* record = plan.GetServerSchedule(schedule.GetServerID(w));
        if (record == nullptr)
            std::abort();  // the check above let an invalid server through
        record->processId = w;
        record->processMode = schedule.GetMode(w);
        record->dataTime = schedule.GetDataTimeT();
        for (int b = 0; b < tagWvParmWork::kProductSaveCount; ++b)
            record->productSave[b] = schedule.IsSaving(w, b);
        record->optionMask = schedule.GetModeSave(w);
        schedule.WorkFinish(w, 1);
    }
    schedule.IsAllWorkDone();
}

std::string_view Part(std::string_view& rest)
{
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteSeeds(const std::string& folder)
{
    const std::string run = fuzzfile::RunFolder().Path();
    for (int few = 0; few < 2; ++few) {
        const std::string normal = run + "/normal.ini", daily = run + "/daily.ini", plan = run + "/plan.ini";
        WvDataScheduleL2N l2(normal.c_str(), 1);
        WvDataScheduleL3 l3(daily.c_str(), 1);
        WvDataServerSchedule servers(plan.c_str(), 1);
        if (!l2.InitSchedule() || !l3.InitSchedule())
            return false;
        for (int w = 0; few && w < l2.GetWorkCount(); ++w) {
            l2.SetActivate(w, w % 3 == 0);
            l2.SetServerID(w, w % 2);
        }
        if (!l2.WriteParameters() || !l3.WriteParameters() || !servers.WriteParameters())
            return false;
        std::ofstream out(folder + (few ? "/few-works" : "/every-work"), std::ios::binary);
        out << Slurp(normal) << '\0' << Slurp(daily) << '\0' << Slurp(plan);
    }
    return true;
}

}  // namespace

FUZZ_START_WITH_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const fuzzfile::Folder& folder = fuzzfile::RunFolder();
    std::string paths[3];
    const char* const names[3] = {"workschedule_normal.ini", "workschedule_daily.ini", "serverschedule.ini"};
    for (int i = 0; i < 3; ++i) {
        const std::string_view part = Part(rest);
        paths[i] = folder.Write(names[i], reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
        if (paths[i].empty())
            return 0;
    }
    // As the generator loads them, without its write-back of what a file
    // lacks (a whole-file write a key, which would bound the speed): a
    // schedule that does not read runs with what it holds.
    WvDataServerSchedule plan(paths[2].c_str(), 0);
    plan.ReadParameters();
    WvDataScheduleL2N normal(paths[0].c_str(), 0);
    if (normal.InitSchedule()) {
        normal.ReadParameters();
        Walk(normal, plan);
    }
    WvDataScheduleL3 daily(paths[1].c_str(), 0);
    if (daily.InitSchedule()) {
        daily.ReadParameters();
        Walk(daily, plan);
    }
    return 0;
}
