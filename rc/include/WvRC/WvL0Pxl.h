// The pixel file (.pxl) of a level-0 slot: the planes of the spectral bands
// in band order, each lines x cells 16-bit little-endian samples, no header
// and no line headers; bytes after the last plane are ignored.
#pragma once

#include "platform/afx.h"

class WvL0Pxl {
public:
    // Reads one plane of size.cx cells x size.cy lines into each non-null
    // pointer, in order. The file's size is checked first: a file too short
    // for the planes is refused before anything is read. 1 on success, 0
    // after logging "Failed to open pxl file." or "Failed to read pxl image.".
    static int Load(CString path, const CArray<WORD*>& planes, CSize size);
};
