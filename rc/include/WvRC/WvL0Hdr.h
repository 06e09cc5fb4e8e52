// The header (.hdr) of a level-0 slot: an INI file naming the slot's pixel,
// auxiliary and second auxiliary files and giving its instrument, image
// reference, radiometry and dimensions (layout in README.md).
//
// The header comes from outside: every file name it gives, and the image
// reference that later names the level-1A files, must be a plain name
// inside the slot folder; the dimensions must be the imager's 8 bands of
// 1430 lines x 1413 cells; CheckSlotFiles holds the files against those
// dimensions before anything is allocated for them.
#pragma once

#include "platform/afx.h"

class WvProfile;

class WvL0Hdr {
public:
    WvL0Hdr() = default;

    // Reads the whole header; 1 when every section was read and passed its
    // rules. The first failing section is logged by name with the path.
    int Load(CString path);
    // The pixel, auxiliary and second auxiliary files named by the loaded
    // header, in the header's folder, are regular files holding at least
    // the bytes its dimensions need (the auxiliary file may be short). On a
    // mismatch logs one line naming the header and returns 0.
    int CheckSlotFiles();

    int ReadGeneral(WvProfile& profile);
    int ReadRadiometry(WvProfile& profile);
    int ReadPixelFile(WvProfile& profile);
    int ReadAuxDataFile(WvProfile& profile);
    int ReadAx2DataFile(WvProfile& profile);
    // One key with the given default; 1 when the key is present.
    int ReadProfile(WvProfile& profile, CString section, CString key, CString defaultText, CString& value);

    CString GetImageRef() const { return m_strImageRef; }
    int GetImageRefBlock() const { return m_nImageRefBlock; }
    // "<image reference>_<block>".
    CString GetImageRefBlockString() const;
    int GetMaxBand() const { return m_nMaxBand; }
    int GetMaxLine() const { return m_nMaxLine; }
    int GetMaxCell() const { return m_nMaxCell; }
    CString GetPxlFile() const { return m_strPxlFile; }
    CString GetAuxFile() const { return m_strAuxFile; }
    CString GetAx2File() const { return m_strAx2File; }
    CString GetL1AFile() const { return m_strL1AFile; }
    const CArray<double>& GetGain() const { return m_Gain; }
    const CArray<double>& GetOffset() const { return m_Offset; }

private:
    CString m_strHdrFile;
    CString m_strPxlFile;
    CString m_strL1AFile;
    CString m_strAuxFile;
    CString m_strAx2File;
    CString m_strImageRef;
    int m_nImageRefBlock = 0;
    int m_nMaxBand = 0;
    int m_nMaxLine = 0;
    int m_nMaxCell = 0;
    CArray<double> m_Gain;
    CArray<double> m_Offset;
};
