// The header (.hdr) of a level-1A slot: read like a level-0 header without
// the second auxiliary section, and written for every slot the conversion
// produces. The viewer's slot reader (WvSlot) reads the written headers
// too, so the keys and value forms are fixed (README.md).
#pragma once

#include "platform/afx.h"

#include <string>

class WvProfile;

class WvL1AHdr {
public:
    // GAIN holds the eight default gains, OFFSET eight negative zeros.
    WvL1AHdr();

    int Load(CString path);
    // Writes the header of slot "<imageRef>_<block>" with cells x lines
    // samples per band, in one replacement of the file (other sections and
    // keys an existing file holds stay). 0 when the image reference does not
    // make a plain file name or the file cannot be written (logged).
    int Save(CString path, CString imageRef, int block, CSize size);
    // The text Save writes into a new file, for a writer that puts the
    // header in place together with the files it names. 0 (logged) when it
    // could not be made.
    int Text(CString imageRef, int block, CSize size, std::string& text);

    int ReadGeneral(WvProfile& profile);
    int ReadRadiometry(WvProfile& profile);
    int ReadPixelFile(WvProfile& profile);
    int ReadAuxDataFile(WvProfile& profile);
    int ReadProfile(WvProfile& profile, CString section, CString key, CString defaultText, CString& value);
    // Each writes one section; 1 when every key of it was written.
    int WriteGeneral(WvProfile& profile);
    int WriteRadiometry(WvProfile& profile);
    int WritePixelFile(WvProfile& profile);
    int WriteAuxDataFile(WvProfile& profile);

    CString GetImageRef() const { return m_strImageRef; }
    int GetImageRefBlock() const { return m_nImageRefBlock; }
    int GetMaxBand() const { return m_nMaxBand; }
    int GetMaxLine() const { return m_nMaxLine; }
    int GetMaxCell() const { return m_nMaxCell; }
    CString GetPxlFile() const { return m_strPxlFile; }
    CString GetAuxFile() const { return m_strAuxFile; }
    CString GetAx2File() const { return m_strAx2File; }
    const CArray<double>& GetGain() const { return m_Gain; }
    const CArray<double>& GetOffset() const { return m_Offset; }

    // The gains every level-1A header is written with, one per spectral band.
    static const double s_DefaultGain[8];

private:
    CString m_strHdrFile;
    CString m_strPxlFile;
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
