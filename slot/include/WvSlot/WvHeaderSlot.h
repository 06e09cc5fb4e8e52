// What every slot reader needs of a slot header: the pixel file and the
// three sizes of its band-sequential planes.
#pragma once

#include "platform/afx.h"

class WvHeaderSlot : public CObject
{
    DECLARE_DYNAMIC(WvHeaderSlot)
public:
    ~WvHeaderSlot() override = default;

    int GetBandCount() const { return m_nBand; }
    int GetLineCount() const { return m_nLine; }
    int GetColumnCount() const { return m_nColumn; }
    // The pixel file name, a plain name inside the header's folder.
    CString GetDataFilename() const { return m_strDataFilename; }

    // Reads the header file at path; 1 on success, 0 on failure (the reason
    // in the last error).
    virtual BOOL ReadHeader(CString path) = 0;

protected:
    WvHeaderSlot() = default;

    CString m_strDataFilename;
    int m_nColumn = 0;
    int m_nLine = 0;
    int m_nBand = 0;
};
