// The calibration acquisitions of the coefficient jobs, with a planted
// detector (MakeSyntheticL0C --plant), made once for every test program of
// the build (SharedData.h): solar pairs and a DAMD pair, each with
// integration times in the ratio 1 : 2; "solar_late" is taken half an hour
// later, under another sun. Beside them the aging file the gain job reads,
// written by rc_coefficient_check.py. A program that includes this names
// MakeSyntheticL0C among its PROGRAMS and defines RC_COEFFICIENT_CHECK.
#pragma once

#include "TalvTest/SharedData.h"
#include "TalvTest/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace rctest {

inline constexpr long long kStart = 1781870400;  // 2026-06-19 12:00:00 UTC

inline bool MakeAcquisitions(const std::string& folder)
{
    struct Made {
        const char* name;
        const char* diffuser;
        const char* scale;
        long long start;
    };
    for (const Made& m : {Made{"solar1", "solar", "1", kStart}, Made{"solar2", "solar", "2", kStart},
                          Made{"solar_late", "solar", "2", kStart + 1800}, Made{"damd1", "damd", "1", kStart},
                          Made{"damd2", "damd", "2", kStart + 900}}) {
        int code = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_L0C, "--out", folder + "/" + m.name + ".l0c", "--plant", m.diffuser,
                              "--itime-scale", m.scale, "--time", std::to_string(m.start)},
                             &code);
        if (code != 0) {
            std::fprintf(stderr, "MakeSyntheticL0C failed on %s\n", m.name);
            return false;
        }
    }
    return talvtest::RunPython(RC_COEFFICIENT_CHECK, {"aging-file", folder + "/aging.bin"}) == 0;
}

// The folder of the acquisitions ("<name>.l0c", "<name>.l0c.tm", "aging.bin");
// "" when they could not be made.
inline std::string Acquisitions()
{
    const std::string script = RC_COEFFICIENT_CHECK;
    const std::string words =
        (std::filesystem::path(script).parent_path().parent_path().parent_path() / "rc/tests/qrts_words.py").string();
    return talvtest::SharedData("rc-coefficient-acquisitions", {MAKE_SYNTHETIC_L0C, script, words}, MakeAcquisitions);
}

}  // namespace rctest
