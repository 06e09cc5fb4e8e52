// Every test program keeps its registry store, protection key and daily log
// in a folder of its own, never in the user's configuration, and runs in
// UTC unless a test says otherwise. Python oracles run under the interpreter
// itself: a version-manager shim first on PATH costs seconds a start. The
// generator starts itself again with its allocator on large pages unless
// it was started so: the programs tests start are, and start once.
#include "TalvTest/TestSupport.h"

#include <cstdlib>
#include <string>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        talvtest::UsePrivateFolders();
        const std::string python = std::filesystem::path(TALV_PYTHON3).parent_path().string();
        const char* path = std::getenv("PATH");
        ASSERT_EQ(setenv("PATH", (python + ":" + (path != nullptr ? path : "")).c_str(), 1), 0);
        const char* set = std::getenv("GLIBC_TUNABLES");
        const std::string tunables = set != nullptr ? set : "";
        const std::string largePages = "glibc.malloc.hugetlb=1";
        if (tunables.find(largePages) == std::string::npos) {
            const std::string value = tunables.empty() ? largePages : tunables + ":" + largePages;
            ASSERT_EQ(setenv("GLIBC_TUNABLES", value.c_str(), 1), 0);
        }
    }
};

[[maybe_unused]] ::testing::Environment* const kPrivateFolders =
    ::testing::AddGlobalTestEnvironment(new PrivateFolders);

}  // namespace
