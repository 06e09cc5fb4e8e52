// The compositors' runs over the two scenes, each onto the output.
#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::CompositorWriters()
{
    return {
        {"area compositor", false,
         [this](const std::string& o) { return Drive(WV_COMBINE_AREA_WRITERS, "run", input_, o); }},
        {"time compositor", false,
         [this](const std::string& o) { return Drive(WV_COMBINE_TIME_WRITERS, "run", input_, o); }},
    };
}

}  // namespace outputpath
