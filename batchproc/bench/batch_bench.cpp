// Usage: batch_bench [LOOP_COUNT]
// Sixteen level-2 children run through the stage loop with 1 and with 8
// workers, and the same sixteen argument vectors run one after another by
// a shell script, all in this run. The child is a stand-in for the
// generator that spins a shell loop of LOOP_COUNT steps (default 200000),
// so the figures measure the runner, not the products. Prints the speed-up
// of 8 workers over 1 and the one-worker time as a ratio to the script.
#include "WvBatchProc/WvBatchCommands.h"
#include "WvBatchProc/WvBatchStageRun.h"

#include "platform/tempfile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kChildren = 16;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ShellQuoted(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

int main(int argc, char** argv)
{
    const long loops = argc > 1 ? std::atol(argv[1]) : 200000;
    const fs::path folder = platform::MakeTempDir("talv-batch-bench-");
    const fs::path child = folder / "WvL2Generator";
    std::ofstream(child) << "#!/bin/sh\ni=0\nwhile [ $i -lt " << loops << " ]; do i=$((i+1)); done\n";
    fs::permissions(child, fs::perms::owner_all);

    WvBatchStageJob job;
    job.stage = WvBatchStageJob::kL2;
    job.programFolder = folder.c_str();
    job.workPath = folder.c_str();
    job.schedule = (folder / "schedule.ini").c_str();
    std::vector<WvBatchFileList::Row> rows;
    std::ofstream script(folder / "run.sh");
    for (int i = 0; i < kChildren; ++i) {
        const CString input = (folder / ("ARDE_VEXA_L1B_GA_" + std::to_string(i) + ".he5")).c_str();
        rows.push_back({input, {}, -1, {}, {}, {}});
        std::string line;
        for (const std::string& arg : WvBatchCommands::L2(job.programFolder, input, job.workPath, job.schedule))
            line += (line.empty() ? "" : " ") + ShellQuoted(arg);
        script << line << "\n";
    }
    script.close();

    auto runStage = [&](int workers) {
        WvBatchFileList list(rows);
        WvBatchRunFlags flags;
        flags.stop = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([&] { WvBatchRunStage(job, list, flags); });
        for (std::thread& thread : threads)
            thread.join();
    };
    const std::string shell = "sh " + ShellQuoted((folder / "run.sh").string());
    const double scriptTime = Seconds([&] { (void)std::system(shell.c_str()); });
    const double one = Seconds([&] { runStage(1); });
    const double eight = Seconds([&] { runStage(8); });
    std::printf("shell script, %d children one after another: %.3f s\n", kChildren, scriptTime);
    std::printf("stage loop, 1 worker: %.3f s (%.3fx the script; goal within 1.1x)\n", one, one / scriptTime);
    std::printf("stage loop, 8 workers: %.3f s (speed-up %.2fx over 1 worker)\n", eight, one / eight);
    fs::remove_all(folder);
    return 0;
}
