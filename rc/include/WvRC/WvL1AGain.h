// The per-pixel gain file: coefficients G and b of every spectral band,
// line and cell, read from a QRTS user-data file of the gain kind. The
// payload is the G planes of bands 0 to 7, then the b planes, each lines x
// cells little-endian floats line after line.
#pragma once

#include "WvRC/WvRCPlane.h"

#include "platform/afx.h"


class WvL1AGain {
public:
    WvL1AGain() = default;
    WvL1AGain(const WvL1AGain&) = delete;
    WvL1AGain& operator=(const WvL1AGain&) = delete;

    // Reads the file; bands must be 8. The file must be of the gain kind,
    // carry a right checksum and hold exactly the planes asked for: anything
    // else is refused with "Failed to read G,b file." (the reader's reason
    // in the last error) and leaves earlier planes in place.
    int Load(CString path, int bands, int lines, int cells);
    void Destroy();

    // The band's plane, or null for a band outside the loaded planes.
    const float* GetG(int band) const;
    const float* Getb(int band) const;
    int GetMaxBand() const { return m_nBands; }
    int GetMaxLine() const { return m_nLines; }
    int GetMaxCell() const { return m_nCells; }

    // "<path>_dump_G.txt" and "<path>_dump_b.txt": a "#G data(band:, line:,
    // cell:)" line, then per band "#G band(i)" and a line of "%g," values
    // per line of the plane (b alike). Both files or neither; 0 (logged)
    // when they could not be written, 0 without a loaded table.
    int Dump() const;

private:
    const float* Plane(int index) const;

    CString m_strPath;
    // Both sets of planes in the file's order, read in one piece.
    WvRCPlane<float> m_pPlanes;
    int m_nBands = 0;
    int m_nLines = 0;
    int m_nCells = 0;
};
