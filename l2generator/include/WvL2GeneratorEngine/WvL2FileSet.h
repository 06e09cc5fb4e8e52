// The files of one level-2 run: where the observation is and the names of
// its four products. One value, so that no caller can swap two of the
// seven strings a run needs.
#pragma once

#include "platform/cstring.h"

struct WvL2FileSet {
    // The files of a run of the observation at `l1bPath` into `output`:
    // its folder and name and the four product names the file-name rules
    // give. The names stay empty when the file does not open, with the
    // library's reason in *reason when given.
    static WvL2FileSet Of(const CString& l1bPath, const CString& output, CString* reason = nullptr);

    CString l1bFolder;
    CString l1bName;
    CString outputFolder;
    CString l2aName, l2bName, l2cName, l2pName;

    bool IsComplete() const
    {
        return !l1bFolder.IsEmpty() && !l1bName.IsEmpty() && !outputFolder.IsEmpty() && !l2aName.IsEmpty() &&
               !l2bName.IsEmpty() && !l2cName.IsEmpty() && !l2pName.IsEmpty();
    }
};
