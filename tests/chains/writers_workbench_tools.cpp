// The workbench's tool writers, each through its window with the scene and
// second.he5 open in the workbench's tree.
#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::WorkbenchToolWriters()
{
    const auto tool = [this](const char* writer) {
        return [this, writer](const std::string& o) { return Drive(TALVWRITERS, writer, input_, o); };
    };
    // The exports read no file: the scene is refused as a file open in the
    // workbench.
    const char* const open = "is open; close it first.";
    return {
        {.name = "band math", .unattended = false, .run = tool("bandmath"), .holdsSecondOpen = true},
        {.name = "expression export",
         .unattended = false,
         .run = tool("expression-export"),
         .holdsSecondOpen = true,
         .inputText = open},
        {.name = "colour-scale export",
         .unattended = false,
         .run = tool("color-scale-export"),
         .holdsSecondOpen = true,
         .inputText = open},
        {.name = "annotation export",
         .unattended = false,
         .run = tool("annotation-export"),
         .holdsSecondOpen = true,
         .inputText = open},
        {.name = "spectral profile graph",
         .unattended = false,
         .run = tool("spectral-graph"),
         .holdsSecondOpen = true,
         .inputText = open,
         .extension = ".jpg"},
        {.name = "spectral profile table",
         .unattended = false,
         .run = tool("spectral-csv"),
         .holdsSecondOpen = true,
         .inputText = open},
        // Names the folder its pictures go into under the time's name: a file
        // given as the folder, the scene among them, is refused as none; no
        // name typed is replaced, so it asks nothing (its failed write says
        // why in browse_dialog_test).
        {.name = "browse images",
         .unattended = false,
         .run = tool("browse-images"),
         .asksHere = false,
         .writes = false,
         .inputText = "Not a directory",
         // It names a folder to write into.
         .specialText = "Not a directory"},
        // Option > Data Server Setting names an SQLite file the program opens,
        // never replaces, and so is no row: an existing file is not asked
        // about, a missing folder is made for the database, and a product named
        // there is refused by SQLite as "file is not a database", unchanged.
    };
}

}  // namespace outputpath
