// The workbench's File-menu writers and its MI converter, each run by the
// workbench's driver with the input and second.he5 open in its tree.
#include "OutputPathCases.h"

namespace outputpath {

std::vector<Writer> OutputPathTest::WorkbenchConversionWriters()
{
    // A copy of the scene under a TIFF name.
    const std::function<std::string()> tiffScene = [this] {
        if (!std::filesystem::exists(Path("scene.tif")))
            std::filesystem::copy_file(input_, Path("scene.tif"));
        return Path("scene.tif");
    };
    // An MI file as the converter's tests make it.
    const std::function<std::string()> miFile = [this] {
        if (!std::filesystem::exists(Path("mi.h5"))) {
            EXPECT_EQ(talvtest::RunPython(MAKE_MI, {Path("mi.h5"), "normal"}), 0);
        }
        return Path("mi.h5");
    };
    // The driver's writer over the scene, or over input.
    const auto drive = [this](const char* writer, std::function<std::string()> input = nullptr) {
        return [this, writer, input](const std::string& o) {
            return Drive(TALVWRITERS, writer, input ? input() : input_, o);
        };
    };
    const char* const isOpen = "is open; close it first.";
    return {
        {"Convert to Ascii", false, drive("convert-ascii"), true},
        {"Convert to Binary", false, drive("convert-binary"), true},
        {"Convert to Image", false, drive("convert-image"), true},
        // Two bands: name_0 and name_1, and never the name typed.
        {.name = "Convert to Image, an image per band",
         .unattended = false,
         .run = drive("convert-image-per-band"),
         .holdsSecondOpen = true,
         .derived = [](const std::string& o) { return o.substr(0, o.rfind('.')) + "_1.out"; },
         .first = [](const std::string& o) { return o.substr(0, o.rfind('.')) + "_0.out"; },
         .asksHere = false},
        {.name = "Export to Other Format",
         .unattended = false,
         .run = drive("export-other-format"),
         .holdsSecondOpen = true,
         .derived = [](const std::string& o) { return o + ".hdr"; }},
        {"Convert to GeoTiff", false, drive("convert-geotiff"), true},
        // The driver types the names of this TIFF-named scene without
        // ".tif": refused as the name the dialog makes of them.
        {.name = "Convert to GeoTiff, a name typed without .tif",
         .unattended = false,
         .run = drive("convert-geotiff", tiffScene),
         .holdsSecondOpen = true,
         .input = tiffScene},
        // It reads the image window's picture, not a file: the scene is
        // refused as a file open in the tree.
        {.name = "Save Current Image",
         .unattended = false,
         .run = drive("save-current-image"),
         .holdsSecondOpen = true,
         .inputText = isOpen,
         .extension = ".png"},
        // It moves a result made from the scene, which stays open in the
        // tree: refused as such.
        {.name = "Save As of a result",
         .unattended = false,
         .run = drive("save-as"),
         .holdsSecondOpen = true,
         .inputText = isOpen},
        // The unprojected copy "<output>_original.he5" is a derived name.
        {.name = "MI converter",
         .unattended = false,
         .run = drive("mi-converter", miFile),
         .holdsSecondOpen = true,
         .derived = [](const std::string& o) { return o + "_original.he5"; },
         .input = miFile},
    };
}

}  // namespace outputpath
