// The pixel file (.pxl) of a level-1A slot: the planes of bands 0 to 7 in
// band order, each lines x cells 32-bit little-endian words, no header.
// A word holds trunc(L x gain + offset) of the band's conversion-table
// values in bits 0 to 29 and the level-0 sample's high-gain mark in bit 30;
// bit 31 is always 0.
#pragma once

#include "platform/afx.h"

#include <string>

class WvL0Band;
class WvL1ABand;
class WvL1AConvTable;

inline constexpr DWORD kL1ACodeMax = 0x3FFFFFFFu;
inline constexpr DWORD kL1AHighGainBit = 0x40000000u;

class WvL1APxl {
public:
    // Writes the eight planes whole or not at all. 0 without writing unless
    // both arrays hold 8 entries and size is not empty; 0 (logged) when
    // the file cannot be written in full.
    static int Save(CString path, const CArray<WvL0Band*>& l0Bands, const CArray<WvL1ABand*>& l1aBands,
                    const WvL1AConvTable& table, CSize size);
    // Save's planes into an open descriptor (of a staged file the caller
    // puts in place); path names it in the log lines.
    static int Write(int fd, CString path, const CArray<WvL0Band*>& l0Bands, const CArray<WvL1ABand*>& l1aBands,
                     const WvL1AConvTable& table, CSize size);
    // Reads one plane into each non-null pointer; position i decodes with
    // the table's band i. A file too short for the planes is refused
    // before anything is read.
    static int Load(CString path, const CArray<float*>& planes, CSize size, const WvL1AConvTable& table);

    // Encodes count radiances. A value whose code would fall outside 0 to
    // 2^30 - 1, or that is not a number, is clipped to the nearer end (0 for
    // a non-number) so that it never reaches the flag bits. samples (the
    // level-0 samples, or null) give the high-gain bit. Returns the number
    // of clipped values.
    static int ConvertGainOffsetForSave(double gain, double offset, const float* radiance, DWORD* words, int count,
                                        const WORD* samples);
    // Decodes count words; bits 30 and 31 are dropped.
    static void ConvertGainOffsetForLoad(double gain, double offset, const DWORD* words, float* radiance, int count);
};

// The auxiliary file (.aux): the level-0 slot's 256-byte block, unchanged.
class WvL1AAux {
public:
    static constexpr int kSize = 256;

    WvL1AAux();  // zeroed
    void SetData(const BYTE* data);
    const BYTE* GetData() const { return m_Data; }
    // Written whole or not at all; 0 logged "Failed to open aux file.".
    int Save(CString path) const;
    // Up to 256 bytes; a shorter file fills the start of the block.
    int Load(CString path);

private:
    BYTE m_Data[kSize];
};

struct tagL0HDR_S;

// The second auxiliary file (.ax2): the 59-byte acquisition records of
// bands 0 to 9 in order, nothing else.
class WvL1AAx2 {
public:
    // 0 for no records or a null one; written whole or not at all.
    static int Save(CString path, const CArray<tagL0HDR_S*>& records);
    // The file's bytes; false for no records or a null one.
    static bool Bytes(const CArray<tagL0HDR_S*>& records, std::string& bytes);
    static int Load(CString path, const CArray<tagL0HDR_S*>& records);
};
