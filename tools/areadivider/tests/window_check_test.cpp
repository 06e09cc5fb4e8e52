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
    guitest::ExpectReadable(m_frame.get(), [](QAction* action) { return action->objectName() == "ID_HELP_CONTENTS"; });
}

}  // namespace
