// One LRIT dissemination file: an image file wrapped in a 50-byte header and
// followed by a check value.
//
//   offset  size  content
//   0       8     "ARDE" and four blanks
//   8       8     "VEXA" and four zero bytes
//   16      2     channel, "%02d" (its first two characters when longer)
//   18, 20  2, 2  "00", "00"
//   22      4     288, big-endian
//   26      4     total file length L + 54, big-endian
//   30      8     local time, packed decimal of YYYYMMDDhhmmss00
//   38      12    zero
//   50      L     the image file, byte for byte
//   50 + L  4     check value, big-endian: the negated 32-bit sum of the
//                 big-endian words of bytes 0 .. 50 + L - 1 (a last partial
//                 word padded with zero bytes), so that sum + check is 0
#pragma once

#include "platform/afx.h"

#include <cstdint>

class WvLRITFileWriter {
public:
    static constexpr int kHeaderBytes = 50;
    // Header and check value around the image.
    static constexpr int kHeaderSize = 54;

    // The file is lritFolder + "/" + WvLRITData::MakeLRITFileName(channel
    // & 0xFF, time, 0). `index` is the caller's count and not stored.
    WvLRITFileWriter(CString lritFolder, CString imagePath, CTime time, int index, int channel);

    // Writes the LRIT file whole or not at all. 1, or 0 with the reason in
    // the last error (WvUtil_GetLastError).
    int Write();

    CString GetPath() const { return m_strPath; }
    const uint8_t* GetHeader() const { return m_header; }

private:
    CString m_strPath;
    CString m_strImagePath;
    uint8_t m_header[kHeaderBytes] = {};
    uint32_t m_nCheck = 0;
};
