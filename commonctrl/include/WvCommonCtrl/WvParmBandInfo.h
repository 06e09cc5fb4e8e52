// A band of an opened product file: the file's full path, the image name
// and its product index; a row for the whole file has an empty name and
// index -1.
#pragma once

#include "platform/afx.h"

class WvParmBandInfo {
public:
    WvParmBandInfo(CString file = CString(), CString band = CString(), int index = -1);

    // The file or the band is empty, or the index is -1.
    BOOL IsEmpty() const;
    // The same index, the same file and the same image name ignoring case.
    // File paths compare exactly: here "A.he5" and "a.he5" are two files.
    BOOL IsEqual(const WvParmBandInfo& other) const;

    CString m_strFile;
    CString m_strBand;
    int m_nIndex;
};
