// Every test program keeps its registry store, protection key and daily log
// in a folder of its own, never in the user's configuration, and runs in
// UTC unless a test says otherwise. Python oracles run under the interpreter
// itself: a version-manager shim first on PATH costs seconds a start.
#include "TalvTest/TestSupport.h"

#include <cstdlib>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        talvtest::UsePrivateFolders();
        const std::string python = std::filesystem::path(TALV_PYTHON3).parent_path().string();
        const char* path = std::getenv("PATH");
        ASSERT_EQ(setenv("PATH", (python + ":" + (path != nullptr ? path : "")).c_str(), 1), 0);
    }
};

[[maybe_unused]] ::testing::Environment* const kPrivateFolders =
    ::testing::AddGlobalTestEnvironment(new PrivateFolders);

}  // namespace
