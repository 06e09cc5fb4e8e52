// The correction tables of rc_l1a_check.py (gain.qrts, conv.qrts and their
// broken variants; the gain file alone is 129 MB), made once for every
// test program of the build. Tests read them in place; a test that makes
// files beside a table (the dumps) links the table into its own folder.
#pragma once

#include "TalvTest/SharedData.h"
#include "TalvTest/TestSupport.h"

#include <filesystem>
#include <string>

namespace rctest {

inline std::string Tables()
{
    const std::string script = RC_L1A_CHECK;
    const std::string words = (std::filesystem::path(script).parent_path() / "qrts_words.py").string();
    return talvtest::SharedData("rc-tables", {script, words}, [&](const std::string& folder) {
        return talvtest::RunPython(script, {"tables", folder, "5"}) == 0;
    });
}

}  // namespace rctest
