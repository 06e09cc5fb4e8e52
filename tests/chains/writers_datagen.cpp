// The product file editor's writers, each run with the scene and
// second.he5 open in its tree.
#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::DataGenWriters()
{
    const auto drive = [this](const char* writer) {
        return [this, writer](const std::string& o) { return Drive(WV_DATA_GEN_WRITERS, writer, input_, o); };
    };
    // The exports write a field of the scene open in the tree: to them the
    // scene is an open file.
    const char* const open = "is open; close it first.";
    return {
        {.name = "editor export text",
         .unattended = false,
         .run = drive("export text"),
         .holdsSecondOpen = true,
         .inputText = open},
        {.name = "editor export binary",
         .unattended = false,
         .run = drive("export binary"),
         .holdsSecondOpen = true,
         .inputText = open},
        // New takes the scene's point part, and says so in its own words.
        {.name = "editor new file",
         .unattended = false,
         .run = drive("new"),
         .holdsSecondOpen = true,
         .inputText = "is the import file",
         .openText = "is open in the editor"},
        // The diagram of two bands of the scene, a picture.
        {.name = "editor scatter diagram",
         .unattended = false,
         .run = drive("scatter diagram"),
         .holdsSecondOpen = true,
         .extension = ".png"},
    };
}

}  // namespace outputpath
