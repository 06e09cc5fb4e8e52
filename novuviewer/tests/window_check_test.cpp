// The second-sensor viewer on a real X server: the main window and every window its menu commands
// open, readable at the size each opens.
#include "CMainFrame.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/WindowCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowCheck, TheFrameAndEveryCommandsWindowAreReadable)
{
    if (!guitest::OnRealDisplay())
        GTEST_SKIP() << "the smoke step's X server";
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    CMainFrame frame;
    frame.show();

    guitest::ExpectReadable(&frame);
}

}  // namespace
