// A run that updates its outputs works on copies of them, read through the
// door: a file that is no regular file at an output's name is refused with
// that reason, and the run makes nothing.
#include "WvL2GeneratorEngine/WvRunOutputs.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

class RunOutputsUpdate : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Path("out"));
        std::filesystem::create_directories(Path("scratch"));
    }
    std::string Out() const { return Path("out"); }
};

TEST_F(RunOutputsUpdate, AnOutputIsCopiedToWorkOn)
{
    talvtest::WriteText(Out() + "/a.he5", "product bytes");
    WvRunOutputs run;
    std::string error;
    ASSERT_EQ(run.Claim(Out(), {"a.he5", "b.he5"}, false, Path("scratch"), &error), 1) << error;
    EXPECT_EQ(talvtest::ReadText(run.WorkFolder() + "/a.he5"), "product bytes");
    EXPECT_FALSE(std::filesystem::exists(run.WorkFolder() + "/b.he5"));
}

TEST_F(RunOutputsUpdate, AnOutputThatIsNoRegularFileIsRefusedWithItsReason)
{
    ASSERT_EQ(mkfifo((Out() + "/a.he5").c_str(), 0600), 0);
    WvRunOutputs run;
    std::string error;
    EXPECT_EQ(run.Claim(Out(), {"a.he5"}, false, Path("scratch"), &error), 0);
    EXPECT_EQ(error, "Cannot copy " + Out() + "/a.he5 to work on: it is not a regular file");
    EXPECT_TRUE(run.WorkFolder().empty());
    EXPECT_TRUE(std::filesystem::is_empty(Path("scratch")));
    int left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Out()))
        ++left;
    EXPECT_EQ(left, 1);
}

}  // namespace
