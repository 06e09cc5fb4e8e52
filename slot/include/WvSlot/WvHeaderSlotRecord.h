// The header record of a level-0 or level-1A slot. Both levels read the same
// keys but for the pixel file name (0_FILENAME or 1A_FILENAME), so the record
// is one class and the two levels only name that key.
//
// The header arrives from outside the system, so the reader refuses what
// would make a pixel read unsafe: a pixel file name that is not a plain name
// inside the header's folder, and sizes whose planes cannot be addressed
// (bands x lines x cells beyond a signed 32-bit count).
#pragma once

#include "WvSlot/WvHeaderSlot.h"

#include <memory>

class WvProfile;

class WvHeaderSlotRecord : public WvHeaderSlot
{
    DECLARE_DYNAMIC(WvHeaderSlotRecord)
public:
    ~WvHeaderSlotRecord() override;

    BOOL InitKeyString();
    BOOL ReadHeader(CString path) override;

    CString GetHeaderPath() const { return m_strHeaderPath; }
    CString GetInstrument() const { return m_strInstrument; }
    int GetKind() const { return m_nKind; }
    CString GetPriority() const { return m_strPriority; }
    CTime GetAquisitionTime() const { return m_timeAcquisition; }
    CString GetImageReference() const { return m_strImageReference; }
    int GetImageBlockReference() const { return m_nImageBlockReference; }
    BOOL IsFinalBlock() const { return m_nFinalBlock; }
    int GetPxlFileCount() const { return m_nPxlFileCount; }
    int GetAuxFileCount() const { return m_nAuxFileCount; }
    int GetPixelInCell() const { return m_nPixelInCell; }
    int GetSizeLineHeader() const { return m_nSizeLineHeader; }
    int GetPixelCount() const { return m_nColumn * m_nPixelInCell; }

    // -1.0 for a band out of range or before GAIN/OFFSET were read; NaN for
    // a band the list gave no number for.
    float GetGain(int band) const;
    float GetOffset(int band) const;
    float GetGain() const { return GetGain(0); }
    float GetOffset() const { return GetOffset(0); }
    // How many bands the GAIN and OFFSET lists gave a number for; fewer than
    // the band count is reported in the last error, the read still succeeds.
    int GetGainReadCount() const { return m_nGainRead; }
    int GetOffsetReadCount() const { return m_nOffsetRead; }
    // "Not Available" for an index outside the bands.
    CString GetBandName(int band) const;

    // A pixel file name the reader accepts: one plain name, no folder part.
    static bool IsPlainFileName(const CString& name);

protected:
    explicit WvHeaderSlotRecord(const char* pixelFileKey);

    BOOL ReadHeaderGeneral(WvProfile& profile);
    BOOL ReadHeaderPixelFile(WvProfile& profile);
    BOOL ReadHeaderRadiometry(WvProfile& profile);
    BOOL ReadHeaderAuxFile(WvProfile& profile);
    // Fill out[0..band count) from a list value; returns 1, or 0 for a
    // missing key. *read receives how many entries the list filled.
    BOOL ReadBandValue(WvProfile& profile, CString section, CString key, float* out, int* read);
    BOOL ReadBandName(WvProfile& profile, CString section, CString key);
    BOOL ReadParameterTime(WvProfile& profile, CString section, CString key, CTime& out);

private:
    // Fails the read with the reason, naming the header, in the last error.
    BOOL Refuse(const char* what);

    const char* m_pixelFileKey;
    CString m_strHeaderPath;
    CString m_strInstrument;
    int m_nKind = 0;
    CString m_strPriority;
    CTime m_timeAcquisition;
    CString m_strImageReference;
    int m_nImageBlockReference = 0;
    int m_nFinalBlock = 0;
    int m_nPxlFileCount = 0;
    int m_nAuxFileCount = 0;
    std::unique_ptr<float[]> m_pGain;
    std::unique_ptr<float[]> m_pOffset;
    std::unique_ptr<CString[]> m_pBandName;
    int m_nPixelInCell = 0;
    int m_nSizeLineHeader = 0;
    int m_nGainRead = 0;
    int m_nOffsetRead = 0;
    CString m_strSectionGeneral;
    CString m_strSectionRadiometry;
    CString m_strSectionPixelFile;
};

// Level 0: the pixel file is named by 0_FILENAME.
class WvHeaderSlotL0 : public WvHeaderSlotRecord
{
    DECLARE_DYNAMIC(WvHeaderSlotL0)
public:
    WvHeaderSlotL0() : WvHeaderSlotRecord("0_FILENAME") {}
};

// Level 1A: the pixel file is named by 1A_FILENAME.
class WvHeaderSlotL1A : public WvHeaderSlotRecord
{
    DECLARE_DYNAMIC(WvHeaderSlotL1A)
public:
    WvHeaderSlotL1A() : WvHeaderSlotRecord("1A_FILENAME") {}
};
