// The files of one level-2 run: where the observation is and the names of
// its four products. One value, so that no caller can swap two of the
// seven strings a run needs.
#pragma once

#include "platform/cstring.h"

struct WvL2FileSet {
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
