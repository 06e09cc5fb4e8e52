// One band of a level-1A slot in memory: the radiance of a spectral band
// (or the raw samples of a dark image, bands 8 and 9) and a copy of the
// level-0 band's acquisition record.
#pragma once

#include "WvRC/WvRCPlane.h"
#include "WvRC/tagL0HDR_S.h"

#include "platform/afx.h"

#include <memory>

class WvL1ABand {
public:
    WvL1ABand();
    // Bands own their arrays; nothing copies them.
    WvL1ABand(const WvL1ABand&) = delete;
    WvL1ABand& operator=(const WvL1ABand&) = delete;

    // Frees an earlier array, copies the record when given and allocates
    // lines x cells zeroed values; 0 (logged) when they cannot be had.
    int Create(int band, int lines, int cells, const tagL0HDR_S* record);
    void Destroy();

    // Each sample converted to float unchanged; 0 unless count is the
    // band's length and the array exists.
    int SetPixlData(const WORD* samples, int count);

    float* GetPxlData() const { return m_pPxl.get(); }
    // 0 without an array or for an index outside the band.
    float GetPxlData(int index) const;
    int GetPxlDataLen() const { return m_nLines * m_nCells; }
    CSize GetPxlSize() const { return CSize(m_nCells, m_nLines); }
    int GetCurBand() const { return m_nBand; }
    const tagL0HDR_S* GetL0Hdr() const { return &m_L0Hdr; }
    tagL0HDR_S* GetL0Hdr() { return &m_L0Hdr; }

private:
    int m_nBand = 0;
    int m_nLines = 0;
    int m_nCells = 0;
    WvRCPlane<float> m_pPxl;
    tagL0HDR_S m_L0Hdr;
};
