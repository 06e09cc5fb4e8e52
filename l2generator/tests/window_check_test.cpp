// The production generator on a real X server: the main window and every window its menu
// commands open, readable at the size each opens.
#include "WvL2GeneratorView.h"

#include "TalvTest/WindowCheck.h"

namespace {

TEST(WindowCheck, TheFrameAndEveryCommandsWindowAreReadable)
{
    guitest::ExpectNewFrameReadable<WvL2GeneratorView>([](WvL2GeneratorView& view) { view.InitGenerator(); });
}

}  // namespace
