// The conversion table: one gain and one offset per spectral band that map a
// radiance L to the stored level-1A integer trunc(L x gain + offset). Read
// from a QRTS user-data file of the conversion kind: 16 little-endian doubles,
// the pair (gain, offset) of bands 0 to 7 in order.
#pragma once

#include "platform/afx.h"

class WvL1AConvTable {
public:
    static constexpr int kBands = 8;

    WvL1AConvTable();  // gains 1.0, offsets 0.0

    // Reads the table. Refused with "Failed to read conversion table file."
    // unless the file is of the conversion kind with a right checksum and a
    // 128-byte payload whose gains are finite and non-zero and whose offsets
    // are finite; the values then stay as they were.
    int Load(CString path);

    // The band's value; 0.0 for a band outside 0 to 7.
    double GetGain(int band) const;
    double GetOffset(int band) const;
    void Set(int band, double gain, double offset);

    // "<path>_dump.txt": "band(i)=<gain>" then "band(i)=<offset>" per band.
    int Dump() const;

private:
    CString m_strPath;
    double m_Gain[kBands];
    double m_Offset[kBands];
};
