// The area compositor's windows as a user sees them on a real X server: the
// main window at the size it opens, with two files, and every window its
// menu commands open, readable (no control squeezed, no text cut).
#include "CombineAreaFixture.h"

#include "TalvTest/WindowCheck.h"

namespace combinetest {
namespace {

TEST_F(CombineAreaTest, EveryWindowIsReadableAtTheSizeItOpens)
{
    ASSERT_EQ(Add("west.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("east.he5", {2660, 2700, 50, 30}, 2), 1);
    // Running a composite asks for its file and starts the job.
    guitest::ExpectReadable(m_frame.get(), [](QAction* action) {
        return action->objectName() == "ID_HELP_CONTENTS" || action->objectName() == "ID_RUN_COMBINE";
    });
}

}  // namespace
}  // namespace combinetest
