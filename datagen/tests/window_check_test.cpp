// The product file editor on a real X server: the main window with a file's
// tree and two grids open (small values and seven-digit ones), and every
// window its menu commands open, readable at the size each opens.
#include "EditorFixture.h"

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

}  // namespace
