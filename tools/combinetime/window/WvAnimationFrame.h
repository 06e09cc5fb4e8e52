// One animation frame: the drawn band of one file, its name and the file's
// name, kept together so frame k always names its own file.
#pragma once

#include "WvDC/WvDCMain.h"

#include "platform/afx.h"

#include <memory>

class WvObjectTreeItem;

struct WvAnimationFrame {
    std::unique_ptr<WvDCMain> image;  // null when the loader drew nothing: painted black
    CString name;                     // "<ordinal>-<file>[<band>]"
    CString file;
    // The band drawn, for the read-out: it belongs to its file and is
    // cleared when that file goes.
    WvObjectTreeItem* item = nullptr;
};
