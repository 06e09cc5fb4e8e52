// Reads an environment file (TALV_env.ini) of arbitrary bytes: both
// sections; now and then what was read is written to a second file and
// read back, which must give the same flags.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes its seeds (files as the
// class writes them: every step on, every step off, alternate steps with
// the monitor's direct run) and ends.
#include "WvUtil/TALVEnv.h"
#include "WvUtil/TALVLog.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool SameFlags(const TALVEnv& a, const TALVEnv& b)
{
    for (int i = 0; i < TALVEnv::kAlgCount; ++i)
        if (a.GetAlgEnable(i) != b.GetAlgEnable(i))
            return false;
    return a.WvMonitor_IsDirectRun() == b.WvMonitor_IsDirectRun();
}

bool WriteSeeds(const std::string& folder)
{
    for (int pattern = 0; pattern < 3; ++pattern) {
        TALVEnv env;
        for (int i = 0; i < TALVEnv::kAlgCount; ++i)
            env.SetAlgEnable(i, pattern == 0 ? 1 : pattern == 1 ? 0 : i % 2);
        // Written in the run's folder: the writer leaves its lock file beside.
        const std::string path = fuzzfile::RunFolder().Path() + "/env-" + std::to_string(pattern) + ".ini";
        std::error_code error;
        if (!env.WriteAlgorismSection(path.c_str()) || (pattern == 2 && !env.WriteWvMonitorSection(path.c_str())) ||
            !std::filesystem::copy_file(path, folder + path.substr(path.rfind('/')),
                                        std::filesystem::copy_options::overwrite_existing, error))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfile::WriteSeedsWhenAsked(WriteSeeds);
    // The reads log a line each: into the run's folder, which goes with it.
    TALVLog::SetLogPath(fuzzfile::RunFolder().Path().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("TALV_env.ini", data, size);
    if (path.empty() || size == 0)
        return 0;
    TALVEnv env;
    env.ReadAlgorismSection(path.c_str());
    env.ReadWvMonitorSection(path.c_str());
    if (env.GetEnableL2WorkCount() < 0 || env.GetEnableL2WorkCount() > TALVEnv::kL2AlgCount ||
        env.GetEnableL3WorkCount() < 0 || env.GetEnableL3WorkCount() > TALVEnv::kAlgCount - TALVEnv::kL2AlgCount)
        std::abort();

    // What was read survives a save, checked one input in 64: a save writes
    // the file once a key, which would bound the speed.
    if (data[0] % 64 != 0)
        return 0;
    const std::string copy = fuzzfile::RunFolder().Path() + "/copy.ini";
    std::remove(copy.c_str());
    TALVEnv back;
    if (!env.WriteAlgorismSection(copy.c_str()) || !env.WriteWvMonitorSection(copy.c_str()))
        return 0;
    back.ReadAlgorismSection(copy.c_str());
    back.ReadWvMonitorSection(copy.c_str());
    if (!SameFlags(env, back))
        std::abort();
    return 0;
}
