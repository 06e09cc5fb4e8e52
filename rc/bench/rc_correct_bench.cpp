// Usage: rc_correct_bench L0FOLDER HEADER GAINFILE CONVFILE OUTFOLDER
// (a slot by MakeSyntheticSlots --rc, tables by tests/rc_l1a_check.py tables).
// Times the correction of one whole slot (level-0 files read, dark
// estimation and removal, radiance, the four level-1A files written)
// against reading the level-0 files and writing the level-1A files' worth
// of raw bytes in the same run (RawSlotIo.h), and prints the ratio and the peak
// memory of the process.
#include "WvRC/WvL0Slot.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvL1AGain.h"
#include "WvRC/WvL1ASlot.h"

#include "RawSlotIo.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool Correct(const std::string& folder, const std::string& header, const WvL1AGain& gain,
             const WvL1AConvTable& table, const std::string& out)
{
    WvL0Slot l0;
    WvL1ASlot l1a;
    if (!l0.Create(folder.c_str(), header.c_str()))
        return false;
    // A save never replaces a slot file: the last round's go first.
    for (const CString& file : WvL1ASlot::Files(out.c_str(), l0))
        std::filesystem::remove(file.str());
    return l1a.Create(l0) && l0.Calc(l1a, gain) && l1a.Save(out.c_str(), l0, table);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: rc_correct_bench L0FOLDER HEADER GAINFILE CONVFILE OUTFOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string header = argv[2];
    const std::string stem = header.substr(0, header.rfind('.'));
    const std::string out = argv[5];
    WvL1AGain gain;
    WvL1AConvTable table;
    if (!gain.Load(argv[3], 8, 1430, 1413) || !table.Load(argv[4])) {
        std::fprintf(stderr, "tables not readable\n");
        return 1;
    }
    constexpr int kRounds = 3;
    double base = 1e30;
    double correct = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        if (!rcbench::RawSlotIo(folder, stem, out))
            return 1;
        auto t1 = std::chrono::steady_clock::now();
        if (!Correct(folder, header, gain, table, out))
            return 1;
        auto t2 = std::chrono::steady_clock::now();
        base = std::min(base, Seconds(t1 - t0));
        correct = std::min(correct, Seconds(t2 - t1));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("read+write raw bytes: %.3f s\ncorrect one slot:     %.3f s\nratio:                %.2f\n"
                "peak memory:          %ld MB\n",
                base, correct, correct / base, usage.ru_maxrss / 1024);
    return 0;
}
