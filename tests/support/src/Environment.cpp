// Every test program keeps its registry store, protection key and daily log
// in a folder of its own, never in the user's configuration, and runs in
// UTC unless a test says otherwise. Python oracles run under the interpreter
// itself: a version-manager shim first on PATH costs seconds a start.
#include "TalvTest/TestSupport.h"

#include <cstdlib>
#include <ctime>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(setenv("TALV_REGISTRY_DIR", m_folder.File("registry").c_str(), 1), 0);
        ASSERT_EQ(setenv("TALV_KEY_FILE", m_folder.File("protect.key").c_str(), 1), 0);
        std::filesystem::create_directory(m_folder.File("log"));
        talvtest::SetTALVValue("TALV_WORK_LOG_PATH", m_folder.File("log").c_str());
        ASSERT_EQ(setenv("TZ", "UTC", 1), 0);
        tzset();
        const std::string python = std::filesystem::path(TALV_PYTHON3).parent_path().string();
        const char* path = std::getenv("PATH");
        ASSERT_EQ(setenv("PATH", (python + ":" + (path != nullptr ? path : "")).c_str(), 1), 0);
    }

private:
    talvtest::TempFolder m_folder{"talv-tests-"};
};

[[maybe_unused]] ::testing::Environment* const kPrivateFolders =
    ::testing::AddGlobalTestEnvironment(new PrivateFolders);

}  // namespace
