// The second-sensor viewer on a real X server: the main window and every window its menu
// commands open, readable at the size each opens.
#include "CMainFrame.h"

#include "TalvTest/WindowCheck.h"

namespace {

TEST(WindowCheck, TheFrameAndEveryCommandsWindowAreReadable)
{
    guitest::ExpectNewFrameReadable<CMainFrame>();
}

}  // namespace
