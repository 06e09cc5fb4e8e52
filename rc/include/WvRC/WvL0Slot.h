// One level-0 slot in memory and its radiometric correction: the dark
// signal of every pixel is estimated from the two dark images, removed from
// every spectral sample, and the detector response is inverted with the
// per-pixel coefficients G and b into radiance. All arithmetic is single
// precision in the order the formulas give; per-pixel anomalies are logged
// as "warning> " lines and never fail the slot.
#pragma once

#include "WvRC/WvL0Aux.h"
#include "WvRC/WvL0Band.h"
#include "WvRC/WvL0Hdr.h"
#include "WvRC/WvRCPlane.h"

#include "platform/afx.h"

#include <memory>
#include <vector>

class WvL1AGain;
class WvL1ASlot;

class WvL0Slot {
public:
    WvL0Slot() = default;
    virtual ~WvL0Slot() = default;
    WvL0Slot(const WvL0Slot&) = delete;
    WvL0Slot& operator=(const WvL0Slot&) = delete;

    // Appends the header names of the observation of the first listed
    // header, slots 0 to 15 in order; 1 when at least one was appended.
    static int FindL0HeaderFile(CString folder, CStringArray& out);

    // The whole level-0 chain: header, files, dark estimation and removal.
    int Create(CString folder, CString hdrName);
    // Only the spectral planes of a pixel file.
    int Create(CString pxlPath, int bands, int lines, int cells);
    int Create(int bands, int lines, int cells);
    int CreateAllSlot(int bands, int lines, int cells);
    void DestroyAllSlot();
    void Destroy();

    int LoadHdr(CString folder, CString hdrName);
    int LoadAux(CString path);
    int LoadAx2(CString path);
    int LoadPxl(CString path);

    int CreateOffsetFixed(int lines, int cells);
    void DestroyOffsetFixed();
    // Zone 0 to 3 of a 1-based line number.
    static unsigned CalcZone(int line);
    int CalcOffsetFixed();
    int CalcOffsetCorrect();
    // Radiance of the spectral bands into l1a (created from this slot);
    // the dark images are copied raw.
    int Calc(WvL1ASlot& l1a, const WvL1AGain& gain);

    // Appends the record of every existing band (of bands 0 to 7 only
    // when spectralOnly); returns the array's size.
    int GetAllL0Hdr(CArray<tagL0HDR_S*>& records, int spectralOnly);

    // "<pixel file>_dump.txt": a "#slot data(band:, line:, cell:)" line,
    // then per band "#band(i)" and a line of "%d," raw samples per line.
    // 0 without a pixel path or bands, or when the file could not be
    // written (logged).
    int Dump() const;

    WvL0Band* GetBand(int band) const;
    const WvL0Hdr& GetHdr() const { return m_Hdr; }
    const WvL0Aux& GetAux() const { return m_Aux; }
    const float* GetOffset() const { return m_pOffset.get(); }
    const float* GetFixed() const { return m_pFixed.get(); }
    int GetMaxBand() const { return m_nBands; }
    int GetMaxLine() const { return m_nLines; }
    int GetMaxCell() const { return m_nCells; }
    CString GetPxlPath() const { return m_strPxlFile; }
    // The header, pixel, aux and ax2 files the slot was read from.
    std::vector<CString> GetFiles() const { return {m_strHdrFile, m_strPxlFile, m_strAuxFile, m_strAx2File}; }

private:
    WvL0Hdr m_Hdr;
    WvL0Aux m_Aux;
    std::vector<std::unique_ptr<WvL0Band>> m_Bands;
    CString m_strAuxFile;
    CString m_strAx2File;
    CString m_strPxlFile;
    CString m_strHdrFile;
    int m_nBands = 0;
    int m_nLines = 0;
    int m_nCells = 0;
    WvRCPlane<float> m_pOffset;
    WvRCPlane<float> m_pFixed;
};
