// One band of a level-0 slot in memory: its samples, the signal after the
// dark correction, and its acquisition record. Bands 0 to 7 are the spectral
// bands 1 to 8, bands 8 and 9 the dark images A and B. Sample (l, c) is
// number l x cells + c.
#pragma once

#include "WvRC/WvRCPlane.h"
#include "WvRC/tagL0HDR_S.h"

#include "platform/afx.h"

#include <memory>

class WvL0Band {
public:
    WvL0Band();
    // Bands own their arrays; nothing copies them.
    WvL0Band(const WvL0Band&) = delete;
    WvL0Band& operator=(const WvL0Band&) = delete;

    // Frees earlier arrays, then allocates them zeroed: the samples, and the
    // corrected signal of a spectral band (the dark images, bands 8 and 9,
    // are not corrected and have none). 0 (logged) when they cannot be had.
    int Create(int band, int lines, int cells);
    void Destroy();

    WORD* GetPxlData() const { return m_pPxl.get(); }
    float* GetOffsetCorrectData() const { return m_pOffsetCorrect.get(); }
    tagL0HDR_S* GetL0Hdr() { return &m_L0Hdr; }
    const tagL0HDR_S* GetL0Hdr() const { return &m_L0Hdr; }
    int GetCurBand() const { return m_nBand; }
    int GetMaxLine() const { return m_nLines; }
    int GetMaxCell() const { return m_nCells; }
    int GetPxllLen() const { return m_nLines * m_nCells; }
    CSize GetPxlSize() const { return CSize(m_nCells, m_nLines); }

    // The integration time of sample `index`: HighTime for a high-gain
    // sample (*highGain 1), LowTime otherwise (*highGain 0); 0 without
    // samples or for an index outside the band. highGain may be null.
    float GetHighLowTime(int index, int* highGain = nullptr) const;

private:
    int m_nBand = 0;
    int m_nLines = 0;
    int m_nCells = 0;
    WvRCPlane<WORD> m_pPxl;
    WvRCPlane<float> m_pOffsetCorrect;
    tagL0HDR_S m_L0Hdr;
};
