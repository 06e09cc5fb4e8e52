// The time compositor's windows as a user sees them on a real X server: the
// main window at the size it opens, with files, and every window its menu
// commands open, readable (no control squeezed, no text cut).
#include "CombineTimeFixture.h"

#include "TalvTest/WindowCheck.h"

namespace timetest {
namespace {

TEST_F(CombineTimeTest, EveryWindowIsReadableAtTheSizeItOpens)
{
    AddSeries();
    std::vector<std::string> problems = guitest::ReadabilityProblems(m_frame.get());
    const std::vector<std::string> commands = guitest::CheckCommandWindows(m_frame.get(), [](QAction* action) {
        return guitest::IsLeavingOrPrinting(action) || action->objectName() == "ID_HELP_CONTENTS";
    });
    problems.insert(problems.end(), commands.begin(), commands.end());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace timetest
