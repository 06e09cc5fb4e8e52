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
    guitest::ExpectReadable(m_frame.get(), [](QAction* action) { return action->objectName() == "ID_HELP_CONTENTS"; });
}

}  // namespace
}  // namespace timetest
