// The batch runner's settings folder from arbitrary bytes: the two band-code
// lists and the two schedule copies (the input's four parts, split at zero
// bytes). The folder is opened as the runner opens it, the schedules read,
// and the lists saved; a second instance opened meanwhile (on its private
// copy) and a later one must both find the lists the first saved.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes its seeds (folders as
// the runner and the generator write them) and ends.
#include "WvBatchProc/WvBatchSettings.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

const char* const kFiles[] = {WvBatchSettings::kExportCodes, WvBatchSettings::kObserverCodes,
                              WvBatchSettings::kScheduleL2, WvBatchSettings::kScheduleL3};

bool Same(const CArray<int>& a, const CArray<int>& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Both lists of settings equal those of the reference.
bool SameLists(const WvBatchSettings& settings, const CArray<int>& exportCodes, const CArray<int>& observerCodes)
{
    CArray<int> e, o;
    settings.GetExportCodes(e);
    settings.GetObserverCodes(o);
    return Same(e, exportCodes) && Same(o, observerCodes);
}

bool WriteSeeds(const std::string& folder)
{
    const std::string run = fuzzfile::RunFolder().Path();
    const std::string user = run + "/user", production = run + "/production";
    std::filesystem::create_directories(production);
    WvDataScheduleL2N normal((production + "/workschedule_normal.ini").c_str(), 1);
    WvDataScheduleL3 daily((production + "/workschedule_daily.ini").c_str(), 1);
    if (!normal.InitSchedule() || !normal.WriteParameters() || !daily.InitSchedule() || !daily.WriteParameters())
        return false;
    const int codes[][4] = {{-1, 0, 0, 0}, {0, 3, 7, 12}};
    for (int seed = 0; seed < 2; ++seed) {
        WvBatchSettings settings;
        if (!settings.Open(user.c_str(), production.c_str()))
            return false;
        CArray<int> list;
        for (int c : codes[seed])
            if (seed == 1 || c == -1)
                list.Add(c);
        settings.SetExportCodes(list);
        settings.SetObserverCodes(list);
        if (!settings.Save())
            return false;
        std::ofstream out(folder + "/folder-" + std::to_string(seed), std::ios::binary);
        for (const char* name : kFiles) {
            std::ifstream in(user + "/" + name, std::ios::binary);
            out << in.rdbuf() << '\0';
        }
    }
    return true;
}

}  // namespace

FUZZ_START_WITH_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzzfile::RunFolder().Path() + "/settings";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : kFiles) {
        const std::size_t end = rest.find('\0');
        std::ofstream(folder + "/" + name, std::ios::binary) << rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    CArray<int> exportCodes, observerCodes;
    {
        WvBatchSettings first;
        if (!first.Open(folder.c_str(), ""))
            return 0;
        WvDataScheduleL2N normal(first.GetBatchScheduleL2Path(), 0);
        if (normal.InitSchedule())
            normal.ReadParameters();
        WvDataScheduleL3 daily(first.GetBatchScheduleL3Path(), 0);
        if (daily.InitSchedule())
            daily.ReadParameters();
        if (!first.Save())
            return 0;
        first.GetExportCodes(exportCodes);
        first.GetObserverCodes(observerCodes);

        WvBatchSettings second;
        if (second.Open(folder.c_str(), "") &&
            (!second.IsPrivateCopy() || !SameLists(second, exportCodes, observerCodes)))
            std::abort();
    }
    WvBatchSettings later;
    if (later.Open(folder.c_str(), "") && (later.IsPrivateCopy() || !SameLists(later, exportCodes, observerCodes)))
        std::abort();
    return 0;
}
