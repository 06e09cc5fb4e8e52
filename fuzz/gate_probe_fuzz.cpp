// The fuzz gate's own probe, run by scripts/fuzz.sh before the targets: with
// FUZZ_GATE_PROBE=child every input makes a contained child fail a sanitizer
// check, which must neither end the run nor leave a crash file; with
// FUZZ_GATE_PROBE=crash the first input crashes the fuzzer itself, which the
// gate must report. The mode comes from the environment, not the input, so
// the fuzzer cannot wander from one to the other.
#include "platform/contained.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t)
{
    static const std::string mode = std::getenv("FUZZ_GATE_PROBE") != nullptr ? std::getenv("FUZZ_GATE_PROBE") : "";
    if (mode == "child") {
        const platform::ContainedRun run = platform::RunContained(
            [](const std::function<void(const std::string&)>&) {
                // A block used after it was freed, as a format library
                // may on a damaged file.
                static char* volatile kept;
                kept = new char[16];
                delete[] kept;
                kept[0] = 1;
                return true;
            },
            platform::ContainLimits {});
        if (run.done || run.failure.empty())
            std::abort();  // the child's fault went unnoticed
    } else if (mode == "crash") {
        std::abort();
    }
    return 0;
}
