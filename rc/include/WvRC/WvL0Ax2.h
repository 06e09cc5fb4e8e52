// The second auxiliary file (.ax2) of a level-0 slot: the 59-byte
// acquisition record of each band of the slot (bands 0 to 9 in order),
// then dark image A and dark image B, each lines x cells 16-bit samples.
#pragma once

#include "WvRC/tagL0HDR_S.h"

#include "platform/afx.h"

class WvL0Ax2 {
public:
    // Reads one record into each record pointer in order, then the two dark
    // images of size.cx cells x size.cy lines. 0 without records (or with a
    // null one), dark buffers or sizes. The file's size is checked first: a
    // short file is refused before anything is read, with the message of
    // the first part it lacks ("Failed to read STSecondHeader.", "Failed to
    // read dark1 image.", "Failed to read dark2 image.").
    static int Load(CString path, const CArray<tagL0HDR_S*>& records, WORD* darkA, WORD* darkB, CSize size);
};
