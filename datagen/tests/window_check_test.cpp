// The product file editor on a real X server: the main window with a file's
// tree and two grids open (small values and seven-digit ones), and every
// window its menu commands open, readable at the size each opens; a tree of
// long names read whole.
#include "EditorFixture.h"
#include "TreeNames.h"

#include "TalvTest/WindowCheck.h"

namespace {

class WindowCheck : public EditorFixture {};

TEST_F(WindowCheck, TheFrameAndEveryCommandsWindowAreReadable)
{
    if (!guitest::OnRealDisplay())
        GTEST_SKIP() << "the smoke step's X server";
    guitest::MessageBoxRecorder boxes;
    const std::string path = Make("ARDE_VEXA_L2A_GA_20071018030000.he5", 600, 400);
    ASSERT_NE(OpenField(path, 0), nullptr);
    ASSERT_NE(OpenField(path, 3), nullptr);
    guitest::ExpectReadable(m_frame.get());
}

// Level-1B field names, wider than the bar, read whole on the screen.
TEST_F(WindowCheck, TheTreeShowsLongNamesWhole)
{
    if (!guitest::OnRealDisplay())
        GTEST_SKIP() << "the smoke step's X server";
    const std::string path = Path("ARDE_VEXA_L1B_GA1_20071018030000.he5");
    ASSERT_EQ(talvtest::RunPythonText(m_folder, kLongNamesScript, {path}, nullptr), 0);
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    EXPECT_EQ(CutTreeNames(m_frame->Tree()), std::vector<std::string>{});
    EXPECT_EQ(guitest::ReadabilityProblems(m_frame.get()), std::vector<std::string>{});
}

}  // namespace
