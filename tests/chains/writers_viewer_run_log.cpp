// The viewer's writers, run with the scene and second.he5 open in its tree
// and a band of the scene shown; the batch runner's, with a log loaded
// into it.
#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::ViewerAndRunLogWriters()
{
    const auto viewer = [this](const char* writer) {
        return [this, writer](const std::string& o) { return Drive(NOVUVIEWER_WRITERS, writer, input_, o); };
    };
    // The run log a user loaded into the batch runner.
    const auto log = [this] {
        const std::string path = Path("run.log");
        if (!std::filesystem::exists(path))
            talvtest::WriteText(path, "Export Start\nExport Finish\n");
        return path;
    };
    const auto runner = [this, log](const char* writer) {
        return [this, log, writer](const std::string& o) { return Drive(WV_BATCH_PROC_WRITERS, writer, log(), o); };
    };
    // The shown band's file is open in the viewer.
    const char* const open = "is open; close it first.";
    return {
        {.name = "viewer layer export",
         .unattended = false,
         .run = viewer("export"),
         .holdsSecondOpen = true,
         .inputText = open},
        {.name = "viewer print to a PDF file",
         .unattended = false,
         .run = viewer("print to a PDF file"),
         .holdsSecondOpen = true,
         .asksHere = false,
         .inputText = open},
        // Saving the log over the file it was loaded from is a save: the
        // chooser asks, as before any existing file.
        {.name = "run log save",
         .unattended = false,
         .run = runner("save"),
         .inputText = "already exists",
         .input = log},
        {.name = "run log print to a PDF file",
         .unattended = false,
         .run = runner("print to a PDF file"),
         .asksHere = false,
         .input = log},
    };
}

}  // namespace outputpath
