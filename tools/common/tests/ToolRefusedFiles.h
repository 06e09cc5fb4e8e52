// The three files a tool must refuse with a word: one that is not there,
// one that is no HDF5 file, and a product file cut short. Each with a piece
// of the reason the user must read.
#pragma once

#include "TalvTest/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace talvtest {

struct RefusedFile {
    std::string path;
    std::string reason;  // a piece of the reason shown
};

// product: a readable product file the truncated copy is cut from.
inline std::vector<RefusedFile> MakeRefusedFiles(const TempFolder& folder, const std::string& product)
{
    const std::string missing = folder / "missing.he5";
    const std::string text = folder / "notes.he5";
    const std::string cut = folder / "cut.he5";
    WriteText(text, "not a product file\n");
    const std::string whole = ReadText(product);
    WriteText(cut, whole.substr(0, whole.size() / 2));
    return {{missing, "No such file or directory"},
            {text, "Cannot open " + text + " as an HDF5 file"},
            {cut, "Cannot open " + cut + ": the HDF5 file is cut short: " + std::to_string(whole.size() / 2) +
                      " of its " + std::to_string(whole.size()) + " bytes"}};
}

// The refusal names the file once, at its start.
inline bool NamesTheFileOnce(const std::string& text, const std::string& path)
{
    const std::string opening = "Cannot open " + path;
    return text.rfind(opening, 0) == 0 && text.find(opening, opening.size()) == std::string::npos;
}

}  // namespace talvtest
