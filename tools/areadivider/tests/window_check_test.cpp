// The divider's windows as a user sees them on a real X server: the main
// window at the size it opens, with a file and an area, and every window its
// menu commands open, readable (no control squeezed, no text cut).
#include "AreaDividerFixture.h"

#include "TalvTest/WindowCheck.h"

namespace {

using namespace areatest;

TEST_F(AreaDividerTest, EveryWindowIsReadableAtTheSizeItOpens)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(10, 10), CPoint(40, 30));
    std::vector<std::string> problems = guitest::ReadabilityProblems(m_frame.get());
    const std::vector<std::string> commands = guitest::CheckCommandWindows(m_frame.get(), [](QAction* action) {
        return guitest::IsLeavingOrPrinting(action) || action->objectName() == "ID_HELP_CONTENTS";
    });
    problems.insert(problems.end(), commands.begin(), commands.end());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
